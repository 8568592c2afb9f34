/*
 * Parses JSON text into JsonValue trees and writes them back as compact UTF-8. Numbers keep their
 * source spelling, so a parse followed by a write leaves "1.50" or "1e3" as they were. Arrays and
 * objects are held through shared pointers to const, so copies share one body that never changes.
 * The recursive parser moves one offset through the text and throws std::runtime_error naming the
 * offset where it stopped. The writer walks the same kinds back out, escaping strings and passing
 * number text through unchanged.
 */
#include "common/ordered_json.h"

#include <stdexcept>

namespace {

// toArray and toObject return these for a value of another kind, so callers can iterate any value
// without checking its kind first.
const JsonValue::Array kEmptyArray;
const JsonValue::Object kEmptyObject;

// ASCII digits only, since JSON allows no other; QChar::isDigit also accepts the digits of other
// scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A hand-edited file must not be able to exhaust the stack.
constexpr int kMaxDepth = 256;

// A recursive descent parser over a reference to the caller's text, whose only state is pos_; each
// method starts on its token's first character and leaves pos_ just past the token.
class Parser {
public:
    explicit Parser(const QString &text) : s_(text) {}

    // The whole input must be exactly one value with blanks around it: for "1 2" the value ends at
    // offset 1, the blanks end at 2, and the parse fails with "Unexpected character at offset 2".
    JsonValue document()
    {
        skipBlanks();
        JsonValue v = value(0);
        skipBlanks();
        if (pos_ != s_.size())
            fail(QStringLiteral("Unexpected character"));
        return v;
    }

private:
    // The offset counts UTF-16 code units from the start of the text.
    [[noreturn]] void fail(const QString &what) const
    {
        const QString where = pos_ < s_.size() ? QStringLiteral(" at offset ") + QString::number(pos_)
                                               : QStringLiteral(" at the end");
        throw std::runtime_error((what + where).toStdString());
    }

