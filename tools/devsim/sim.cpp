/*
 * Turns a JSON config into simulated ports and holds the simulator's shared state. load accepts
 * either a top-level array or a "ports" list and runs parsePort on each entry; parsePort fills the
 * port's Facts and hands its sub-objects to parseDevice, parseFailure and parseBoot. Only when
 * every entry parses does load swap in the new listing and ports, mark every existing handle
 * closed and wake the threads waiting on changed. Port::settle moves scheduled arrivals that are
 * due into a port's input, and record keeps a bounded trace that it can also append to a file.
 * lockSim returns the single instance's mutex already held and loads the environment config on its
 * first call.
 */
#include "sim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace devsim {

namespace {

// Keeps a long interactive run from growing without bound.
constexpr size_t kTraceLimit = 100000;

// Returns nullopt when the key is missing or its value is not a string, so a numeric value counts
// as absent rather than as an error.
std::optional<std::string> optionalText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return std::nullopt;
    return v.toString().toStdString();
}

// Accepts 9025, "9025" or "0x2341".
int number(const QJsonValue &v, int fallback)
{
    if (v.isDouble())
        return v.toInt(fallback);
    if (v.isString()) {
        bool ok = false;
        // Base 0 follows C conventions: "0x2341" gives 9025 and a leading "0" means octal, so
        // "010" gives 8. Surrounding spaces are trimmed first.
        const int n = v.toString().trimmed().toInt(&ok, 0);
        return ok ? n : fallback;
    }
    return fallback;
}

// true gives -1 (always), a number N gives N, anything else 0.
int boolOrCount(const QJsonValue &v)
{
    // false gives 0 (off).
    if (v.isBool())
        return v.toBool() ? -1 : 0;
    // Negative counts become 0, so -5 turns the behaviour off instead of meaning "always".
    return std::max(0, number(v, 0));
}

// null stores nullopt, which means a silent reply. A string stores one block. An empty array
// stores an empty Blocks, which is different from silent.
bool parseBlocks(const QJsonValue &v, std::optional<Blocks> *out)
{
    if (v.isNull()) {
        *out = std::nullopt;
        return true;
    }
    if (v.isString()) {
        *out = Blocks{v.toString().toStdString()};
        return true;
    }
    if (v.isArray()) {
        Blocks blocks;
        for (const QJsonValue &b : v.toArray()) {
            // One element that is not a string rejects the whole reply and leaves *out unchanged.
            if (!b.isString())
                return false;
            blocks.push_back(b.toString().toStdString());
        }
        *out = blocks;
        return true;
    }
    return false;
}

// A missing or null value leaves every flag off. The modes combine, and a name that appears twice
// is harmless.
bool parseFs(const QJsonValue &v, FsBehaviour *fs, std::string *error)
{
    QStringList modes;
    if (v.isString())
        modes << v.toString();
    else if (v.isArray())
        for (const QJsonValue &m : v.toArray())
            modes << m.toString();
    else if (!v.isUndefined() && !v.isNull()) {
        *error = "\"fs\" must be a text or a list of texts";
        return false;
    }
    // Each name maps to a pointer-to-member, so one loop can set any of the flags.
    static const std::pair<const char *, bool FsBehaviour::*> kModes[] = {
        {"errorOnWrite", &FsBehaviour::errorOnWrite},
        {"noReady", &FsBehaviour::noReady},
        {"partial", &FsBehaviour::partial},
        {"errorDuringData", &FsBehaviour::errorDuringData},
        {"readyAndSuccessTogether", &FsBehaviour::readyAndSuccessTogether},
        {"silentEnd", &FsBehaviour::silentEnd},
    };
    *fs = FsBehaviour{};
    for (const QString &m : modes) {
        // "ok" sets nothing, so ["ok"] behaves the same as giving no modes.
        if (m == QLatin1String("ok"))
            continue;
        auto it = std::find_if(std::begin(kModes), std::end(kModes),
                               [&](const auto &mode) { return m == QLatin1String(mode.first); });
        // An array element that is not text becomes an empty name and is reported here as unknown.
        if (it == std::end(kModes)) {
            *error = "unknown \"fs\" mode " + m.toStdString();
            return false;
        }
        fs->*(it->second) = true;
    }
    return true;
}

