#pragma once
#include <QColor>
#include <QLabel>

#include "common/theme.h"

// The standard text: the family "NotoSansJP" with the Japanese text locale,
// at a size in logical pixels, a weight from 100 to 900 and a colour.
class TN : public QLabel {
    Q_OBJECT
public:
    explicit TN(const QString &text = {}, qreal fontSize = 14, int fontWeight = 400,
                const QColor &color = AppTheme::textColor(), QWidget *parent = nullptr);

    qreal fontSize() const { return fontSize_; }
    int fontWeight() const { return fontWeight_; }
    QColor color() const { return color_; }

    void setFontSize(qreal size);
    void setFontWeight(int weight);
    void setColor(const QColor &color);
    // text, size, weight and colour in one go, as a rebuild would give them.
    void set(const QString &text, qreal fontSize, int fontWeight, const QColor &color);

    // The standard font at a size and weight.
    static QFont standardFont(qreal fontSize, int fontWeight);

private:
    void applyFont();

    qreal fontSize_;
    int fontWeight_;
    QColor color_;
};