    // Only the four blanks that JSON allows; any other space character is an error wherever a
    // value or separator is expected.
    void skipBlanks()
    {
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_];
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++pos_;
        }
    }

    // Matches a prefix only, so for "trueX" it takes "true" and the caller then fails on the "X".
    bool take(QLatin1StringView word)
    {
        if (QStringView(s_).mid(pos_).startsWith(word)) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    // The top value has depth 0 and each container passes depth + 1 to its items, so an item
    // inside 257 nested containers is refused.
    JsonValue value(int depth)
    {
        if (depth > kMaxDepth)
            fail(QStringLiteral("Nesting too deep"));
        if (pos_ >= s_.size())
            fail(QStringLiteral("Unexpected end of input"));
        const QChar c = s_[pos_];
        if (c == u'{')
            return object(depth);
        if (c == u'[')
            return array(depth);
        if (c == u'"')
            return JsonValue::string(string());
        if (c == u'-' || isDigit(c))
            return number();
        if (take(QLatin1StringView("true")))
            return JsonValue::boolean(true);
        if (take(QLatin1StringView("false")))
            return JsonValue::boolean(false);
        if (take(QLatin1StringView("null")))
            return JsonValue();
        fail(QStringLiteral("Unexpected character"));
    }

    // Called with pos_ on the "{". A trailing comma, as in {"a":1,}, fails with "Expected a key".
    JsonValue object(int depth)
    {
        ++pos_; // {
        JsonValue::Object members;
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == u'}') {
            ++pos_;
            return JsonValue::object(members);
        }
        for (;;) {
            skipBlanks();
            if (pos_ >= s_.size() || s_[pos_] != u'"')
                fail(QStringLiteral("Expected a key"));
            const QString key = string();
            skipBlanks();
            if (pos_ >= s_.size() || s_[pos_] != u':')
                fail(QStringLiteral("Expected ':'"));
            ++pos_;
            skipBlanks();
            // A repeated key keeps its first place and takes the last value.
            members.insert(key, value(depth + 1));
            skipBlanks();
            if (pos_ < s_.size() && s_[pos_] == u',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == u'}') {
                ++pos_;
                return JsonValue::object(members);
            }
            fail(QStringLiteral("Expected ',' or '}'"));
        }
    }

    // Called with pos_ on the "[". A trailing comma, as in [1,], fails in value() with "Unexpected
    // character".
    JsonValue array(int depth)
    {
        ++pos_; // [
        JsonValue::Array items;
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == u']') {
            ++pos_;
            return JsonValue::array(items);
        }
        for (;;) {
            skipBlanks();
            items.append(value(depth + 1));
            skipBlanks();
            if (pos_ < s_.size() && s_[pos_] == u',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == u']') {
                ++pos_;
                return JsonValue::array(items);
            }
            fail(QStringLiteral("Expected ',' or ']'"));
        }
    }

    // Every character is checked first so that only four hexadecimal digits can reach toInt; ok is
    // not read because that check already ensures the conversion succeeds.
    int hex4()
    {
        if (pos_ + 4 > s_.size())
            fail(QStringLiteral("Bad \\u escape"));
        bool ok = false;
        const QString digits = s_.mid(pos_, 4);
        for (const QChar c : digits)
            if (!isDigit(c) && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
                fail(QStringLiteral("Bad \\u escape"));
        const int code = digits.toInt(&ok, 16);
        pos_ += 4;
        return code;
    }

    QString string()
    {
        ++pos_; // "
        QString out;
        for (;;) {
            if (pos_ >= s_.size())
                fail(QStringLiteral("Unterminated string"));
            const QChar c = s_[pos_];
            if (c == u'"') {
                ++pos_;
                return out;
            }
            // A raw character below U+0020 has to be written as an escape inside a string.
            if (c.unicode() < 0x20)
                fail(QStringLiteral("Control character in string"));
            if (c != u'\\') {
                out.append(c);
                ++pos_;
                continue;
            }
            ++pos_;
            if (pos_ >= s_.size())
                fail(QStringLiteral("Unterminated string"));
            const QChar e = s_[pos_++];
            switch (e.unicode()) {
            case '"': out.append(u'"'); break;
            case '\\': out.append(u'\\'); break;
            case '/': out.append(u'/'); break;
            case 'b': out.append(u'\b'); break;
            case 'f': out.append(u'\f'); break;
            case 'n': out.append(u'\n'); break;
            case 'r': out.append(u'\r'); break;
            case 't': out.append(u'\t'); break;
            // Each escape gives one UTF-16 unit, so a pair written as two escapes rebuilds one
            // character, and a lone surrogate is kept as it is.
            case 'u': out.append(QChar(char16_t(hex4()))); break;
            // Stepping back makes the reported offset point at the letter after the backslash.
            default: --pos_; fail(QStringLiteral("Bad escape"));
            }
        }
    }

    // Checks the JSON number grammar but keeps the text unconverted: "0" stands alone, so in "01"
    // the "1" is left for the caller to reject, and "-", "1." and "1e" fail here.
    JsonValue number()
    {
        const qsizetype start = pos_;
        if (s_[pos_] == u'-')
            ++pos_;
        if (pos_ >= s_.size() || !isDigit(s_[pos_]))
            fail(QStringLiteral("Bad number"));
        if (s_[pos_] == u'0')
            ++pos_;
        else
            while (pos_ < s_.size() && isDigit(s_[pos_]))
                ++pos_;
        if (pos_ < s_.size() && s_[pos_] == u'.') {
            ++pos_;
            if (pos_ >= s_.size() || !isDigit(s_[pos_]))
                fail(QStringLiteral("Bad number"));
            while (pos_ < s_.size() && isDigit(s_[pos_]))
                ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == u'+' || s_[pos_] == u'-'))
                ++pos_;
            if (pos_ >= s_.size() || !isDigit(s_[pos_]))
                fail(QStringLiteral("Bad number"));
            while (pos_ < s_.size() && isDigit(s_[pos_]))
                ++pos_;
        }
        return JsonValue::number(s_.mid(start, pos_ - start));
    }

    const QString &s_;
    qsizetype pos_ = 0;
};

