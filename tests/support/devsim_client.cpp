/*
 * Loads the simulated device library named by TAVRIK_TEST_DEVSIM with dlopen the first time
 * instance() is called. Each method then looks up a devsim_ C function by name and calls it,
 * turning Qt strings into UTF-8 or local 8-bit bytes and JSON objects into compact text. Text that
 * the library returns on the heap is copied and then handed back to devsim_free. trace() parses
 * the library's JSON event array into Event values, and events() and writes() filter that list. If
 * loading failed, the library-calling methods return false, empty or nullopt, and lastError()
 * reports the load error.
 */
#include "support/devsim_client.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <dlfcn.h>

#include <cstdlib>

namespace devsim {

namespace {

// A field missing from the event reads as -1, matching Event's defaults, so "not recorded" differs
// from zero. Only time and result fall back to 0.
Event toEvent(const QJsonObject &o)
{
    Event e;
    e.raw = o;
    e.time = o.value(QLatin1String("t")).toDouble();
    e.port = o.value(QLatin1String("port")).toString();
    e.kind = o.value(QLatin1String("kind")).toString();
    e.text = o.value(QLatin1String("text")).toString();
    e.result = o.value(QLatin1String("result")).toInt();
    e.mode = o.value(QLatin1String("mode")).toInt(-1);
    e.baud = o.value(QLatin1String("baud")).toInt(-1);
    e.bits = o.value(QLatin1String("bits")).toInt(-1);
    e.parity = o.value(QLatin1String("parity")).toInt(-1);
    e.stopbits = o.value(QLatin1String("stopbits")).toInt(-1);
    e.dtr = o.value(QLatin1String("dtr")).toInt(-1);
    e.rts = o.value(QLatin1String("rts")).toInt(-1);
    e.set = o.value(QLatin1String("set")).toObject();
    e.timeoutMs = o.value(QLatin1String("timeoutMs")).toInt(-1);
    e.waitedMs = o.value(QLatin1String("waitedMs")).toDouble(-1);
    e.outcome = o.value(QLatin1String("outcome")).toString();
    return e;
}

// Single-line JSON text, the form the library's config, script, failure and device calls take.
QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// A function-local static gives one Client per process, built on the first call. Every later call
// shares its handle.
Client &Client::instance()
{
    static Client client;
    return client;
}

Client::Client()
{
    path_ = qEnvironmentVariable("TAVRIK_TEST_DEVSIM");
    // With no path, handle_ stays null, so ok() is false and lastError() returns this text.
    if (path_.isEmpty()) {
        loadError_ = QStringLiteral("TAVRIK_TEST_DEVSIM is not set");
        return;
    }
    // RTLD_NOW resolves every symbol at load time, so an unresolvable library fails here rather
    // than at its first call.
    handle_ = dlopen(path_.toLocal8Bit().constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle_)
        loadError_ = QString::fromLocal8Bit(dlerror());
}

void Client::shareWithProgram() const
{
    // The final 1 overwrites any existing value. This runs whether or not the load succeeded.
    setenv("LIBSERIALPORT_PATH", path_.toLocal8Bit().constData(), 1);
}

void *Client::symbol(const char *name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

QByteArray Client::takeText(char *text) const
{
    // A null result from the library becomes an empty array and nothing is freed.
    if (!text)
        return QByteArray();
    // The bytes are copied up to the terminating NUL before the buffer goes back to the library's
    // own free function.
    QByteArray out(text);
    function<void (*)(void *)>("devsim_free")(text);
    return out;
}

bool Client::reset() const
{
    // The && short-circuits, so no symbol is looked up or called when the library is not loaded. A
    // return of 0 counts as success.
    return ok() && function<int (*)()>("devsim_reset")() == 0;
}

bool Client::loadConfig(const QJsonObject &config) const
{
    return loadConfig(compact(config));
}

bool Client::loadConfig(const QByteArray &json) const
{
    return ok() && function<int (*)(const char *)>("devsim_load_config")(json.constData()) == 0;
}

bool Client::loadConfigFile(const QString &path) const
{
    return ok() && function<int (*)(const char *)>("devsim_load_config_file")(path.toLocal8Bit().constData()) == 0;
}

void Client::setTraceFile(const QString &path) const
{
    if (ok())
        function<void (*)(const char *)>("devsim_set_trace_file")(path.toLocal8Bit().constData());
}

QString Client::lastError() const
{
    if (!ok())
        return loadError_;
    // Once loaded, the error text comes from the library as UTF-8. It is not freed here.
    return QString::fromUtf8(function<const char *(*)()>("devsim_error")());
}

QList<Event> Client::trace() const
{
    QList<Event> events;
    if (!ok())
        return events;
    const QByteArray json = takeText(function<char *(*)()>("devsim_trace_json")());
    // Malformed or non-array JSON parses to an empty array, which yields no events.
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
        events.append(toEvent(v.toObject()));
    return events;
}

QList<Event> Client::events(const QString &port, const QString &kind) const
{
    QList<Event> out;
    // Each call fetches and parses the whole trace again. For example, a kind of "write" on port A
    // keeps only A's write events.
    for (const Event &e : trace())
        if (e.port == port && (kind.isEmpty() || e.kind == kind))
            out.append(e);
    return out;
}

QStringList Client::writes(const QString &port) const
{
    QStringList out;
    for (const Event &e : events(port, QStringLiteral("write")))
        if (e.result >= 0)
            out.append(e.text);
    return out;
}

void Client::clearTrace() const
{
    if (ok())
        function<void (*)()>("devsim_trace_clear")();
}

std::optional<int> Client::cell(const QString &port, const QString &address) const
{
    int value = 0;
    // Only a return of exactly 1 counts as found. Any other value, including 0, gives nullopt and
    // leaves value unread.
    if (!ok()
        || function<int (*)(const char *, const char *, int *)>("devsim_cell")(
               port.toUtf8().constData(), address.toUtf8().constData(), &value) != 1)
        return std::nullopt;
    return value;
}

bool Client::setCell(const QString &port, const QString &address, int value) const
{
    return ok()
        && function<int (*)(const char *, const char *, int)>("devsim_set_cell")(
               port.toUtf8().constData(), address.toUtf8().constData(), value) == 0;
}

std::optional<QByteArray> Client::file(const QString &port, const QString &remotePath) const
{
    if (!ok())
        return std::nullopt;
    size_t size = 0;
    char *data = function<char *(*)(const char *, const char *, size_t *)>("devsim_file")(
        port.toUtf8().constData(), remotePath.toUtf8().constData(), &size);
    if (!data)
        return std::nullopt;
    // The size out-parameter sets the length, so zero bytes inside the file are kept rather than
    // ending the copy.
    QByteArray out(data, qsizetype(size));
    function<void (*)(void *)>("devsim_free")(data);
    return out;
}

bool Client::setFailure(const QString &port, const QJsonObject &failure) const
{
    return ok()
        && function<int (*)(const char *, const char *)>("devsim_set_failure")(
               port.toUtf8().constData(), compact(failure).constData()) == 0;
}

bool Client::addScript(const QString &port, const QJsonObject &script) const
{
    return addScript(port, compact(script));
}

bool Client::addScript(const QString &port, const QByteArray &json) const
{
    return ok()
        && function<int (*)(const char *, const char *)>("devsim_add_script")(port.toUtf8().constData(),
                                                                              json.constData()) == 0;
}

QJsonArray Client::scripts(const QString &port) const
{
    if (!ok())
        return {};
    // An unparsable or non-array reply gives an empty array.
    return QJsonDocument::fromJson(
               takeText(function<char *(*)(const char *)>("devsim_scripts_json")(port.toUtf8().constData())))
        .array();
}

bool Client::setDevice(const QString &port, const QJsonObject &device) const
{
    // An empty object is sent as the JSON literal null rather than "{}".
    const QByteArray json = device.isEmpty() ? QByteArray("null") : compact(device);
    return ok()
        && function<int (*)(const char *, const char *)>("devsim_set_device")(port.toUtf8().constData(),
                                                                               json.constData()) == 0;
}

bool Client::pushReply(const QString &port, const QByteArray &text) const
{
    return ok()
        && function<int (*)(const char *, const char *)>("devsim_push_reply")(port.toUtf8().constData(),
                                                                               text.constData()) == 0;
}

QJsonObject Client::state(const QString &port) const
{
    if (!ok())
        return QJsonObject();
    return QJsonDocument::fromJson(
               takeText(function<char *(*)(const char *)>("devsim_state_json")(port.toUtf8().constData())))
        .object();
}

} // namespace devsim
