// What a simulated device does with the commands written to it. Each command
// the device knows is one rule of the table below; a model's own commands are
// added there. The "replies" table of the config replaces a rule's answer.
#include "rules.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>

namespace devsim {

namespace {

// Exact compares the whole command, Prefix only its start (the rest becomes the argument), and
// CellWrite matches digit-only commands longer than the address width.
enum class Match { Exact, Prefix, CellWrite };

struct Rule {
    const char *name;
    Match match;
    Handler handler;
};

std::optional<Blocks> line(const Device &d, const std::string &text)
{
    return Blocks{text + d.lineEnd};
}

// No lineEnd is appended: FS answers carry their own "\n" endings.
std::optional<Blocks> fsAnswer(const char *text)
{
    return Blocks{text};
}

bool allDigits(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<Blocks> ready(Context &c)
{
    if (!c.device.id)
        return std::nullopt;
    // The program takes the id as it comes (it is not trimmed), so a device
    // answers with the bare id.
    return Blocks{*c.device.id};
}

std::optional<Blocks> version(Context &c)
{
    if (!c.device.version)
        return std::nullopt;
    return line(c.device, std::to_string(*c.device.version));
}

std::optional<Blocks> direction(Context &c)
{
    if (!c.device.direction)
        return std::nullopt;
    return line(c.device, std::to_string(*c.device.direction));
}

// Reports the zero-based index, so after "chlchg01" this answers 0.
std::optional<Blocks> currentChannel(Context &c)
{
    return line(c.device, std::to_string(c.device.channel));
}

// Digits only: the first addressWidth digits are the cell, the rest its decimal value.
std::optional<Blocks> cellWrite(Context &c)
{
    // findRule guarantees digits beyond the address. With width 4, "010500007" stores 7 in "0105",
    // and "01050000" stores 0 because one digit is always kept. A value longer than nine digits
    // saturates at INT32_MAX instead of overflowing std::stoi.
    const size_t width = size_t(c.device.addressWidth);
    std::string value = c.command.substr(width);
    value.erase(0, std::min(value.find_first_not_of('0'), value.size() - 1));
    c.device.cells[c.command.substr(0, width)] = value.size() > 9 ? INT32_MAX : std::stoi(value);
    return std::nullopt;
}

// "FS:WRITE:" path ":" length
std::optional<Blocks> fsWrite(Context &c)
{
    const FsBehaviour &fs = c.device.fs;
    Upload &up = c.port.upload;
    // Each WRITE starts over, discarding any unfinished upload even when the request is then
    // refused.
    up = Upload{};
    if (fs.noReady)
        return std::nullopt;
    if (fs.errorOnWrite)
        return fsAnswer("FS:ERROR:CANNOT_OPEN\n");
    // rfind lets the path contain colons: "/remote/preset.dat:451" gives that path and length 451.
    // A leading colon means an empty path; no colon gives an empty length, which allDigits
    // rejects; the 12-digit cap keeps std::stoll in range.
    const size_t colon = c.argument.rfind(':');
    const std::string length = colon == std::string::npos ? std::string() : c.argument.substr(colon + 1);
    if (colon == 0 || !allDigits(length) || length.size() > 12)
        return fsAnswer("FS:ERROR:BAD_REQUEST\n");
    up.active = true;
    up.path = c.argument.substr(0, colon);
    up.length = std::stoll(length);
    if (fs.readyAndSuccessTogether)
        return fsAnswer("FS:WRITE:READY\nFS:WRITE:SUCCESS\n");
    return fsAnswer("FS:WRITE:READY\n");
}

std::optional<Blocks> fsData(Context &c)
{
    Upload &up = c.port.upload;
    // DATA without an open upload, or after an error, is ignored without an answer.
    if (!up.active || up.failed)
        return std::nullopt;
    if (c.device.fs.errorDuringData) {
        up.failed = true;
        return fsAnswer("FS:ERROR:WRITE_FAILED\n");
    }
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(c.argument),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        up.failed = true;
        return fsAnswer("FS:ERROR:BAD_DATA\n");
    }
    up.data += decoded.decoded.toStdString();
    return std::nullopt;
}

std::optional<Blocks> fsEnd(Context &c)
{
    const FsBehaviour &fs = c.device.fs;
    // The upload is copied and then cleared, so every END closes it whatever the outcome.
    Upload up = c.port.upload;
    c.port.upload = Upload{};
    if (fs.noReady)
        return std::nullopt;
    if (!up.active)
        return fsAnswer("FS:ERROR:NO_FILE\n");
    if (up.failed)
        return std::nullopt;  // the error was already answered
    // The file is stored only when the byte count matches the announced length exactly and the
    // partial flag is off; otherwise the answer is PARTIAL and nothing is kept.
    const bool complete = !fs.partial && (long long)up.data.size() == up.length;
    if (complete)
        c.device.files[up.path] = up.data;
    if (fs.silentEnd)
        return std::nullopt;
    return fsAnswer(complete ? "FS:WRITE:SUCCESS\n" : "FS:WRITE:PARTIAL\n");
}

// The first matching rule wins. Putting CellWrite last lets digit-only commands such as "00990"
// reach their own rule first instead of being taken as a cell write.
const Rule kRules[] = {
    {"ready", Match::Exact, ready},
    {"version", Match::Exact, version},
    {"direction", Match::Exact, direction},
    {"curCh", Match::Exact, currentChannel},
    {"chlchg", Match::Prefix, selectChannel},
    {"channel", Match::Prefix, channelDump},
    {"releaseWait", Match::Exact, releaseWaitRegister},
    {"keyboard", Match::Exact, keyboardCell},
    {"setPreset", Match::Exact, setPreset},
    {"00990", Match::Exact, presetPrepare},
    {"hole", Match::Exact, twoBankHole},
    {"complete", Match::Exact, twoBankComplete},
    {"read100", Match::Exact, twoBankDump},
    {"read200", Match::Exact, twoBankDump},
    {"sreset", Match::Exact, sreset},
    {"FS:WRITE:", Match::Prefix, fsWrite},
    {"FS:DATA:", Match::Prefix, fsData},
    {"FS:END", Match::Exact, fsEnd},
    {"xSTK", Match::Exact, stickX},
    {"ySTK", Match::Exact, stickY},
    {"calib", Match::Prefix, calibCommand},
    {"valCheck", Match::Prefix, valCheck},
    {"", Match::CellWrite, cellWrite},
};

const Rule *findRule(const Device &d, const std::string &command)
{
    for (const Rule &r : kRules) {
        switch (r.match) {
        case Match::Exact:
            if (command == r.name)
                return &r;
            break;
        case Match::Prefix:
            if (command.rfind(r.name, 0) == 0)
                return &r;
            break;
        case Match::CellWrite:
            if (allDigits(command) && command.size() > size_t(d.addressWidth))
                return &r;
            break;
        }
    }
    return nullptr;
}

// Lays the blocks out in time: after the reply delay, blocks apart by blockGapMs,
// each cut into splitParts pieces splitGapMs apart; never before an earlier reply.
void schedule(Port &p, Blocks blocks, double now, int gapMs, size_t floodTo)
{
    const bool apart = p.spec.device && p.spec.device->blocksApart;
    const Failure &f = p.spec.failure;
    // A flood cut into parts is made at once.
    if (floodTo > 0 && f.splitParts > 1) {
        // After the flood is replaced by a single block, floodTo is cleared, so the split pieces
        // below carry no flood count.
        blocks = Blocks{repeated(blocks.front(), floodTo)};
        floodTo = 0;
    }
    // Replies start after the reply delay, but never before the last piece already scheduled.
    double t = std::max(now + f.replyDelayMs, p.lastDue);
    bool first = true;
    for (std::string &block : blocks) {
        // Empty blocks are skipped and take no gap.
        if (block.empty())
            continue;
        const bool later = !first;
        if (later)
            t += gapMs;
        first = false;
        // The number of pieces is capped by the block length. For example, splitParts 3 on a
        // 7-byte block cuts at 0, 2, 4 and 7, giving 2, 2 and 3 bytes, while a 2-byte block gives
        // only 2 pieces.
        const size_t parts = std::min(size_t(f.splitParts), block.size());
        if (parts == 1) {
            // The apart flag is set only on blocks after the first, and only when the device has
            // blocksApart.
            p.pending.push_back({t, std::move(block), floodTo, apart && later});
            continue;
        }
        for (size_t j = 0; j < parts; ++j) {
            if (j > 0)
                t += f.splitGapMs;
            const size_t from = block.size() * j / parts, to = block.size() * (j + 1) / parts;
            p.pending.push_back({t, block.substr(from, to - from)});
        }
    }
    // Recording the last piece's time makes the next reply queue behind this one.
    p.lastDue = t;
}

void handleCommand(Port &port, const std::string &raw, double now)
{
    if (!port.spec.device)
        return;
    Device &device = *port.spec.device;
    size_t start = 0;
    // Leading whitespace is dropped, so "\r\nversion;" is handled as "version".
    while (start < raw.size() && std::isspace((unsigned char)raw[start]))
        ++start;
    const std::string written = raw.substr(start);                 // with ";"
    // raw always ends in ';' when it comes from deviceReceive, so dropping the last character
    // removes exactly that separator.
    const std::string command = written.substr(0, written.size() - 1);
    std::optional<Blocks> reply;
    int gapMs = device.blockGapMs;
    if (const Rule *rule = findRule(device, command)) {
        // The argument is the text after the rule name; for CellWrite the name is empty, so the
        // argument is the whole command.
        Context c{port, device, command, command.substr(std::string(rule->name).size())};
        reply = rule->handler(c);
        if (c.gapMs >= 0)
            gapMs = c.gapMs;
    }
    // An override is looked up first with the ';' and then without it. It replaces the rule's
    // answer even when the rule gave none or no rule matched.
    auto override = device.replies.find(written);
    if (override == device.replies.end())
        override = device.replies.find(command);
    if (override != device.replies.end())
        reply = override->second;
    double at = now;
    size_t floodTo = 0;
    if (const Script *script = takeReplyScript(port, written)) {
        ShapedReply shaped = shapeReply(*script, std::move(reply));
        reply = std::move(shaped.blocks);
        floodTo = shaped.floodTo;
        at += script->delayMs;
        if (script->gapMs >= 0)
            gapMs = script->gapMs;
    }
    // A silent port sends nothing, yet scripts waiting on this command are still armed below.
    if (reply && !port.spec.failure.silent)
        schedule(port, std::move(*reply), at, gapMs, floodTo);
    armScriptsAfter(port, written);
}

} // namespace

// The command must be at least addressWidth characters long, or substr throws std::out_of_range.
std::optional<Blocks> storeCell(Context &c)
{
    return cellWrite(c);
}

// "chlchg01" and "channel01" select the channel counted from 1.
std::optional<Blocks> selectChannel(Context &c)
{
    // Only two digits are accepted; "chlchg00" is ignored, and no upper bound is checked against
    // channelCount.
    if (c.argument.size() == 2 && allDigits(c.argument)) {
        const int n = std::stoi(c.argument);
        if (n >= 1)
            c.device.channel = n - 1;
    }
    return std::nullopt;
}

// Bytes may arrive in pieces: text after the last ';' is kept for the next call, and several
// commands in one write are handled in order with the same time.
void deviceReceive(Port &port, const std::string &bytes, double now)
{
    port.commandBuffer += bytes;
    size_t end;
    while ((end = port.commandBuffer.find(';')) != std::string::npos) {
        const std::string raw = port.commandBuffer.substr(0, end + 1);
        port.commandBuffer.erase(0, end + 1);
        handleCommand(port, raw, now);
    }
}

} // namespace devsim
