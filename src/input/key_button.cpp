#include "input/key_button.h"

#include <QFontMetrics>
#include <QLocale>
#include <cmath>

#include "common/theme.h"
#include "common/widget/tn.h"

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
} // namespace

KeyButtonBase::KeyButtonBase(const QColor &color, qreal width, qreal height, QWidget *parent)
    : QPushButton(parent), color_(color), width_(width), height_(height)
{
    // Han characters of the Japanese keys take their Japanese forms.
    setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    setFont(TN::standardFont(kFontSize, kFontWeight));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px;"
                                 " padding: %3px; margin: 0 0 %4px %4px; }"
                                 "QPushButton:hover { background: %5; }"
                                 "QPushButton:pressed { background: %6; }")
                      .arg(cssColor(color))
                      .arg(kRadius)
                      .arg(kInnerMargin)
                      .arg(keybutton::outerMargin)
                      .arg(cssColor(color.lighter(115)), cssColor(color.darker(120))));
}

void KeyButtonBase::showLabel(const QString &label)
{
    // "&" is a label of its own (azerty "1"), not a shortcut mark.
    setText(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    const QFontMetrics fm(font());
    const int needed = fm.horizontalAdvance(label) + 2 * kInnerMargin + 8;
    const int w = std::max(int(std::lround(width_)), needed);
    setFixedSize(w + keybutton::outerMargin, int(std::lround(height_)) + keybutton::outerMargin);
}

KB::KB(const QString &baseName, const QColor &color, qreal width, qreal height, KeySelectCallback onSelect,
       std::shared_ptr<const ParamMap> params, QWidget *parent)
    : KeyButtonBase(color, width, height, parent), state_(baseName, std::move(params)), onSelect_(std::move(onSelect))
{
    setObjectName(QStringLiteral("KB:") + baseName);
    state_.keyboardTransfer();
    showLabel(state_.shownLabel());
    // A key the layout lacks cannot be pressed.
    if (!offered())
        setVisible(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (offered() && onSelect_)
            onSelect_(state_.shownLabel());
    });
}

KBP::KBP(const QString &label, const QColor &color, qreal width, qreal height, KeySelectCallback onSelect,
         const QString &prefix, QWidget *parent)
    : KeyButtonBase(color, width, height, parent), state_(label, prefix), onSelect_(std::move(onSelect))
{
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
    connect(this, &QPushButton::clicked, this, [row, label, currentText, onSelect] {
        if (const auto text = combinationKeyText(row, label, currentText); text && onSelect)
            onSelect(*text);
    });
}