bool parsePort(const QJsonObject &o, PortSpec *spec, std::string *error)
{
    Facts &f = spec->facts;
    if (!o.value(QLatin1String("name")).isString() || o.value(QLatin1String("name")).toString().isEmpty()) {
        *error = "every port needs a \"name\"";
        return false;
    }
    f.name = o.value(QLatin1String("name")).toString().toStdString();
    f.description = optionalText(o, "description");
    f.manufacturer = optionalText(o, "manufacturer");
    f.product = optionalText(o, "product");
    f.serial = optionalText(o, "serial");
    f.bluetoothAddress = optionalText(o, "bluetoothAddress");
    // A missing or unparsable number stays -1.
    f.vid = number(o.value(QLatin1String("vid")), -1);
    f.pid = number(o.value(QLatin1String("pid")), -1);
    f.bus = number(o.value(QLatin1String("bus")), -1);
    f.address = number(o.value(QLatin1String("address")), -1);
    // A missing or non-string transport falls back to "usb".
    const QString transport = o.value(QLatin1String("transport")).toString(QStringLiteral("usb"));
    if (transport == QLatin1String("usb"))
        f.transport = SP_TRANSPORT_USB;
    else if (transport == QLatin1String("native"))
        f.transport = SP_TRANSPORT_NATIVE;
    else if (transport == QLatin1String("bluetooth"))
        f.transport = SP_TRANSPORT_BLUETOOTH;
    else {
        *error = "unknown transport " + transport.toStdString();
        return false;
    }
    // The && chain stops at the first section that fails, so later sections are left unparsed and
    // error holds only the first message.
    return parseDevice(o.value(QLatin1String("device")), &spec->device, error)
        && parseFailure(o.value(QLatin1String("failure")), &spec->failure, error)
        && parseBoot(o.value(QLatin1String("boot")), &spec->boot, error);
}

} // namespace