void appendHex4(QByteArray &out, char16_t code)
{
    static const char digits[] = "0123456789abcdef";
    out.append("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(digits[(code >> shift) & 0xF]);
}

void writeString(QByteArray &out, const QString &text)
{
    out.append('"');
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'"': out.append("\\\""); continue;
        case u'\\': out.append("\\\\"); continue;
        case u'\b': out.append("\\b"); continue;
        case u'\f': out.append("\\f"); continue;
        case u'\n': out.append("\\n"); continue;
        case u'\r': out.append("\\r"); continue;
        case u'\t': out.append("\\t"); continue;
        default: break;
        }
        if (c < 0x20) {
            appendHex4(out, c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.append(text.mid(i, 2).toUtf8());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            appendHex4(out, c);
        } else {
            out.append(QString(QChar(c)).toUtf8());
        }
    }
    out.append('"');
}

// Compact output with no blanks, and members in the order the object iterates them.
void write(QByteArray &out, const JsonValue &v)
{
    switch (v.kind()) {
    case JsonValue::Kind::Null: out.append("null"); return;
    case JsonValue::Kind::Bool: out.append(v.toBool() ? "true" : "false"); return;
    // The stored text is written as it is, so a number keeps its spelling.
    case JsonValue::Kind::Number: out.append(v.text().toLatin1()); return;
    case JsonValue::Kind::String: writeString(out, v.text()); return;
    case JsonValue::Kind::Array: {
        out.append('[');
        bool first = true;
        for (const JsonValue &item : v.toArray()) {
            if (!first)
                out.append(',');
            first = false;
            write(out, item);
        }
        out.append(']');
        return;
    }
    case JsonValue::Kind::Object: {
        out.append('{');
        bool first = true;
        for (const auto &[key, member] : v.toObject()) {
            if (!first)
                out.append(',');
            first = false;
            writeString(out, key);
            out.append(':');
            write(out, member);
        }
        out.append('}');
        return;
    }
    }
}

} // namespace

// Each factory starts from a default JsonValue, which is null (the parser returns one for "null"),
// and sets only the fields of its kind.
JsonValue JsonValue::boolean(bool value)
{
    JsonValue v;
    v.kind_ = Kind::Bool;
    v.bool_ = value;
    return v;
}

// Stored as decimal text like any parsed number: -42 becomes "-42".
JsonValue JsonValue::integer(qint64 value) { return number(QString::number(value)); }

JsonValue JsonValue::number(const QString &text)
{
    JsonValue v;
    v.kind_ = Kind::Number;
    v.text_ = text;
    return v;
}

JsonValue JsonValue::string(const QString &text)
{
    JsonValue v;
    v.kind_ = Kind::String;
    v.text_ = text;
    return v;
}

JsonValue JsonValue::array(Array items)
{
    JsonValue v;
    v.kind_ = Kind::Array;
    v.array_ = std::make_shared<const Array>(std::move(items));
    return v;
}

JsonValue JsonValue::object(Object members)
{
    JsonValue v;
    v.kind_ = Kind::Object;
    v.object_ = std::make_shared<const Object>(std::move(members));
    return v;
}

// Judged by spelling, not value: "10" is an integer, while "1.0" and "1e1" are not.
bool JsonValue::isInteger() const
{
    return kind_ == Kind::Number && !text_.contains(u'.') && !text_.contains(u'e') && !text_.contains(u'E');
}

// A value beyond the qint64 range, such as "9223372036854775808", fails toLongLong and gives
// nullopt.
std::optional<qint64> JsonValue::toInteger() const
{
    if (!isInteger())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text_.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

const JsonValue::Array &JsonValue::toArray() const { return array_ ? *array_ : kEmptyArray; }

const JsonValue::Object &JsonValue::toObject() const { return object_ ? *object_ : kEmptyObject; }

// Numbers compare as text, so 1 and 1.0 are unequal, as are 100 and 1e2.
bool JsonValue::operator==(const JsonValue &other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return bool_ == other.bool_;
    case Kind::Number:
    case Kind::String: return text_ == other.text_;
    case Kind::Array: return toArray() == other.toArray();
    case Kind::Object: return toObject() == other.toObject();
    }
    return false;
}

// Throws std::runtime_error on malformed input; the text only needs to live for this call.
JsonValue parseJson(const QString &text) { return Parser(text).document(); }

QByteArray writeJson(const JsonValue &value)
{
    QByteArray out;
    write(out, value);
    return out;
}
