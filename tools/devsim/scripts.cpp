// Scripted misbehaviour: a reply silent, replaced, cut, late or wrapped in
// foreign bytes; an open that fails; the write of a named command that fails.
// Each script counts its own uses, so a test says "the next N times".
#include "sim.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cctype>

namespace devsim {

namespace {

// Leading blanks and line ends are dropped, so a command sent as "\ncurCh;" is still compared as
// "curCh;".
std::string trimmedFront(const std::string &raw)
{
    size_t start = 0;
    while (start < raw.size() && std::isspace((unsigned char)raw[start]))
        ++start;
    return raw.substr(start);
}

// "curCh;" and "curCh" match the command "curCh;"; "channel*" any command
// that starts with "channel".
bool matches(const std::string &pattern, const std::string &written)
{
    // An empty pattern matches nothing. A lone "*" leaves an empty prefix, and that matches every
    // command.
    if (pattern.empty())
        return false;
    if (pattern.back() == '*')
        return written.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
    if (pattern == written)
        return true;
    // Example: pattern "curCh" against the written "curCh;" fails the exact test, then matches
    // once the trailing ";" is cut from the written command.
    return !written.empty() && written.back() == ';' && pattern == written.substr(0, written.size() - 1);
}

// A script with an "after" command stays unarmed until armScriptsAfter sees that command. A
// negative count never reaches 0, so such a script stays live for good.
bool live(const Script &s)
{
    return s.armed && s.times != 0;
}

void use(Script &s)
{
    // Negative counts (forever) are left alone. A positive count reaching 0 marks the script spent
    // for dropSpent.
    if (s.times > 0)
        --s.times;
}

void dropSpent(std::vector<Script> &scripts)
{
    // This also removes scripts that were given "times": 0 or false, which never fire.
    scripts.erase(std::remove_if(scripts.begin(), scripts.end(), [](const Script &s) { return s.times == 0; }),
                  scripts.end());
}

int timesOf(const QJsonValue &v)
{
    // A missing value gives 1 and true gives -1 (forever). A number is clamped to at least -1, so
    // -5 acts as forever. Any other value falls back to toInt's default of 1.
    if (v.isUndefined())
        return 1;
    if (v.isBool())
        return v.toBool() ? -1 : 0;
    return std::max(-1, v.toInt(1));
}

} // namespace

bool parseScript(const QJsonValue &value, Script *script, std::string *error)
{
    // An "open" key wins over every other key, then "failWrite". Anything else describes how
    // replies to "command" are shaped.
    if (!value.isObject()) {
        *error = "every script must be an object";
        return false;
    }
    const QJsonObject o = value.toObject();
    Script s;
    s.times = timesOf(o.value(QLatin1String("times")));
    s.after = o.value(QLatin1String("after")).toString().toStdString();
    // Only a script without "after" starts armed.
    s.armed = s.after.empty();
    if (o.contains(QLatin1String("open"))) {
        s.kind = Script::Kind::Open;
        const QString mode = o.value(QLatin1String("open")).toString();
        // "any" is stored as 0, which scriptedOpenFails accepts for every open mode.
        if (mode == QLatin1String("read"))
            s.openMode = SP_MODE_READ;
        else if (mode == QLatin1String("write"))
            s.openMode = SP_MODE_WRITE;
        else if (mode == QLatin1String("readWrite"))
            s.openMode = SP_MODE_READ_WRITE;
        else if (mode == QLatin1String("any"))
            s.openMode = 0;
        else {
            *error = "\"open\" must be \"read\", \"write\", \"readWrite\" or \"any\"";
            return false;
        }
        *script = s;
        return true;
    }
    s.command = o.value(QLatin1String("command")).toString().toStdString();
    if (s.command.empty()) {
        *error = "a script needs \"command\" or \"open\"";
        return false;
    }
    // A write-failing script keeps only command, times and after; reply fields are not read.
    if (o.value(QLatin1String("failWrite")).toBool()) {
        s.kind = Script::Kind::Write;
        *script = s;
        return true;
    }
    if (o.contains(QLatin1String("reply"))) {
        // A "reply": null sets replaceReply without filling reply, unlike a missing "reply", which
        // leaves the device's own answer in place.
        s.replaceReply = true;
        const QJsonValue r = o.value(QLatin1String("reply"));
        if (r.isString())
            s.reply = Blocks{r.toString().toStdString()};
        else if (r.isArray()) {
            Blocks blocks;
            for (const QJsonValue &b : r.toArray())
                blocks.push_back(b.toString().toStdString());
            s.reply = blocks;
        } else if (!r.isNull()) {
            *error = "a script's \"reply\" must be a text, a list of texts or null";
            return false;
        }
    }
    // Negative cuts become 0. shapeReply sorts again after adding the blockBytes cuts.
    for (const QJsonValue &c : o.value(QLatin1String("cuts")).toArray())
        s.cuts.push_back(size_t(std::max(0, c.toInt())));
    std::sort(s.cuts.begin(), s.cuts.end());
    // -1 when absent means no override; a given negative gap becomes 0.
    s.gapMs = o.contains(QLatin1String("gapMs")) ? std::max(0, o.value(QLatin1String("gapMs")).toInt()) : -1;
    s.delayMs = std::max(0, o.value(QLatin1String("delayMs")).toInt());
    s.prefix = o.value(QLatin1String("prefix")).toString().toStdString();
    s.suffix = o.value(QLatin1String("suffix")).toString().toStdString();
    s.flood = size_t(std::max<qint64>(0, o.value(QLatin1String("flood")).toInteger()));
    // "lineEnds" defaults to true when absent.
    s.floodLineEnds = o.value(QLatin1String("lineEnds")).toBool(true);
    s.blockBytes = size_t(std::max<qint64>(0, o.value(QLatin1String("blockBytes")).toInteger()));
    *script = s;
    return true;
}

// Only the first live open script whose mode is 0 or equals the requested mode is used. Spent
// scripts are dropped at once.
bool scriptedOpenFails(Port &port, int mode)
{
    auto &scripts = port.spec.failure.scripts;
    for (Script &s : scripts) {
        if (s.kind == Script::Kind::Open && live(s) && (s.openMode == 0 || s.openMode == mode)) {
            use(s);
            dropSpent(scripts);
            return true;
        }
    }
    return false;
}

bool scriptedWriteFails(Port &port, const std::string &bytes)
{
    auto &scripts = port.spec.failure.scripts;
    // The bytes still buffered from earlier writes are joined to the new ones, so a command split
    // over writes is matched whole. Only this local copy is cut up; port.commandBuffer stays as it
    // was. Example: buffer "cur" and bytes "Ch;x" test "curCh;" and leave "x" untested.
    std::string pending = port.commandBuffer + bytes;
    size_t end;
    while ((end = pending.find(';')) != std::string::npos) {
        const std::string written = trimmedFront(pending.substr(0, end + 1));
        pending.erase(0, end + 1);
        for (Script &s : scripts) {
            if (s.kind == Script::Kind::Write && live(s) && matches(s.command, written)) {
                use(s);
                dropSpent(scripts);
                return true;
            }
        }
    }
    return false;
}

// The returned pointer points into the scripts vector, so it holds only until that vector changes;
// dropSpent in armScriptsAfter erases elements.
const Script *takeReplyScript(Port &port, const std::string &written)
{
    auto &scripts = port.spec.failure.scripts;
    for (Script &s : scripts) {
        if (s.kind == Script::Kind::Reply && live(s) && matches(s.command, written)) {
            use(s);
            return &s;  // spent scripts are dropped by armScriptsAfter, after use
        }
    }
    return nullptr;
}

void armScriptsAfter(Port &port, const std::string &written)
{
    auto &scripts = port.spec.failure.scripts;
    // Spent scripts are dropped before arming, so the pointer from takeReplyScript must be
    // finished with by then.
    dropSpent(scripts);
    for (Script &s : scripts)
        if (!s.armed && matches(s.after, written))
            s.armed = true;
}

namespace {

// What a flood repeats: the reply's text, without line ends when asked; a
// device with nothing to say floods with "0" lines.
std::string floodUnit(const std::optional<Blocks> &reply, bool lineEnds)
{
    // Example: blocks "12\r\n" give the unit "12\r\n", or "12" without line ends. A silent or
    // empty reply gives "0\n" or "0", so the unit is never empty.
    std::string unit;
    if (reply)
        for (const std::string &b : *reply)
            unit += b;
    if (!lineEnds)
        unit.erase(std::remove_if(unit.begin(), unit.end(), [](char c) { return c == '\r' || c == '\n'; }),
                   unit.end());
    if (unit.empty())
        unit = lineEnds ? "0\n" : "0";
    return unit;
}

} // namespace

std::string repeated(const std::string &unit, size_t bytes)
{
    // Whole units are added, then a cut one, giving exactly `bytes`. Example: unit "12\n" with 7
    // bytes gives "12\n12\n1".
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes)
        text.append(unit, 0, std::min(unit.size(), bytes - text.size()));
    return text;
}

