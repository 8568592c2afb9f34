#include "device/labelled_preset.h"

#include "device/model_tables.h"

namespace labelled_preset {

namespace {

// The Gallix saves senseBwd before senseLeft, unlike the device's cell order.
QStringList gallixParamNames()
{
    return {"mode",     "led",        "ledR",      "ledG",     "ledB",        "senseFwd",       "senseBwd",
            "senseLeft", "senseRight", "stickMode", "tiltVel",  "mouseVel",    "wheelVel",       "senseFwd2",
            "mouseKeyVel", "mouseKeyAcc", "mouseKeyVelMax", "mouseSenseX", "mouseSenseY"};
}

// Shared by the Rovane and Fenrik layouts, which save the same parameters in this order.
QStringList trackballParamNames()
{
    return {"mode",           "led",          "ledR",          "ledG",
            "ledB",           "mouseVel",     "wheelVel",      "jiggler",
            "mouseKeyVel",    "mouseKeyAcc",  "mouseKeyVelMax", "ballVel",
            "tiltVel",        "ballScrVelX",  "ballScrVelY",   "ballScrLock",
            "invertX",        "invertY",      "swapXY",        "ballScrLockDuration",
            "ballKeyThreshold", "ballKeyContinueFwd", "ballKeyContinueBwd", "ballKeyContinueLeft",
            "ballKeyContinueRight", "elevationAngle", "invertScrX", "invertScrY"};
}

} // namespace

const Layout &gallixLayout()
{
    // Built on the first call and kept; the key list is arrayGallixFunction's.
    static const Layout layout{"tavrik-gallix", arrayGallixFunction(), gallixParamNames()};
    return layout;
}

const Layout &rovaneLayout()
{
    static const Layout layout{"tavrik-rovane", arrayRovaneFunction(), trackballParamNames()};
    return layout;
}

const Layout &fenrikLayout()
{
    static const Layout layout{"tavrik-fenrik", arrayFenrikFunction(), trackballParamNames()};
    return layout;
}

QString writeLines(const QString &deviceId, const QList<Line> &lines)
{
    // Only the id is lower-cased; names and values are written as given.
    QString text = deviceId.toLower();
    for (const Line &line : lines) {
        text += QLatin1Char('\n');
        text += line.name;
        text += separator;
        text += line.value;
    }
    return text;
}

QString write(const Layout &layout, const KeyMap &keys, const ParamMap &params)
{
    QList<Line> lines;
    lines.reserve(layout.keyIds.size() + layout.paramNames.size());
    for (const QString &id : layout.keyIds)
        lines.append({id, keys.valueOr(id, QString())});
    for (const QString &name : layout.paramNames)
        lines.append({name, QString::number(params.valueOr(name, 0))});
    return writeLines(layout.deviceId, lines);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        // A "\r" directly followed by "\n" is one break, as the "\n" is skipped. Example:
        // "a\r\nb\r" gives "a", "b"; "\n" alone gives one empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

Field splitField(const QString &line)
{
    // Only the first separator cuts, so a value may itself contain " :_ ".
    const qsizetype at = line.indexOf(separator);
    if (at < 0)
        return {line, std::nullopt};
    return {line.left(at), line.mid(at + separator.size())};
}

std::optional<int> parseInteger(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    if (i == t.size())
        return std::nullopt;
    // Every character after the sign must be a digit, so "1e3" or "0x10" give nothing; toInt's ok
    // flag then catches overflow, as in "99999999999".
    for (qsizetype j = i; j < t.size(); ++j)
        if (t.at(j) < QLatin1Char('0') || t.at(j) > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

bool isForDevice(const QStringList &lines, const QString &deviceId)
{
    // The id is compared as given, so callers pass it lower-cased, as the layouts hold it.
    return !lines.isEmpty() && lines.first().toLower() == deviceId;
}

Content read(const Layout &layout, const QString &text)
{
    Content content;
    const QStringList lines = splitLines(text);
    content.forDevice = isForDevice(lines, layout.deviceId);
    if (!content.forDevice)
        return content;

    qsizetype next = 1;
    // Values go in line order: the name is only tested for membership, so entry i is the value of
    // line i+1 whatever key it names.
    while (next < lines.size() && content.keyValues.size() < layout.keyIds.size()) {
        const Field field = splitField(lines.at(next));
        if (!layout.keyIds.contains(field.name))
            break;
        content.keyValues.append(field.value.value_or(QString()));
        ++next;
    }

    for (qsizetype n = 0; n < layout.paramNames.size(); ++n, ++next) {
        if (next >= lines.size()) {
            // Example: a text ending two lines early leaves the last two parameters 0.
            content.paramValues.append(0);
            continue;
        }
        const Field field = splitField(lines.at(next));
        // A line without a separator is read whole as the number, so both "12" and "mouseVel :_
        // 12" give 12.
        content.paramValues.append(parseInteger(field.value.value_or(field.name)));
    }
    return content;
}

} // namespace labelled_preset
