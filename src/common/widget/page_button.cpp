#include "common/widget/page_button.h"

#include "common/theme.h"
#include "common/widget/tn.h"

QPushButton *makePageButton(const QString &objectName, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(120, 36);
    b->setFont(TN::standardFont(14, 500));
    return b;
}

void colourPageButton(QPushButton *button, const QColor &colour)
{
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                         " padding: 0 12px; outline: none; }"
                                         "QPushButton:pressed { background: %2; }"
                                         "QPushButton:disabled { background: %3; }"
                                         "QPushButton:focus { border: 2px solid %4; }")
                              .arg(cssColor(colour), cssColor(colour.darker(115)),
                                   cssColor(QColor::fromRgba(themecolor::disabledButton)),
                                   cssColor(focusRingColor())));
}