ShapedReply shapeReply(const Script &script, std::optional<Blocks> reply)
{
    // The steps run in this order: the replacement reply, then the flood, then prefix and suffix,
    // then the cuts.
    if (script.replaceReply)
        reply = script.reply;
    const bool wrapped = !script.prefix.empty() || !script.suffix.empty() || !script.cuts.empty()
                         || script.blockBytes > 0;
    if (script.flood > 0) {
        std::string unit = floodUnit(reply, script.floodLineEnds);
        // An unwrapped flood is returned as one unit with its byte count, so the full text is
        // never built here.
        if (!wrapped)
            return {Blocks{std::move(unit)}, script.flood};
        // A wrapped flood is built out in full, so that cuts and block sizes fall inside the flood
        // bytes.
        reply = Blocks{repeated(unit, script.flood)};
    }
    // A silent reply stays silent even with a prefix or suffix.
    if (!reply || !wrapped)
        return {std::move(reply)};
    std::string text = script.prefix;
    for (const std::string &b : *reply)
        text += b;
    text += script.suffix;
    std::vector<size_t> cuts = script.cuts;
    // Example: a 10-byte text with blockBytes 4 adds cuts at 4 and 8, giving blocks of 4, 4 and 2.
    if (script.blockBytes > 0)
        for (size_t at = script.blockBytes; at < text.size(); at += script.blockBytes)
            cuts.push_back(at);
    if (cuts.empty())
        return {Blocks{text}};
    std::sort(cuts.begin(), cuts.end());
    Blocks blocks;
    size_t from = 0;
    for (size_t cut : cuts) {
        // Cuts past the end are held to the text size. Repeated cuts add no empty block: cuts
        // {3,3,50} on "abcdef" give "abc" and "def".
        cut = std::min(cut, text.size());
        if (cut > from)
            blocks.push_back(text.substr(from, cut - from));
        from = std::max(from, cut);
    }
    if (from < text.size())
        blocks.push_back(text.substr(from));
    return {std::move(blocks)};
}

} // namespace devsim
