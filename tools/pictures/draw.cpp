/*
 * Paints the flat pictures and writes them to disk. picture hands a callback an antialiased
 * painter on a transparent image, and the part functions draw shapes in the shared colours. save
 * then reduces the image to a palette of at most 256 colours and writes a PNG. Each part function
 * sets the pen it draws with, and the brush where it fills, so they can be called in any order on
 * one painter. Labels go through fitText, which shrinks the font until the text fits its box.
 */
#include "draw.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImageWriter>
#include <QLineF>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cstdio>

namespace draw {

QFont font(double pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // The size is rounded to whole pixels and hinting is off; fitText measures and draws with this
    // same font.
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QImage picture(int w, int h, const std::function<void(QPainter &)> &paint)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // The transparent fill keeps everything outside the drawn body see-through. The painter is
    // ended before the image is returned, so all painting is finished.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
    p.end();
    return img;
}

void fitText(QPainter &p, const QRectF &box, const QString &text, QColor colour, double pixelSize, bool bold)
{
    QFont f = font(pixelSize, bold);
    // Shrinks one pixel at a time until the text is at least 4 pixels narrower than the box (2 on
    // each side). It stops at 7 pixels even if the text still does not fit. A 15-pixel label on a
    // 64-wide cap must measure at most 60.
    while (f.pixelSize() > 7 && QFontMetricsF(f).horizontalAdvance(text) > box.width() - 4)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void keyCap(QPainter &p, const QRectF &r, const QString &id, QColor fill)
{
    // The border is the fill colour darkened, so each cap's edge follows its group colour.
    p.setPen(QPen(fill.darker(140), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
    fitText(p, r, id, Qt::white, 15);
}

void bodyShape(QPainter &p, const QRectF &r, double radius)
{
    p.setPen(QPen(colour::outline, 3));
    p.setBrush(colour::body);
    p.drawRoundedRect(r, radius, radius);
}

void stickRing(QPainter &p, QPointF c, double r)
{
    // A filled disc, with a dashed inner ring at 72 % of the radius.
    p.setPen(QPen(colour::outline, 2));
    p.setBrush(colour::part);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(colour::outline.lighter(160), 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.72, r * 0.72);
}

void trackball(QPainter &p, QPointF c, double r)
{
    p.setPen(QPen(colour::outline, 2));
    p.setBrush(colour::part);
    // The housing ring reaches 6 pixels beyond the ball. The last ellipse is a translucent
    // highlight up and to the left of centre.
    p.drawEllipse(c, r + 6, r + 6);
    p.setPen(QPen(colour::ball.darker(150), 2));
    p.setBrush(colour::ball);
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawEllipse(c + QPointF(-r * 0.35, -r * 0.35), r * 0.22, r * 0.22);
}

void wheel(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(colour::outline, 2));
    p.setBrush(colour::part);
    p.drawRoundedRect(r, r.width() / 2, r.width() / 2);
    p.setPen(QPen(colour::outline.lighter(150), 1.5));
    // Ridges fall every 5 pixels, from 6 below the top to 4 above the bottom, inset 4 at each
    // side; a 42-high wheel gets seven.
    for (double y = r.top() + 6; y < r.bottom() - 4; y += 5)
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
}

void dial(QPainter &p, QPointF c, double r)
{
    p.setPen(QPen(colour::outline, 2));
    p.setBrush(colour::part);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(colour::outline, 1.5));
    // Twelve ticks, one every 30 degrees, run from 75 % to 95 % of the radius. A dot sits half a
    // radius above the centre.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.75, c + QPointF(std::cos(a), std::sin(a)) * r * 0.95);
    }
    p.setBrush(colour::outline);
    p.drawEllipse(c + QPointF(0, -r * 0.5), 2.5, 2.5);
}

void arrow(QPainter &p, QPointF a, QPointF b, QColor c, double width)
{
    const QLineF line(a, b);
    // The head is 3.2 widths long and 1.2 heads wide: width 2 gives a head 6.4 long and 7.68 wide.
    // The shaft ends at the head's base with a flat cap, so it does not show past the tip.
    const double head = width * 3.2;
    const QPointF unit = (b - a) / line.length();
    const QPointF normal(-unit.y(), unit.x());
    const QPointF base = b - unit * head;
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(a, base);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const QPointF tri[3] = {b, base + normal * head * 0.6, base - normal * head * 0.6};
    p.drawPolygon(tri, 3);
}

// Flat drawings hold few colours; a palette image keeps the files small.
static QImage toPalette(const QImage &src)
{
    // Works on non-premultiplied pixels, so the colour table holds plain colours.
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> count;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            ++count[line[x]];
    }
    // Colours are sorted by how often they occur, with ties broken by value so the order is
    // stable. Only the 256 most frequent are kept as the palette.
    QList<QRgb> colours = count.keys();
    std::sort(colours.begin(), colours.end(), [&](QRgb a, QRgb b) {
        return count[a] != count[b] ? count[a] > count[b] : a < b;
    });
    if (colours.size() > 256)
        colours.resize(256);
    QImage out(img.size(), QImage::Format_Indexed8);
    out.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
    QHash<QRgb, int> nearest;
    for (int i = 0; i < colours.size(); ++i)
        nearest.insert(colours[i], i);
    // For a colour outside the palette, this picks the entry with the least squared distance, with
    // alpha counting twice. Results are stored in `nearest`, so each distinct colour is searched
    // only once.
    auto closest = [&](QRgb c) {
        int best = 0;
        long bestDist = -1;
        for (int i = 0; i < colours.size(); ++i) {
            const QRgb k = colours[i];
            const long d = long(qRed(c) - qRed(k)) * (qRed(c) - qRed(k)) + long(qGreen(c) - qGreen(k)) * (qGreen(c) - qGreen(k))
                + long(qBlue(c) - qBlue(k)) * (qBlue(c) - qBlue(k)) + 2L * (qAlpha(c) - qAlpha(k)) * (qAlpha(c) - qAlpha(k));
            if (bestDist < 0 || d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        return best;
    };
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        uchar *o = out.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            auto it = nearest.constFind(line[x]);
            if (it == nearest.constEnd())
                it = nearest.insert(line[x], closest(line[x]));
            o[x] = uchar(*it);
        }
    }
    return out;
}

bool save(const QImage &img, const QString &path)
{
    // A folder that cannot be created makes the write below fail and report it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, "png");
    writer.setQuality(0); // strongest compression
    if (!writer.write(toPalette(img))) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace draw
