#pragma once
#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <functional>
#include <optional>

// One answer of the catalogue's flat lookup: nothing, a text, or a text with
// one named parameter.
class TextEntry {
public:
    using Function = std::function<QString(const QString &)>;

    TextEntry() = default; // nothing
    static TextEntry ofText(const QString &text);
    static TextEntry ofFunction(const QString &parameter, Function function);

    bool isNull() const { return kind_ == Kind::None; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isFunction() const { return kind_ == Kind::Function; }
    explicit operator bool() const { return !isNull(); }

    // The text; empty for nothing and for a parameterised entry.
    QString text() const { return text_; }
    // The parameter's name ("latestVer", "macroNum", "name"); empty unless a function.
    QString parameter() const { return parameter_; }

    // The parameterised text with the value's text form in its place; empty unless a function.
    QString operator()(const QVariant &value) const;
    // The same with the parameter given by name; nothing when it is missing or this is no function.
    std::optional<QString> call(const QVariantHash &arguments) const;

private:
    enum class Kind { None, Text, Function };
    Kind kind_ = Kind::None;
    QString text_;
    QString parameter_;
    Function function_;
};
