#pragma once
// JSON that keeps what it read: object keys in their order, numbers in the
// text they were written with. Qt's JSON classes sort keys and retype
// numbers, so files whose exact bytes matter are read and written here.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "common/ordered_map.h"

class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Array = QList<JsonValue>;
    using Object = OrderedMap<QString, JsonValue>;

    JsonValue() = default; // null
    static JsonValue boolean(bool value);
    static JsonValue integer(qint64 value);
    // A number as written; the text must be a JSON number.
    static JsonValue number(const QString &text);
    static JsonValue string(const QString &text);
    static JsonValue array(Array items);
    static JsonValue object(Object members);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }
    // A number written without fraction or exponent.
    bool isInteger() const;

    bool toBool() const { return bool_; }
    // The integer, when it is one and fits.
    std::optional<qint64> toInteger() const;
    // The text of a string, or the written text of a number.
    const QString &text() const { return text_; }
    const Array &toArray() const;
    const Object &toObject() const;

    bool operator==(const JsonValue &other) const;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    QString text_;
    std::shared_ptr<const Array> array_;
    std::shared_ptr<const Object> object_;
};

// Parses one JSON text (white space around it allowed). Raises
// std::runtime_error naming what is wrong and where.
JsonValue parseJson(const QString &text);

// The compact form: no blanks, keys in their order, numbers as written;
// '"' and '\' escaped with a backslash, control characters as \b, \f, \n,
// \r, \t or \u00xx, everything else raw UTF-8 (an unpaired surrogate, which
// UTF-8 cannot carry, as \uxxxx).
QByteArray writeJson(const JsonValue &value);
