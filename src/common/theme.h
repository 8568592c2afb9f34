#pragma once
// The display-mode colours every page and control reads when it is built.
#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

class QPainter;
class QRectF;
class QWidget;

// The program-wide display mode: 0 light, any other value dark. Written by the
// main window; read by every build.
extern int currentDisplayMode;

inline bool isDarkMode() { return currentDisplayMode != 0; }

// Announces a new display mode to everything built from the old one.
class DisplayModeNotifier : public QObject {
    Q_OBJECT
public:
    static DisplayModeNotifier *instance();
signals:
    void changed(int mode);
};

// Writes currentDisplayMode and tells the live controls, which re-colour
// themselves in place.
void setDisplayMode(int mode);

// Calls recolour after every setDisplayMode for as long as context lives.
QMetaObject::Connection onDisplayModeChanged(QObject *context, std::function<void()> recolour);

// Fixed shades shared by both modes.
namespace themecolor {
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb white70 = 0xB3FFFFFF;
inline constexpr QRgb white25 = 0x40FFFFFF;
inline constexpr QRgb black54 = 0x8A000000;
inline constexpr QRgb black87 = 0xDD000000;
inline constexpr QRgb grey = 0xFF9E9E9E;
inline constexpr QRgb blue = 0xFF2196F3;
inline constexpr QRgb disabledButton = 0xFFBDBDBD;
inline constexpr QRgb overlayLayer = 0x99000000;
inline constexpr QRgb dialogBarrier = 0x8A000000;
} // namespace themecolor

// Each getter reads currentDisplayMode at the call.
class AppTheme {
public:
    // Button roles.
    static QColor primaryButtonColor();
    static QColor secondaryButtonColor();
    static QColor successButtonColor();
    static QColor subTitleButtonColor();
    static QColor dividerColor();

    // The page frame.
    static QColor titleBarColor();
    static QColor pageBackgroundColor();
    // Ordinary body text on a page: white in dark mode, black at 54 % in light mode.
    static QColor textColor();
    // A disabled step button: the light grey on a light page, a dim grey on a
    // dark one, where the light grey would stand out as if enabled.
    static QColor disabledButtonColor();

    // The drop-down.
    static QColor dropdownTextColor();
    static QColor dropdownListColor();
    static QColor dropdownArrowColor();
    static QColor dropdownLineColor();

    // The dialogs.
    static QColor dialogBackgroundColor();
    static QColor dialogTextColor();
    static QColor fieldTextColor();
    static QColor fieldUnderlineColor();
    static QColor fieldFocusColor();
};

// "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor &color);

// The keyboard focus ring's width, the same on every control.
inline constexpr int focusRingWidth = 2;

// The style of a filled push button: its colour, lighter under the pointer,
// darker while pressed, and the focus ring while it has keyboard focus.
// `extra` adds declarations to the button's own block (padding, margins).
QString filledButtonStyle(const QColor &colour, int radius, const QString &extra = {});

// The keyboard focus ring, in one colour per surrounding: a dark navy on light
// surroundings, white on dark ones, so that it stands at 3:1 or more against
// them and against every filled button colour of the same display mode.
// `around` is what the control stands on; invalid for the page background.
// `onFill`: the fill a ring drawn on a control's own face covers; where the
// ring of the surroundings stands under 3:1 from it, the other one.
QColor focusRingColor(const QColor &around = {}, const QColor &onFill = {});

// The rule alone that draws the ring as the border of `selector` while it has
// keyboard focus; the control's own block keeps the room for it.
QString focusRingRule(const QString &selector, const QColor &around = {});

// The ring around `selector` (a style-sheet type such as "QSlider") while it
// has keyboard focus. Its room is kept in every state, so focus never moves
// the control's contents.
QString focusRingStyle(const QString &selector, int radius = 4, const QColor &around = {});

// The edge of a framed control (a style-sheet type such as "QListWidget"),
// standing inside the ring's room, with the ring in that room while the
// control has keyboard focus: the ring covers what lay around the edge, never
// the edge, whose colour may be near the ring's. The padding takes up the
// difference, so the contents never move.
QString framedStyle(const QString &selector, const QColor &edge, int radius, int paddingY, int paddingX,
                    const QColor &around = {});
QString framedListStyle(const QString &selector, const QColor &edge, int radius = 0, int padding = 0);

// The same ring drawn by a control that paints itself, inside `rect`.
void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &around = {},
                    const QColor &onFill = {});

// Sets the style sheet unless the widget has it already: setting one, even the
// same, polishes the widget and its children again.
void restyle(QWidget *w, const QString &css);
