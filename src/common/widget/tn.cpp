/*
 * A plain-text QLabel in the standard font family at a pixel size and weight, coloured through its
 * palette. Each setter stores its value and applies it again. set, given a whole rebuild's values,
 * applies only those that differ from what is in use.
 */
#include "common/widget/tn.h"

#include <QLocale>
#include <cmath>

#include "common/fonts.h"

TN::TN(const QString &text, qreal fontSize, int fontWeight, const QColor &color, QWidget *parent)
    : QLabel(text, parent), fontSize_(fontSize), fontWeight_(fontWeight), color_(color)
{
    // Han characters take their Japanese forms in both languages.
    setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // Text is shown as given; markup in it is never read as rich text.
    setTextFormat(Qt::PlainText);
    applyFont();
    setColor(color);
}

QFont TN::standardFont(qreal fontSize, int fontWeight)
{
    QFont font(kStandardFontFamily);
    // Rounded to whole pixels and at least 1: 13.6 gives 14, and 0.3 gives 1.
    font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    // Weights outside 100 to 900 are clamped, so 950 gives 900.
    font.setWeight(QFont::Weight(std::clamp(fontWeight, 100, 900)));
    return font;
}

void TN::applyFont() { setFont(standardFont(fontSize_, fontWeight_)); }

void TN::setFontSize(qreal size)
{
    fontSize_ = size;
    applyFont();
}

void TN::setFontWeight(int weight)
{
    fontWeight_ = weight;
    applyFont();
}

void TN::setColor(const QColor &color)
{
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void TN::set(const QString &text, qreal fontSize, int fontWeight, const QColor &color)
{
    // The text is set only when it differs from the label's.
    if (QLabel::text() != text)
        setText(text);
    if (fontSize != fontSize_ || fontWeight != fontWeight_) {
        fontSize_ = fontSize;
        fontWeight_ = fontWeight;
        applyFont();
    }
    // A style sheet's repolish can put back an earlier palette: compare with
    // the colour really in use.
    if (color != color_ || palette().color(QPalette::WindowText) != color)
        setColor(color);
}
