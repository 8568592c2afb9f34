/*
 * Provides the layouts all input panels build from, each with no margins, no spacing and top-left
 * alignment, along with headings, caution text and the combination-key rows. titled and
 * combinationKeyRows wrap their contents in a new QWidget that owns its layout. The combination
 * rows install their own KeyGrid, so when the enclosing panel installs its grid afterwards, these
 * buttons stay a separate Tab stop.
 */
#include "input/panel_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/assignment.h"
#include "common/widget/tn.h"
#include "input/key_grid.h"
#include "i18n/locale_settings.h"

namespace panelparts {

QHBoxLayout *row()
{
    // Spacing stays zero because the buttons carry their own margins, which would otherwise be
    // added to any spacing set here.
    auto *l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QVBoxLayout *column()
{
    auto *l = new QVBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QGridLayout *grid()
{
    auto *g = new QGridLayout;
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    g->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return g;
}

QWidget *titled(const QString &title, QLayout *keys)
{
    auto *box = new QWidget;
    auto *col = column();
    box->setLayout(col);
    col->addWidget(heading(title));
    col->addLayout(keys);
    return box;
}

TN *heading(const QString &text)
{
    auto *t = new TN(text, 16, 700, AppTheme::textColor());
    // Indents the heading 3 pixels, with 10 pixels above it and 4 below.
    t->setContentsMargins(3, 10, 0, 4);
    return t;
}

TN *caution(const QString &text) { return new TN(text, 14, 500, QColor(0xE5, 0x39, 0x35)); }

QWidget *combinationKeyRows(const CombinationKeyFactory &kbc)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("combinationKeys"));
    auto *col = column();
    box->setLayout(col);
    const QString title = currentStrings().input().combiKey();
    for (int r = 0; r < 2; ++r) {
        // Row 0 is headed with the title plus " 1" and row 1 with the title plus " 2".
        const QString rowTitle = title + QStringLiteral(" %1").arg(r + 1);
        col->addWidget(heading(rowTitle));
        // The rows hold buttons of the same names: each is a group named by its heading.
        auto *keysBox = new QWidget(box);
        keysBox->setObjectName(QStringLiteral("combinationRow%1").arg(r + 1));
        // The row heading becomes the box's accessible name, which tells apart two rows whose
        // buttons share names.
        keysBox->setAccessibleName(rowTitle);
        auto *keys = row();
        keysBox->setLayout(keys);
        for (const QString &label : assignment::modifierLabels())
            keys->addWidget(kbc(r, label));
        col->addWidget(keysBox);
    }
    // The modifiers are a Tab stop of their own, apart from the keys.
    KeyGrid::install(box, QStringLiteral("combinationKeys"));
    return box;
}

} // namespace panelparts
