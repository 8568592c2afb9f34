#include "devsim_control.h"
#include "sim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace devsim;

namespace {

// Per thread, so devsim_error returns the last failure recorded on the calling thread; a success
// does not overwrite it.
thread_local std::string controlError;

int failed(const std::string &message)
{
    controlError = message;
    return -1;
}

// A miss records the message here, so callers only need to return their failure value.
Port *findPort(const char *name)
{
    Port *p = name ? sim().port(name) : nullptr;
    if (!p)
        failed(std::string("unknown port ") + (name ? name : "(null)"));
    return p;
}

// Accepts an object, or null for "none"; a JSON text that is neither is refused.
bool parseValue(const char *json, QJsonValue *value)
{
    const QByteArray text(json ? json : "null");
    // Wrapping the text in brackets lets a bare top-level value such as null parse; the size check
    // rejects empty text ("[]") and text like "1,2", which gives two elements.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]");
    if (!doc.isArray() || doc.array().size() != 1) {
        failed("not a JSON value: " + text.toStdString());
        return false;
    }
    *value = doc.array().at(0);
    return true;
}

template <typename Apply>
int replaceObject(const char *port, const char *json, Apply apply)
{
    // The lock is held through apply, so the lambdas may change the port and notify sim().changed.
    auto lock = lockSim();
    Port *p = findPort(port);
    QJsonValue value;
    std::string error;
    if (!p || !parseValue(json, &value))
        return -1;
    return apply(*p, value, &error) ? 0 : failed(error);
}

} // namespace

