/*
 * Builds the tuning pages' filled text buttons: makePageButton sets the name, hand cursor, a 120
 * by 36 minimum size and the font, and colourPageButton replaces the style sheet with the colour
 * and a disabled grey.
 */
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
    // The whole sheet is rebuilt on each call, so the disabled grey is read from themecolor again
    // as well.
    button->setStyleSheet(filledButtonStyle(colour, 4, QStringLiteral("padding: 0 10px;"))
                          + QStringLiteral("QPushButton:disabled { background: %1; }")
                                .arg(cssColor(QColor::fromRgba(themecolor::disabledButton))));
}
