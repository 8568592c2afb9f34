#pragma once
// How readable a drawn mark is: the contrast ratio (as the web's guidelines
// define it) between the picture's most frequent colour, its background, and
// the pixel that stands out most from it.
#include <QColor>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace contrast {

inline double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double ratio(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Mark {
    QRgb background = 0;
    QRgb strongest = 0;
    double ratio = 1;
};

inline Mark strongestMark(const QImage &picture)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y) & 0xFFFFFF];
    Mark m;
    int most = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            m.background = it.key();
        }
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (const double r = ratio(it.key(), m.background); r > m.ratio) {
            m.ratio = r;
            m.strongest = it.key();
        }
    return m;
}

} // namespace contrast
