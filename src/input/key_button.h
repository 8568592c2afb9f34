#pragma once
// The buttons the input panels are made of: the key button `KB` (a key under
// the label of the device's keyboard layout), the prefixed key button `KBP`
// and the grey combination-key button.
#include <QColor>
#include <QPushButton>
#include <functional>
#include <memory>

#include "common/ordered_map.h"
#include "input/key_button_state.h"

// Receives the text a panel reports; the key selection page's setKey.
using KeySelectCallback = std::function<void(const QString &)>;

namespace keybutton {
// The size of an ordinary key; a button grows to fit a longer label.
inline constexpr int keyWidth = 46;
inline constexpr int keyHeight = 36;
// The space a button keeps on its left and below it.
inline constexpr int outerMargin = 3;

// Fill colours of the key groups, the same in both display modes.
QColor keyboardColor();
QColor numPadColor();
QColor mouseColor();
QColor mediaColor();
QColor deviceColor();
QColor padColor();
QColor macroColor();
QColor combinationColor();
} // namespace keybutton

// The look shared by all key buttons: a rounded button of the size given
// (wider when the label needs it), filled with the colour, white text. In
// its group (KeyGrid) the arrows move the focus; Space or Return presses it.
class KeyButtonBase : public QPushButton {
    Q_OBJECT
public:
    KeyButtonBase(const QColor &color, qreal width, qreal height, QWidget *parent = nullptr);

    const QColor &color() const { return color_; }

protected:
    void showLabel(const QString &label);
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
    qreal width_;
    qreal height_;
};

class KB : public KeyButtonBase {
    Q_OBJECT
public:
    KB(const QString &baseName, const QColor &color, qreal width, qreal height, KeySelectCallback onSelect,
       std::shared_ptr<const ParamMap> params, QWidget *parent = nullptr);

    const QString &baseName() const { return state_.baseName(); }
    const QString &shownLabel() const { return state_.shownLabel(); }
    // False when the layout lacks the key: no button is shown.
    bool offered() const { return !state_.shownLabel().isEmpty(); }

private:
    KBState state_;
    KeySelectCallback onSelect_;
};

class KBP : public KeyButtonBase {
    Q_OBJECT
public:
    KBP(const QString &label, const QColor &color, qreal width, qreal height, KeySelectCallback onSelect,
        const QString &prefix, QWidget *parent = nullptr);

    const QString &shownLabel() const { return state_.shownLabel(); }
    QString reported() const { return state_.reported(); }

private:
    KBPState state_;
    KeySelectCallback onSelect_;
};

// A modifier of one of the two combination-key rows; a press reports the
// current assignment text with the modifier put in (combinationKeyText).
class CombinationKeyButton : public KeyButtonBase {
    Q_OBJECT
public:
    CombinationKeyButton(int row, const QString &label, const QString &currentText, KeySelectCallback onSelect,
                         QWidget *parent = nullptr);

    int row() const { return row_; }
    const QString &label() const { return label_; }

protected:
    // Checked while the assignment holds the modifier in its row; a press
    // leaves that to the rebuilt panel.
    void nextCheckState() override {}

private:
    int row_;
    QString label_;
};
