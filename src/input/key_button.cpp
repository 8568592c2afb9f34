/*
 * Builds the key buttons the input panels are made of. KeyButtonBase fills a button with its group
 * colour, a lighter hover and a darker pressed fill, and sizes it to fit its label. It routes the
 * arrows to its KeyGrid and turns Return or Enter into a click. The subclasses differ in what a
 * click reports: KB the layout's label, KBP its prefix plus label, and the combination button the
 * assignment text with its modifier put in.
 */
#include "input/key_button.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <cmath>

#include "common/assignment.h"
#include "common/theme.h"
#include "common/widget/tn.h"
#include "input/key_grid.h"

namespace keybutton {
QColor keyboardColor() { return QColor(0x45, 0x5A, 0x64); }
QColor numPadColor() { return QColor(0x00, 0x79, 0x6B); }
QColor mouseColor() { return QColor(0x30, 0x3F, 0x9F); }
QColor mediaColor() { return QColor(0x6A, 0x1B, 0x9A); }
QColor deviceColor() { return QColor(0xE6, 0x51, 0x00); }
QColor padColor() { return QColor(0x54, 0x6E, 0x7A); }
QColor macroColor() { return QColor(0x2E, 0x7D, 0x32); }
QColor combinationColor() { return QColor::fromRgba(themecolor::grey); }
} // namespace keybutton

namespace {
constexpr int kInnerMargin = 3;
constexpr int kRadius = 5;
constexpr qreal kFontSize = 14;
constexpr int kFontWeight = 500;
// The fill under the pointer and while pressed, in percent of the key's colour.
constexpr int kHoverLighter = 115;
constexpr int kPressedDarker = 120;
} // namespace

KeyButtonBase::KeyButtonBase(const QColor &color, qreal width, qreal height, QWidget *parent)
    : QPushButton(parent), color_(color), width_(width), height_(height)
{
    // Han characters of the Japanese keys take their Japanese forms.
    setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    setFont(TN::standardFont(kFontSize, kFontWeight));
    setCursor(Qt::PointingHandCursor);
    // Its group makes one of its buttons a Tab stop (KeyGrid).
    setFocusPolicy(Qt::NoFocus);
    // The margin leaves outerMargin free on the left and below, matching the extra size showLabel
    // adds and the face paintEvent outlines.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px;"
                                 " padding: %3px; margin: 0 0 %4px %4px; outline: none; }"
                                 "QPushButton:hover { background: %5; }"
                                 "QPushButton:pressed { background: %6; }")
                      .arg(cssColor(color))
                      .arg(kRadius)
                      .arg(kInnerMargin)
                      .arg(keybutton::outerMargin)
                      .arg(cssColor(color.lighter(kHoverLighter)), cssColor(color.darker(kPressedDarker))));
}

void KeyButtonBase::showLabel(const QString &label)
{
    // "&" is a label of its own (azerty "1"), not a shortcut mark.
    setText(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    const QFontMetrics fm(font());
    // Measured on the label before "&" is doubled: its advance plus padding on both sides and 8
    // spare pixels, so an 80-pixel label needs 94 and a 46-wide key grows to 94 plus the outer
    // margin.
    const int needed = fm.horizontalAdvance(label) + 2 * kInnerMargin + 8;
    const int w = std::max(int(std::lround(width_)), needed);
    setFixedSize(w + keybutton::outerMargin, int(std::lround(height_)) + keybutton::outerMargin);
}

void KeyButtonBase::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is ignored, so keypad arrows and Enter count as plain keys; any other
    // modifier leaves the key to QPushButton.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (const auto direction = keygrid::directionOf(event->key())) {
            // At the group's edge the key does nothing (the page does not scroll instead).
            if (KeyGrid *grid = KeyGrid::of(this))
                grid->move(this, *direction);
            // Accepted even without a grid, so the arrow does not travel on to the parent.
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A held key picks once.
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
    }
    QPushButton::keyPressEvent(event);
}

void KeyButtonBase::focusInEvent(QFocusEvent *event)
{
    // Focus gained other than through move, e.g. by Tab, also makes this the grid's current button
    // and so its Tab stop.
    if (KeyGrid *grid = KeyGrid::of(this); grid && grid->current() != this)
        grid->setCurrent(this);
    QPushButton::focusInEvent(event);
}

void KeyButtonBase::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    // On the face, in the colour that stands out from the fill the style
    // shows now, as on the settings screens' keys.
    const QColor shown = isDown()       ? color_.darker(kPressedDarker)
                         : underMouse() ? color_.lighter(kHoverLighter)
                                        : color_;
    // The face is the rect without the left and bottom outer margin the style sheet reserves.
    const QRectF face = QRectF(rect()).adjusted(keybutton::outerMargin, 0, 0, -keybutton::outerMargin);
    QPainter p(this);
    paintFocusRing(p, face, kRadius - focusRingWidth / 2.0, {}, shown);
}

KB::KB(const QString &baseName, const QColor &color, qreal width, qreal height, KeySelectCallback onSelect,
       std::shared_ptr<const ParamMap> params, QWidget *parent)
    : KeyButtonBase(color, width, height, parent), state_(baseName, std::move(params)), onSelect_(std::move(onSelect))
{
    setObjectName(QStringLiteral("KB:") + baseName);
    // The label must be worked out before showLabel sizes the button and before offered() is read.
    state_.keyboardTransfer();
    showLabel(state_.shownLabel());
    // A key the layout lacks cannot be pressed.
    if (!offered())
        setVisible(false);
    connect(this, &QPushButton::clicked, this, [this] {
        // Checked again at the click, so a hidden key never reports; the shown label is reported,
        // not the base name.
        if (offered() && onSelect_)
            onSelect_(state_.shownLabel());
    });
}

KBP::KBP(const QString &label, const QColor &color, qreal width, qreal height, KeySelectCallback onSelect,
         const QString &prefix, QWidget *parent)
    : KeyButtonBase(color, width, height, parent), state_(label, prefix), onSelect_(std::move(onSelect))
{
    // reported() is prefix plus label, so the object name matches what a click reports, e.g.
    // "KBP:Num7".
    setObjectName(QStringLiteral("KBP:") + state_.reported());
    state_.keyboardTransfer();
    showLabel(state_.shownLabel());
    connect(this, &QPushButton::clicked, this, [this] {
        if (onSelect_)
            onSelect_(state_.reported());
    });
}

CombinationKeyButton::CombinationKeyButton(int row, const QString &label, const QString &currentText,
                                           KeySelectCallback onSelect, QWidget *parent)
    : KeyButtonBase(keybutton::combinationColor(), keybutton::keyWidth * 2, keybutton::keyHeight, parent),
      row_(row), label_(label)
{
    setObjectName(QStringLiteral("KBC%1:").arg(row) + label);
    showLabel(label);
    const assignment::Parts parts = assignment::split(currentText);
    setCheckable(true);
    // Row 0 checks against modifier 1, any other row against modifier 2 of the current text.
    setChecked((row == 0 ? parts.modifier1 : parts.modifier2) == label);
    // The lambda keeps copies of the row, label and assignment text from construction;
    // combinationKeyText gives nothing for an empty text, and then no report is made.
    connect(this, &QPushButton::clicked, this, [row, label, currentText, onSelect] {
        if (const auto text = combinationKeyText(row, label, currentText); text && onSelect)
            onSelect(*text);
    });
}