double nowMs()
{
    // Only differences between nowMs values are meaningful, because the epoch of steady_clock is
    // unspecified.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString latin1(const std::string &bytes)
{
    // Every byte maps to exactly one character, and the explicit size keeps embedded NULs and
    // bytes above 0x7F.
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

char *copyString(const std::string &text)
{
    // The memory comes from malloc, so the receiver must release it with free. The function
    // returns null if the allocation fails.
    char *p = static_cast<char *>(std::malloc(text.size() + 1));
    if (p) {
        std::memcpy(p, text.data(), text.size());
        p[text.size()] = '\0';
    }
    return p;
}

bool parseDevice(const QJsonValue &value, std::optional<Device> *device, std::string *error)
{
    // A missing or null device means the port has no device behind it.
    if (value.isUndefined() || value.isNull()) {
        device->reset();
        return true;
    }
    if (!value.isObject()) {
        *error = "\"device\" must be an object";
        return false;
    }
    const QJsonObject o = value.toObject();
    Device d;
    d.id = optionalText(o, "id");
    // Out-of-range counts are clamped instead of rejected: a keyCount of 150 becomes 100 and -3
    // becomes 0.
    d.keyCount = std::clamp(number(o.value(QLatin1String("keyCount")), 0), 0, 100);
    d.channelCount = std::clamp(number(o.value(QLatin1String("channelCount")), 0), 0, 99);
    // Without the key, releaseWait stays nullopt, which is distinct from 0.
    if (o.contains(QLatin1String("releaseWait")))
        d.releaseWait = number(o.value(QLatin1String("releaseWait")), 0);
    // A dumpBlockBytes of 0 or less becomes 1, so a dump always advances.
    d.dumpBlockBytes = std::max(1, number(o.value(QLatin1String("dumpBlockBytes")), 64));
    d.dumpGapMs = std::max(0, number(o.value(QLatin1String("dumpGapMs")), 1));
    if (o.contains(QLatin1String("version")))
        d.version = number(o.value(QLatin1String("version")), 0);
    if (o.contains(QLatin1String("direction")))
        d.direction = number(o.value(QLatin1String("direction")), 0);
    d.channel = number(o.value(QLatin1String("channel")), 0);
    d.addressWidth = number(o.value(QLatin1String("addressWidth")), 4);
    // Unlike the counts above, a bad width is an error rather than being clamped.
    if (d.addressWidth != 3 && d.addressWidth != 4) {
        *error = "\"addressWidth\" must be 3 or 4";
        return false;
    }
    // A "cells" value that is not an object reads as empty and adds no cells.
    const QJsonObject cells = o.value(QLatin1String("cells")).toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        d.cells[it.key().toStdString()] = number(it.value(), 0);
    // Cells given as on channel 0, copied into each listed channel.
    const QJsonObject perChannel = o.value(QLatin1String("channelCells")).toObject();
    for (auto it = perChannel.begin(); it != perChannel.end(); ++it) {
        bool ok = false;
        // A key that is not a number sets ok false, and the inner loop then skips that channel
        // without any error.
        const int channel = it.key().toInt(&ok);
        const QJsonObject channelCells = it.value().toObject();
        for (auto c = channelCells.begin(); ok && c != channelCells.end(); ++c) {
            const std::optional<std::string> address = channelAddress(c.key().toStdString(), channel);
            if (!address) {
                *error = "channelCells: " + c.key().toStdString() + " is no cell of channel 0";
                return false;
            }
            // When an address is given both here and in "cells", the channelCells value wins
            // because it is written later.
            d.cells[*address] = number(c.value(), 0);
        }
    }
    const QJsonObject replies = o.value(QLatin1String("replies")).toObject();
    for (auto it = replies.begin(); it != replies.end(); ++it) {
        std::optional<Blocks> blocks;
        if (!parseBlocks(it.value(), &blocks)) {
            *error = "reply of " + it.key().toStdString() + " must be a text, a list of texts or null";
            return false;
        }
        // A null value stores nullopt, so the device stays silent for that command.
        d.replies[it.key().toStdString()] = blocks;
    }
    // A lineEnd that is not a string keeps the default "\r\n".
    if (o.value(QLatin1String("lineEnd")).isString())
        d.lineEnd = o.value(QLatin1String("lineEnd")).toString().toStdString();
    // blockGapMs is not clamped, unlike dumpGapMs.
    d.blockGapMs = number(o.value(QLatin1String("blockGapMs")), 20);
    d.blocksApart = o.value(QLatin1String("blocksApart")).toBool(false);
    if (!parseFs(o.value(QLatin1String("fs")), &d.fs, error))
        return false;
    const QJsonObject files = o.value(QLatin1String("files")).toObject();
    // A file whose value is not a string is stored with empty content.
    for (auto it = files.begin(); it != files.end(); ++it)
        d.files[it.key().toStdString()] = it.value().toString().toStdString();
    if (!parseTwoBank(o.value(QLatin1String("twoBank")), &d.twoBank, error))
        return false;
    // parseStick receives the whole device object rather than a single member.
    if (!parseStick(o, &d.stick, error))
        return false;
    *device = d;
    return true;
}

bool parseFailure(const QJsonValue &value, Failure *failure, std::string *error)
{
    *failure = Failure{};
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject()) {
        *error = "\"failure\" must be an object";
        return false;
    }
    const QJsonObject o = value.toObject();
    failure->openFails = boolOrCount(o.value(QLatin1String("openFails")));
    failure->silent = o.value(QLatin1String("silent")).toBool();
    failure->replyDelayMs = std::max(0, number(o.value(QLatin1String("replyDelayMs")), 0));
    const QJsonObject split = o.value(QLatin1String("splitReplies")).toObject();
    // Without "splitReplies" a reply goes out in one part with no gap.
    failure->splitParts = std::max(1, number(split.value(QLatin1String("parts")), 1));
    failure->splitGapMs = std::max(0, number(split.value(QLatin1String("gapMs")), 0));
    failure->shortWrite = boolOrCount(o.value(QLatin1String("shortWrite")));
    failure->vanish = o.value(QLatin1String("vanish")).toBool();
    failure->unlisted = o.value(QLatin1String("unlisted")).toBool();
    failure->writeError = o.value(QLatin1String("writeError")).toBool();
    failure->factError = o.value(QLatin1String("factError")).toBool();
    const QJsonValue scripts = o.value(QLatin1String("scripts"));
    // A null "scripts" value is rejected, because only an absent value or a list is allowed.
    if (!scripts.isUndefined() && !scripts.isArray()) {
        *error = "\"scripts\" must be a list";
        return false;
    }
    // Scripts keep their config order, and the first script that fails to parse aborts the whole
    // failure section.
    for (const QJsonValue &v : scripts.toArray()) {
        Script script;
        if (!parseScript(v, &script, error))
            return false;
        failure->scripts.push_back(script);
    }
    return true;
}

void Port::settle(double now)
{
    // Arrivals are taken strictly from the front of the queue. The loop stops at the first one not
    // yet due, so a due arrival queued behind it also waits.
    while (!pending.empty() && pending.front().due <= now) {
        Arrival &a = pending.front();
        // An afterRead arrival waits until the reader has emptied input, and every arrival queued
        // behind it waits too.
        if (a.afterRead && !input.empty())
            break;
        // A flood unit is expanded only at this point, so the reading thread builds the large
        // buffer instead of the writer.
        std::string bytes = a.repeatTo > 0 ? repeated(a.bytes, a.repeatTo) : std::move(a.bytes);
        // A flood of a megabyte is moved, not copied.
        if (input.empty())
            input = std::move(bytes);
        else
            input += bytes;
        // a refers to the front element, so the pop comes last, after its bytes have been
        // consumed.
        pending.pop_front();
    }
}

// Clears the line's state but keeps spec, settings, opensFailed and pushedWhileClosed.
void Port::dropLineState()
{
    input.clear();
    pending.clear();
    lastDue = 0;
    commandBuffer.clear();
    upload = Upload{};
}

Port *Sim::port(const std::string &name)
{
    // Returns nullptr for a name that is not in the current config.
    auto it = ports.find(name);
    return it == ports.end() ? nullptr : &it->second;
}

void Sim::record(QJsonObject event)
{
    // The timestamp is added only when the caller did not supply its own "t".
    if (!event.contains(QStringLiteral("t")))
        event.insert(QStringLiteral("t"), nowMs());
    std::string line = QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString();
    if (!tracePath.empty()) {
        // The file is opened in append mode for each event. If the open fails, the file copy is
        // dropped without notice, but the in-memory trace still keeps the line.
        if (FILE *f = std::fopen(tracePath.c_str(), "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
    trace.push_back(std::move(line));
    // Beyond kTraceLimit lines the oldest line is discarded.
    if (trace.size() > kTraceLimit)
        trace.pop_front();
}

bool Sim::load(const QByteArray &json, std::string *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A parse failure returns before any state changes, so the previous config stays in force.
    if (doc.isNull()) {
        *error = "config is not JSON: " + parseError.errorString().toStdString();
        return false;
    }
    QJsonArray list;
    if (doc.isArray())
        list = doc.array();
    else if (doc.object().value(QLatin1String("ports")).isArray())
        list = doc.object().value(QLatin1String("ports")).toArray();
    else {
        *error = "config needs a list \"ports\"";
        return false;
    }
    std::vector<Facts> newListing;
    std::map<std::string, Port> newPorts;
    // Every entry is validated before the swap below, so one bad entry leaves the old listing and
    // ports in place.
    for (const QJsonValue &v : list) {
        PortSpec spec;
        if (!v.isObject()) {
            *error = "every port must be an object";
            return false;
        }
        if (!parsePort(v.toObject(), &spec, error))
            return false;
        // listing keeps every entry, duplicates included, while ports holds one Port per name.
        newListing.push_back(spec.facts);
        // A name listed twice is one device: the first entry describes it.
        if (!newPorts.count(spec.facts.name))
            newPorts[spec.facts.name].spec = spec;
    }
    // Handles made before stay valid objects but are closed, as after an unplug.
    for (auto &[id, handle] : handles) {
        // Every handle is affected, including handles to ports whose name survives in the new
        // config.
        handle->open = false;
        handle->fd = -1;
    }
    listing = std::move(newListing);
    ports = std::move(newPorts);
    // Wakes threads blocked on changed so they re-check their port against the new config.
    changed.notify_all();
    return true;
}

void Sim::resetFromEnvironment()
{
    const char *trace = std::getenv("TAVRIK_DEVSIM_TRACE");
    // An unset variable gives an empty path, which turns off the file trace.
    tracePath = trace ? trace : "";
    this->trace.clear();
    std::string error;
    const char *config = std::getenv("TAVRIK_DEVSIM_CONFIG");
    // A config variable that is set but empty is treated the same as an unset one.
    if (config && *config) {
        QFile file(QString::fromLocal8Bit(config));
        if (!file.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "devsim: cannot read %s\n", config);
        else if (!load(file.readAll(), &error))
            std::fprintf(stderr, "devsim: %s: %s\n", config, error.c_str());
        else
            return;
    }
    // Reached both when there is no config and when the config failed, so either way the simulator
    // ends up with no ports.
    load("{\"ports\":[]}", &error);
}

// Never destroyed: a program may free its ports or wait on them during its own exit.
Sim &sim()
{
    static Sim *instance = new Sim;
    return *instance;
}

// The initialised check runs while the lock is held, so only the first caller loads the config.
// resetFromEnvironment and load take no lock themselves and rely on the caller holding this one.
std::unique_lock<std::mutex> lockSim()
{
    Sim &s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.initialised) {
        s.initialised = true;
        s.resetFromEnvironment();
    }
    return lock;
}

} // namespace devsim
