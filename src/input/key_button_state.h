#pragma once
// What a key button shows and reports, and how a combination key changes an
// assignment text. Plain rules without widgets, shared by every input panel.
#include <QString>
#include <memory>
#include <optional>

#include "common/ordered_map.h"

// The state of a key button named by its qwerty label (`baseName`): the label
// of the device's keyboard layout at that place, which the button shows and
// reports. Empty when the layout lacks the key: the button is then not shown.
class KBState {
public:
    KBState(QString baseName, std::shared_ptr<const ParamMap> params);

    // Works the shown label out from "keyboard" (layout) and "keyboardLength"
    // (0 legacy lists, 1 extended lists) of the parameter map.
    void keyboardTransfer();

    const QString &baseName() const { return baseName_; }
    const QString &shownLabel() const { return shownLabel_; }

    // The same rule as a function; params may be null (every entry missing).
    static QString labelFor(const QString &baseName, const ParamMap *params);

private:
    QString baseName_;
    std::shared_ptr<const ParamMap> params_;
    QString shownLabel_;
};

// The state of a prefixed key button: it shows its label and reports the
// prefix followed by the label ("Num" and "7" report "Num7").
class KBPState {
public:
    KBPState(QString label, QString prefix);

    void keyboardTransfer() { shownLabel_ = label_; }

    const QString &shownLabel() const { return shownLabel_; }
    QString reported() const { return prefix_ + label_; }

private:
    QString label_;
    QString prefix_;
    QString shownLabel_;
};

// A combination-key press: modifier 1 (row 0, next to the key) or modifier 2
// (row 1, the outer one) put into or replaced in the current assignment text.
// Nothing on the empty text; a text the row cannot change comes back as it is.
std::optional<QString> combinationKeyText(int row, const QString &modifierLabel, const QString &currentText);
