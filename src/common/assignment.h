#pragma once
// Assignment texts: one key's assignment as "M2 + M1 + K", "M1 + K", "K" or
// "" (unassigned). Every writer and reader turns them into codes and back
// here, always under a given label list and its parallel code list.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace assignment {

inline const QString separator = QStringLiteral(" + ");

// "L-Shift", "L-Ctrl", "L-Alt", "L-Command", "R-Shift", "R-Ctrl", "R-Alt", "R-Command".
const QStringList &modifierLabels();

struct Parts {
    QString key;                      // the key label; "" for none
    std::optional<QString> modifier1; // next to the key (layer 1)
    std::optional<QString> modifier2; // outer one (layer 2)
    // More than two separators: the middle part would hold " + " itself.
    bool tooManyModifiers = false;
};

// Cuts the text at its first and last separator.
Parts split(const QString &text);

// Puts a modifier label and the separator in front of the text, as a reader
// does for a layer-1 or layer-2 value; an empty label leaves the text as it is.
QString prependModifier(const QString &text, const QString &modifierLabel);

// "M2 + M1 + K" from its parts, leaving out empty modifiers.
QString join(const QString &key, const QString &modifier1 = {}, const QString &modifier2 = {});

// The code at the first position of the label; nothing when the label is not
// in the list (or its position has no code).
std::optional<int> labelToCode(const QString &label, const QStringList &labels, const QList<int> &codes);

// The label at the first position of the code; nothing when the code is not in
// the list. A code whose label is empty under this layout gives "".
std::optional<QString> codeToLabel(int code, const QStringList &labels, const QList<int> &codes);

struct Codes {
    int key = 0;       // catalogue code of the key, 0 to 510
    int modifier1 = 0; // 0 for none; written as it is
    int modifier2 = 0;
    bool isFunctionKey() const { return key >= 256; }
    // The value of the key-code cell and of the function-key flag cell.
    int keyValue() const { return isFunctionKey() ? key - 256 : key; }
    int functionKeyFlag() const { return isFunctionKey() ? 1 : 0; }
};

struct EncodeResult {
    enum class Status { Ok, UnknownLabel, TooManyModifiers };
    Status status = Status::Ok;
    Codes codes;          // only meaningful when ok()
    QString unknownLabel; // the first part without a code (UnknownLabel)
    bool ok() const { return status == Status::Ok; }
};

// Turns an assignment text into its three codes; an absent part is code 0.
EncodeResult encode(const QString &text, const QStringList &labels, const QList<int> &codes);

struct DecodeResult {
    QString text;               // built from the layers that have a label
    bool keyKnown = true;       // false: the key code has no label in the list
    bool modifier1Known = true;
    bool modifier2Known = true;
    bool complete() const { return keyKnown && modifier1Known && modifier2Known; }
};

// Rebuilds the text from the three layer codes as they arrive in address
// order (key, modifier 1, modifier 2); a code without a label adds nothing
// and is reported.
DecodeResult decode(int key, int modifier1, int modifier2, const QStringList &labels, const QList<int> &codes);

} // namespace assignment
