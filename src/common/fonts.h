#pragma once
// Fonts: the standard text family and the icon font, whose glyphs are named by
// code point.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QString>

// The family every standard text asks for; served by Noto Sans CJK JP.
inline const QString kStandardFontFamily = QStringLiteral("NotoSansJP");

// Registers the family substitution and loads the icon fonts from the
// resources. Called once by the program entry before any window is built;
// further calls do nothing. Returns false when an icon font could not be loaded.
bool installFonts();

enum class GlyphStyle { solid, regular, brands };

// The icon font of a style at a pixel size.
QFont glyphFont(GlyphStyle style, int pixelSize);
// The font that draws one glyph: the style's, or the solid one when the
// style's font lacks the glyph.
QFont glyphFont(char32_t codePoint, GlyphStyle style, int pixelSize);
// The text of one glyph.
QString glyphText(char32_t codePoint);
// A label showing one glyph in the colour given.
QLabel *makeGlyphLabel(char32_t codePoint, GlyphStyle style, int pixelSize, const QColor &color,
                       QWidget *parent = nullptr);
// The glyph drawn into a square pixmap / icon of the size given.
QPixmap glyphPixmap(char32_t codePoint, GlyphStyle style, int pixelSize, const QColor &color);
QIcon glyphIcon(char32_t codePoint, GlyphStyle style, int pixelSize, const QColor &color);

// Code points of the glyphs the common controls draw.
namespace glyph {
inline constexpr char32_t arrowLeft = 0xF060;
inline constexpr char32_t minus = 0xF068;
inline constexpr char32_t plus = 0x002B;
inline constexpr char32_t rotate = 0xF2F1;
} // namespace glyph