extern "C" {

int devsim_reset(void)
{
    auto lock = lockSim();
    sim().resetFromEnvironment();
    clearLastError();
    return 0;
}

int devsim_load_config(const char *json)
{
    auto lock = lockSim();
    std::string error;
    // A null pointer is loaded as empty text.
    if (!sim().load(QByteArray(json ? json : ""), &error))
        return failed(error);
    return 0;
}

int devsim_load_config_file(const char *path)
{
    // The file is read without the sim lock; devsim_load_config takes it for the load.
    QFile file(QString::fromLocal8Bit(path ? path : ""));
    if (!file.open(QIODevice::ReadOnly))
        return failed(std::string("cannot read ") + (path ? path : "(null)"));
    return devsim_load_config(file.readAll().constData());
}

void devsim_set_trace_file(const char *path)
{
    auto lock = lockSim();
    sim().tracePath = path ? path : "";
}

const char *devsim_error(void)
{
    return controlError.c_str();
}

char *devsim_trace_json(void)
{
    auto lock = lockSim();
    std::string out = "[";
    // Each trace entry is joined as an element of a JSON array, with a comma before every entry
    // but the first.
    for (const std::string &line : sim().trace) {
        if (out.size() > 1)
            out += ',';
        out += line;
    }
    out += ']';
    return copyString(out);
}

void devsim_trace_clear(void)
{
    auto lock = lockSim();
    sim().trace.clear();
}

int devsim_cell(const char *port, const char *address, int *value)
{
    auto lock = lockSim();
    Port *p = findPort(port);
    if (!p)
        return -1;
    // Returns 1 when the cell exists, 0 when it was never written and -1 on error; value is
    // written only when it is found and non-null.
    if (!p->spec.device)
        return failed(std::string("no device on ") + port);
    auto it = p->spec.device->cells.find(address ? address : "");
    if (it == p->spec.device->cells.end())
        return 0;
    if (value)
        *value = it->second;
    return 1;
}

int devsim_set_cell(const char *port, const char *address, int value)
{
    auto lock = lockSim();
    Port *p = findPort(port);
    if (!p)
        return -1;
    // A null address is also refused with -1.
    if (!p->spec.device || !address)
        return failed(std::string("no device on ") + port);
    p->spec.device->cells[address] = value;
    return 0;
}

char *devsim_file(const char *port, const char *remote_path, size_t *size)
{
    auto lock = lockSim();
    Port *p = findPort(port);
    // For a port without a device this returns null without setting a message; messages are
    // recorded only for an unknown port or a missing file.
    if (!p || !p->spec.device)
        return nullptr;
    auto it = p->spec.device->files.find(remote_path ? remote_path : "");
    if (it == p->spec.device->files.end()) {
        failed(std::string("no file ") + (remote_path ? remote_path : "(null)"));
        return nullptr;
    }
    if (size)
        *size = it->second.size();
    return copyString(it->second);
}

int devsim_set_failure(const char *port, const char *json)
{
    return replaceObject(port, json, [](Port &p, const QJsonValue &value, std::string *error) {
        if (!parseFailure(value, &p.spec.failure, error))
            return false;
        // Clearing opensFailed makes the new failure settings count failed opens from zero.
        p.opensFailed = 0;
        sim().changed.notify_all();
        return true;
    });
}

int devsim_set_device(const char *port, const char *json)
{
    return replaceObject(port, json, [](Port &p, const QJsonValue &value, std::string *error) {
        if (!parseDevice(value, &p.spec.device, error))
            return false;
        // Any upload in progress is dropped together with the device it belonged to.
        p.upload = Upload{};
        return true;
    });
}

int devsim_add_script(const char *port, const char *json)
{
    return replaceObject(port, json, [](Port &p, const QJsonValue &value, std::string *error) {
        Script script;
        if (!parseScript(value, &script, error))
            return false;
        // Scripts accumulate: each call appends one and keeps the earlier ones.
        p.spec.failure.scripts.push_back(script);
        return true;
    });
}

char *devsim_scripts_json(const char *port)
{
    auto lock = lockSim();
    Port *p = findPort(port);
    if (!p)
        return nullptr;
    QJsonArray list;
    for (const Script &s : p->spec.failure.scripts) {
        QJsonObject o;
        // Indexed by the numeric value of Script::kind, so this order must follow that enum.
        static const char *kKinds[] = {"reply", "open", "write"};
        o.insert(QStringLiteral("kind"), QLatin1String(kKinds[int(s.kind)]));
        o.insert(QStringLiteral("command"), QString::fromStdString(s.command));
        o.insert(QStringLiteral("times"), s.times);
        o.insert(QStringLiteral("armed"), s.armed);
        list.append(o);
    }
    return copyString(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString());
}

int devsim_push_reply(const char *port, const char *text)
{
    auto lock = lockSim();
    Port *p = findPort(port);
    if (!p)
        return -1;
    const std::string bytes(text ? text : "");
    if (p->isOpen()) {
        // A pushed reply is due no earlier than the last scheduled one, so it arrives after
        // replies already queued. While the port is closed, the bytes are collected in
        // pushedWhileClosed instead.
        p->pending.push_back({std::max(nowMs(), p->lastDue), bytes});
        sim().changed.notify_all();
    } else {
        p->pushedWhileClosed += bytes;
    }
    return 0;
}

char *devsim_state_json(const char *port)
{
    auto lock = lockSim();
    Port *p = findPort(port);
    if (!p)
        return nullptr;
    // settle is called first so the snapshot reflects the port as of now.
    p->settle(nowMs());
    QJsonObject o;
    o.insert(QStringLiteral("name"), QString::fromStdString(p->spec.facts.name));
    o.insert(QStringLiteral("open"), p->isOpen());
    o.insert(QStringLiteral("mode"), p->mode);
    QJsonObject settings;
    settings.insert(QStringLiteral("baud"), p->settings.baudrate);
    settings.insert(QStringLiteral("bits"), p->settings.bits);
    settings.insert(QStringLiteral("parity"), p->settings.parity);
    settings.insert(QStringLiteral("stopbits"), p->settings.stopbits);
    settings.insert(QStringLiteral("rts"), p->settings.rts);
    settings.insert(QStringLiteral("dtr"), p->settings.dtr);
    o.insert(QStringLiteral("settings"), settings);
    o.insert(QStringLiteral("input"), latin1(p->input));
    o.insert(QStringLiteral("device"), p->spec.device.has_value());
    if (p->spec.device) {
        const Device &d = *p->spec.device;
        o.insert(QStringLiteral("channel"), d.channel);
        QJsonObject cells, files;
        for (const auto &[address, value] : d.cells)
            cells.insert(QString::fromStdString(address), value);
        for (const auto &[path, content] : d.files)
            files.insert(QString::fromStdString(path), latin1(content));
        o.insert(QStringLiteral("cells"), cells);
        o.insert(QStringLiteral("files"), files);
        // The two-bank counters are reported only for models that have a two-bank state.
        if (d.twoBank) {
            o.insert(QStringLiteral("completes"), d.twoBank->completes);
            o.insert(QStringLiteral("prepares"), d.twoBank->prepares);
        }
    }
    return copyString(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString());
}

void devsim_free(void *p)
{
    std::free(p);
}

} // extern "C"
