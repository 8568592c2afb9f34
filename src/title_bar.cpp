/*
 * Builds a coloured bar of fixed height: the leading button, when given, is reparented into it,
 * then a white plain-text title takes the remaining width and can be handed back through
 * titleLabel.
 */
#include "title_bar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>

#include "common/widget/tn.h"

QWidget *makeTitleBar(QWidget *parent, const QColor &colour, int height, QAbstractButton *leading,
                      const QString &title, int titlePixelSize, QLabel **titleLabel)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(height);
    fillBackground(bar, colour);
    auto *row = new QHBoxLayout(bar);
    // A leading button sits 4 px from the edge; a bare title gets 16 px.
    row->setContentsMargins(leading ? 4 : 16, 0, 16, 0);
    if (leading) {
        leading->setParent(bar);
        row->addWidget(leading);
        row->addSpacing(8);
    }
    auto *label = new TN(title, titlePixelSize, 500, Qt::white, bar);
    label->setObjectName(QStringLiteral("title"));
    // Plain text, so a title is never read as markup.
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    if (titleLabel)
        *titleLabel = label;
    return bar;
}
