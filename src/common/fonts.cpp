#include "common/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>

namespace {
struct IconFamilies {
    QString solid, regular, brands;
};

IconFamilies &families()
{
    static IconFamilies f;
    return f;
}

QString loadFont(const QString &path)
{
    // The resource's own bytes, not a copy: the font database and every face
    // made from the font read them in place (a file name would have each face
    // read the whole file again).
    const int id = QFontDatabase::addApplicationFontFromData(QResource(path).uncompressedData());
    if (id < 0)
        return {};
    const QStringList names = QFontDatabase::applicationFontFamilies(id);
    return names.isEmpty() ? QString() : names.first();
}
} // namespace

bool installFonts()
{
    static bool done = false;
    static bool ok = false;
    if (done)
        return ok;
    done = true;
    QFont::insertSubstitution(kStandardFontFamily, QStringLiteral("Noto Sans CJK JP"));
    // Texts that set no font of their own use the standard family too.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont standard = QGuiApplication::font();
        standard.setFamily(kStandardFontFamily);
        QGuiApplication::setFont(standard);
    }
    auto &f = families();
    f.solid = loadFont(QStringLiteral(":/fonts/fa-solid-900.ttf"));
    f.regular = loadFont(QStringLiteral(":/fonts/fa-regular-400.ttf"));
    f.brands = loadFont(QStringLiteral(":/fonts/fa-brands-400.ttf"));
    ok = !f.solid.isEmpty() && !f.regular.isEmpty() && !f.brands.isEmpty();
    return ok;
}

namespace {
QFont styleFont(GlyphStyle style, int pixelSize)
{
    installFonts();
    const auto &f = families();
    QFont font;
    switch (style) {
    case GlyphStyle::solid:
        // Solid and regular share one family; the weight picks the face.
        font.setFamily(f.solid);
        font.setWeight(QFont::Black);
        font.setStyleName(QStringLiteral("Solid"));
        break;
    case GlyphStyle::regular:
        font.setFamily(f.regular);
        font.setWeight(QFont::Normal);
        font.setStyleName(QStringLiteral("Regular"));
        break;
    case GlyphStyle::brands:
        font.setFamily(f.brands);
        font.setWeight(QFont::Normal);
        break;
    }
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}
} // namespace

QFont glyphFont(GlyphStyle style, int pixelSize) { return styleFont(style, pixelSize); }

QFont glyphFont(char32_t codePoint, GlyphStyle style, int pixelSize)
{
    QFont font = styleFont(style, pixelSize);
    // The free regular set lacks many glyphs: draw the solid form rather than
    // an empty box.
    if (style == GlyphStyle::regular && !QFontMetrics(font).inFontUcs4(codePoint))
        return styleFont(GlyphStyle::solid, pixelSize);
    return font;
}

QString glyphText(char32_t codePoint)
{
    const char32_t cp[1] = {codePoint};
    return QString::fromUcs4(cp, 1);
}

QLabel *makeGlyphLabel(char32_t codePoint, GlyphStyle style, int pixelSize, const QColor &color,
                       QWidget *parent)
{
    auto *label = new QLabel(glyphText(codePoint), parent);
    label->setFont(glyphFont(codePoint, style, pixelSize));
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

QPixmap glyphPixmap(char32_t codePoint, GlyphStyle style, int pixelSize, const QColor &color)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // Every build of a card or a page draws the same few glyphs again.
    const QString key = QStringLiteral("glyph:%1:%2:%3:%4@%5")
                            .arg(uint(codePoint))
                            .arg(int(style))
                            .arg(pixelSize)
                            .arg(color.rgba())
                            .arg(dpr);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = QPixmap(QSize(pixelSize, pixelSize) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(glyphFont(codePoint, style, pixelSize));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, glyphText(codePoint));
    painter.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

QIcon glyphIcon(char32_t codePoint, GlyphStyle style, int pixelSize, const QColor &color)
{
    return QIcon(glyphPixmap(codePoint, style, pixelSize, color));
}
