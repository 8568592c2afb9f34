#include "common/fonts.h"

#include <QFontDatabase>
#include <QPainter>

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
    const int id = QFontDatabase::addApplicationFont(path);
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
    auto &f = families();
    f.solid = loadFont(QStringLiteral(":/fonts/fa-solid-900.ttf"));
    f.regular = loadFont(QStringLiteral(":/fonts/fa-regular-400.ttf"));
    f.brands = loadFont(QStringLiteral(":/fonts/fa-brands-400.ttf"));
    ok = !f.solid.isEmpty() && !f.regular.isEmpty() && !f.brands.isEmpty();
    return ok;
}

QFont glyphFont(GlyphStyle style, int pixelSize)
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

QString glyphText(char32_t codePoint)
{
    const char32_t cp[1] = {codePoint};
    return QString::fromUcs4(cp, 1);
}

QLabel *makeGlyphLabel(char32_t codePoint, GlyphStyle style, int pixelSize, const QColor &color,
                       QWidget *parent)
{
    auto *label = new QLabel(glyphText(codePoint), parent);
    label->setFont(glyphFont(style, pixelSize));
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

QPixmap glyphPixmap(char32_t codePoint, GlyphStyle style, int pixelSize, const QColor &color)
{
    QPixmap pm(pixelSize, pixelSize);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(glyphFont(style, pixelSize));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, glyphText(codePoint));
    return pm;
}

QIcon glyphIcon(char32_t codePoint, GlyphStyle style, int pixelSize, const QColor &color)
{
    return QIcon(glyphPixmap(codePoint, style, pixelSize, color));
}
