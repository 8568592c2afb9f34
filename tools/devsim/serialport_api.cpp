// The libserialport C interface, answered by the simulated ports.
// Return values and the last error follow the real library on a POSIX system:
// the last error is the calling thread's, like errno, and stays until the next failure.
#include "rules.h"
#include "sim.h"

#include <QJsonArray>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace devsim;

// The functions get C linkage, so code calling the libserialport names links to these definitions.
#define SP_API extern "C"

namespace {

// As a deadline it means no time limit; waitUntil then waits until notified.
constexpr double kForever = std::numeric_limits<double>::infinity();

// Only fail and clearLastError write this, so a successful call leaves the previous code in place.
thread_local int lastCode = 0;

// These cover the codes this file produces. Any other code reads "Unknown error".
const char *errorText(int code)
{
    switch (code) {
    case 0: return "Success";
    case ENOENT: return "No such file or directory";
    case EIO: return "Input/output error";
    case EBADF: return "Bad file descriptor";
    case ENOMEM: return "Cannot allocate memory";
    case EBUSY: return "Device or resource busy";
    case EINVAL: return "Invalid argument";
    default: return "Unknown error";
    }
}

// This returns its result unchanged, so callers can write `return fail(SP_ERR_ARG, EINVAL)`.
sp_return fail(sp_return result, int code)
{
    lastCode = code;
    return result;
}

// The registry maps each id to the one handle made for it, so a pointer counts only if it is the
// object stored under its own id.
bool valid(const sp_port *h)
{
    if (!h)
        return false;
    auto it = sim().handles.find(h->id);
    return it != sim().handles.end() && it->second == h;
}

// The simulated port behind an open handle, or nullptr with the result to give.
Port *openPort(const sp_port *h, sp_return *error)
{
    if (!valid(h)) {
        *error = fail(SP_ERR_ARG, EINVAL);
        return nullptr;
    }
    // The checks run in a fixed order: an unknown handle gives EINVAL, a handle that does not own
    // the open port gives EBADF, and a vanished port gives EIO. A second handle for a port opened
    // by another is therefore EBADF.
    Port *p = h->open ? sim().port(h->facts.name) : nullptr;
    if (!p || p->openBy != h->id) {
        *error = fail(SP_ERR_ARG, EBADF);
        return nullptr;
    }
    if (p->spec.failure.vanish) {
        *error = fail(SP_ERR_FAIL, EIO);
        return nullptr;
    }
    return p;
}

QJsonObject event(const char *kind, const sp_port *h)
{
    QJsonObject e;
    e.insert(QStringLiteral("kind"), QLatin1String(kind));
    // A null handle gets a null port name in the trace.
    e.insert(QStringLiteral("port"), h ? QString::fromStdString(h->facts.name) : QString());
    return e;
}

sp_return recorded(QJsonObject e, sp_return result)
{
    // The result is stored in the trace entry and returned, so callers can write `return
    // recorded(e, ...)`.
    e.insert(QStringLiteral("result"), int(result));
    sim().record(e);
    return result;
}

// untilMs is read as milliseconds since the steady clock's epoch. A wake may come early or
// spuriously, so every caller re-checks in a loop.
void waitUntil(std::unique_lock<std::mutex> &lock, double untilMs)
{
    if (std::isinf(untilMs)) {
        sim().changed.wait(lock);
        return;
    }
    const auto at = std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(untilMs)));
    sim().changed.wait_until(lock, at);
}

double nextDue(const Port &p)
{
    // Waiting until the front pending entry is due lets a reader sleep no longer than needed for
    // the next reply.
    return p.pending.empty() ? kForever : p.pending.front().due;
}

sp_port *newHandle(const Facts &facts)
{
    Sim &s = sim();
    // Each handle takes the next id and is registered, so valid accepts it. It lives until
    // sp_free_port deletes it.
    auto *h = new sp_port{s.nextHandleId++, facts};
    s.handles[h->id] = h;
    return h;
}

sp_return lookup(const char *name, sp_port **out)
{
    if (!out)
        return fail(SP_ERR_ARG, EINVAL);
    *out = nullptr;
    if (!name)
        return fail(SP_ERR_ARG, EINVAL);
    Port *p = sim().port(name);
    if (!p || p->spec.failure.vanish)
        return fail(SP_ERR_ARG, ENOENT);
    *out = newHandle(p->spec.facts);
    return SP_OK;
}

void closeHandle(sp_port *h, Port *p)
{
    h->open = false;
    h->fd = -1;
    // Only the owning handle resets the port's mode and line state. The notify wakes threads in
    // read and sp_wait, so they see the close.
    if (p && p->openBy == h->id) {
        p->openBy = 0;
        p->mode = 0;
        p->dropLineState();
    }
    sim().changed.notify_all();
}

const char *text(const std::optional<std::string> &s)
{
    // A missing fact becomes NULL, as the real getters return.
    return s ? s->c_str() : nullptr;
}

// Config fields, in the order of the trace.
enum Field : unsigned { Baud = 1, Bits = 2, Parity = 4, Stop = 8, Rts = 16, Cts = 32, Dtr = 64, Dsr = 128, XonXoff = 256 };

struct FieldInfo {
    Field field;
    const char *name;
    // The member pointer lets one loop read or write any setting; min and max bound the accepted
    // values.
    int Settings::*member;
    int min, max;
};

const FieldInfo kFields[] = {
    {Baud, "baud", &Settings::baudrate, 1, std::numeric_limits<int>::max()},
    {Bits, "bits", &Settings::bits, 5, 8},
    {Parity, "parity", &Settings::parity, SP_PARITY_NONE, SP_PARITY_SPACE},
    {Stop, "stopbits", &Settings::stopbits, 1, 2},
    {Rts, "rts", &Settings::rts, SP_RTS_OFF, SP_RTS_FLOW_CONTROL},
    {Cts, "cts", &Settings::cts, SP_CTS_IGNORE, SP_CTS_FLOW_CONTROL},
    {Dtr, "dtr", &Settings::dtr, SP_DTR_OFF, SP_DTR_FLOW_CONTROL},
    {Dsr, "dsr", &Settings::dsr, SP_DSR_IGNORE, SP_DSR_FLOW_CONTROL},
    {XonXoff, "xonxoff", &Settings::xonXoff, SP_XONXOFF_DISABLED, SP_XONXOFF_INOUT},
};

Settings unsetSettings()
{
    Settings s;
    for (const FieldInfo &f : kFields)
        s.*f.member = -1;
    return s;
}

// Applies the fields that are not -1 and records what the caller set and the outcome.
sp_return applyConfig(sp_port *h, const Settings &values, unsigned setMask)
{
    QJsonObject e = event("config", h);
    sp_return error;
    Port *p = openPort(h, &error);
    if (!p)
        return recorded(e, error);
    QJsonObject set;
    // Every value is checked before any is stored, so one bad field changes nothing. Example: baud
    // 9600 with bits 9 gives EINVAL and the baud stays as it was.
    for (const FieldInfo &f : kFields) {
        const int v = values.*f.member;
        if (v != -1 && (v < f.min || v > f.max))
            return recorded(e, fail(SP_ERR_ARG, EINVAL));
        if (setMask & f.field)
            set.insert(QLatin1String(f.name), v);
    }
    // Values other than -1 are applied whether or not their mask bit is set; the mask only decides
    // what the trace's "set" lists.
    for (const FieldInfo &f : kFields)
        if (values.*f.member != -1)
            p->settings.*f.member = values.*f.member;
    e.insert(QStringLiteral("set"), set);
    // The trace also holds the full settings after the change.
    for (const FieldInfo &f : kFields)
        e.insert(QLatin1String(f.name), p->settings.*f.member);
    return recorded(e, SP_OK);
}

sp_return setOne(sp_port *port, Field field, int value)
{
    auto lock = lockSim();
    // Only the named field gets a value, and the mask holds just that field's bit.
    Settings values = unsetSettings();
    for (const FieldInfo &f : kFields)
        if (f.field == field)
            values.*f.member = value;
    return applyConfig(port, values, field);
}

sp_return setConfigField(sp_port_config *config, Field field, int value)
{
    if (!config)
        return fail(SP_ERR_ARG, EINVAL);
    // Only the config object changes; the range check waits until sp_set_config.
    for (const FieldInfo &f : kFields)
        if (f.field == field)
            config->values.*f.member = value;
    config->setMask |= field;
    return SP_OK;
}

template <typename T>
sp_return getConfigField(const sp_port_config *config, int Settings::*member, T *out)
{
    if (!config || !out)
        return fail(SP_ERR_ARG, EINVAL);
    *out = T(config->values.*member);
    return SP_OK;
}

// As the real library: the chosen pair of lines does flow control, the other pair stops doing it.
void flowControl(sp_port_config *c, sp_flowcontrol flow)
{
    // The lambda below uses the RTS and CTS constants for DTR and DSR as well, which is correct
    // only while these values are equal.
    static_assert(int(SP_RTS_FLOW_CONTROL) == int(SP_DTR_FLOW_CONTROL) && int(SP_RTS_ON) == int(SP_DTR_ON)
                  && int(SP_CTS_FLOW_CONTROL) == int(SP_DSR_FLOW_CONTROL) && int(SP_CTS_IGNORE) == int(SP_DSR_IGNORE));
    // A chosen pair does flow control on both lines. Otherwise an output doing flow control falls
    // back to ON, other output states are kept, and the input is ignored. Example: XONXOFF with
    // rts FLOW_CONTROL gives rts ON, cts IGNORE and xonxoff INOUT.
    const auto pair = [](bool chosen, int &output, int &input) {
        if (chosen) {
            output = SP_RTS_FLOW_CONTROL;
            input = SP_CTS_FLOW_CONTROL;
        } else {
            if (output == SP_RTS_FLOW_CONTROL)
                output = SP_RTS_ON;
            input = SP_CTS_IGNORE;
        }
    };
    Settings &v = c->values;
    v.xonXoff = flow == SP_FLOWCONTROL_XONXOFF ? SP_XONXOFF_INOUT : SP_XONXOFF_DISABLED;
    pair(flow == SP_FLOWCONTROL_RTSCTS, v.rts, v.cts);
    pair(flow == SP_FLOWCONTROL_DTRDSR, v.dtr, v.dsr);
    // All five fields are marked, so the trace's "set" lists each of them.
    c->setMask |= XonXoff | Rts | Cts | Dtr | Dsr;
}

QJsonObject ioEvent(const char *kind, const sp_port *h, bool blocking, unsigned timeout)
{
    QJsonObject e = event(kind, h);
    if (blocking) {
        e.insert(QStringLiteral("blocking"), true);
        e.insert(QStringLiteral("timeoutMs"), int(timeout));
    }
    return e;
}

sp_return write(sp_port *h, const void *buf, size_t count, bool blocking, unsigned timeout)
{
    auto lock = lockSim();
    QJsonObject e = ioEvent("write", h, blocking, timeout);
    // A null buffer is allowed only with a count of 0, which writes nothing.
    if (!buf && count > 0)
        return recorded(e, fail(SP_ERR_ARG, EINVAL));
    const std::string asked(static_cast<const char *>(buf), buf ? count : 0);
    e.insert(QStringLiteral("text"), latin1(asked));
    sp_return error;
    Port *p = openPort(h, &error);
    if (!p)
        return recorded(e, error);
    // A port that vanished or has no owner has already failed by now. A writeError failure gives
    // EIO before the mode is considered, and a port opened without write access gives EBADF.
    if (!(p->mode & SP_MODE_WRITE) || p->spec.failure.writeError)
        return recorded(e, fail(SP_ERR_FAIL, p->spec.failure.writeError ? EIO : EBADF));
    size_t accepted = count;
    // -1 accepts half: 7 bytes become 3. A positive value caps the write: 5 accepts 5 of 7.
    if (p->spec.failure.shortWrite == -1)
        accepted = count / 2;
    else if (p->spec.failure.shortWrite > 0)
        accepted = std::min(count, size_t(p->spec.failure.shortWrite));
    const std::string bytes = asked.substr(0, accepted);
    if (accepted < count) {
        e.insert(QStringLiteral("text"), latin1(bytes));
        e.insert(QStringLiteral("asked"), int(count));
    }
    // Only the accepted bytes are matched, and a scripted failure delivers nothing to the device.
    if (scriptedWriteFails(*p, bytes))
        return recorded(e, fail(SP_ERR_FAIL, EIO));
    // The write is traced at the moment the device took it, the moment its
    // replies are timed from: a thread held up before the trace must not make
    // a reply look early.
    const double at = nowMs();
    deviceReceive(*p, bytes, at);
    e.insert(QStringLiteral("t"), at);
    sim().changed.notify_all();
    return recorded(e, sp_return(accepted));
}

// Reads what has arrived; blocking reads wait for `count` bytes (or any, when `any`).
sp_return read(sp_port *h, void *buf, size_t count, bool blocking, bool any, unsigned timeout)
{
    auto lock = lockSim();
    QJsonObject e = ioEvent("read", h, blocking, timeout);
    if (!buf && count > 0)
        return recorded(e, fail(SP_ERR_ARG, EINVAL));
    // A timeout of 0 means a blocking read has no time limit.
    const double deadline = timeout ? nowMs() + timeout : kForever;
    sp_return error;
    Port *p;
    for (;;) {
        // The port is looked up again on each pass, because the lock is released while waiting and
        // the port may close or vanish meanwhile.
        p = openPort(h, &error);
        if (!p)
            return recorded(e, error);
        if (!(p->mode & SP_MODE_READ))
            return recorded(e, fail(SP_ERR_FAIL, EBADF));
        const double now = nowMs();
        // The port is brought up to the current time before its input is looked at.
        p->settle(now);
        // Example: with 4 bytes waiting, sp_blocking_read for 10 keeps waiting for 10 bytes or the
        // deadline, while sp_blocking_read_next returns the 4.
        if (!blocking || p->input.size() >= count || (any && !p->input.empty()) || now >= deadline)
            break;
        // The wait ends at the deadline or when the next reply is due, whichever is sooner; writes
        // and closes also wake it by notify.
        waitUntil(lock, std::min(deadline, nextDue(*p)));
    }
    // At the deadline, whatever has arrived is returned, possibly 0 bytes, without an error.
    const size_t n = std::min(count, p->input.size());
    if (n)
        std::memcpy(buf, p->input.data(), n);
    e.insert(QStringLiteral("text"), latin1(p->input.substr(0, n)));
    p->input.erase(0, n);
    return recorded(e, sp_return(n));
}

} // namespace

SP_API sp_return sp_get_port_by_name(const char *portname, sp_port **port_ptr)
{
    auto lock = lockSim();
    return lookup(portname, port_ptr);
}

SP_API void sp_free_port(sp_port *port)
{
    auto lock = lockSim();
    // An unknown handle is ignored without setting an error.
    if (!valid(port))
        return;
    if (port->open) {
        // The real library would leak the open descriptor; say so in the trace.
        QJsonObject e = event("close", port);
        e.insert(QStringLiteral("text"), QStringLiteral("freed while open"));
        // Ownership is released, so the port can be opened again through another handle.
        closeHandle(port, sim().port(port->facts.name));
        recorded(e, SP_OK);
    }
    sim().handles.erase(port->id);
    delete port;
}

SP_API sp_return sp_list_ports(sp_port ***list_ptr)
{
    auto lock = lockSim();
    if (!list_ptr)
        return fail(SP_ERR_ARG, EINVAL);
    std::vector<sp_port *> ports;
    // Handles come in listing order; ports missing from the simulator or marked unlisted are
    // skipped.
    for (const Facts &f : sim().listing) {
        const Port *p = sim().port(f.name);
        if (p && !p->spec.failure.unlisted)
            ports.push_back(newHandle(f));
    }
    // The extra zeroed slot ends the list with NULL; an empty listing gives an array holding just
    // that NULL.
    auto **list = static_cast<sp_port **>(std::calloc(ports.size() + 1, sizeof(sp_port *)));
    std::copy(ports.begin(), ports.end(), list);
    *list_ptr = list;
    return SP_OK;
}

SP_API sp_return sp_copy_port(const sp_port *port, sp_port **copy_ptr)
{
    auto lock = lockSim();
    if (!copy_ptr)
        return fail(SP_ERR_ARG, EINVAL);
    *copy_ptr = nullptr;
    if (!valid(port))
        return fail(SP_ERR_ARG, EINVAL);
    // A copy is a fresh lookup by name, starting closed, and it fails if the port has vanished
    // since.
    return lookup(port->facts.name.c_str(), copy_ptr);
}

SP_API void sp_free_port_list(sp_port **ports)
{
    if (!ports)
        return;
    // Each handle is freed as by sp_free_port, closing any still open, and then the array itself.
    for (sp_port **p = ports; *p; ++p)
        sp_free_port(*p);
    std::free(ports);
}

SP_API sp_return sp_open(sp_port *port, sp_mode flags)
{
    auto lock = lockSim();
    if (!valid(port))
        return fail(SP_ERR_ARG, EINVAL);
    QJsonObject e = event("open", port);
    e.insert(QStringLiteral("mode"), int(flags));
    // Only read, write or both are valid modes.
    if (flags < SP_MODE_READ || flags > SP_MODE_READ_WRITE)
        return recorded(e, fail(SP_ERR_ARG, EINVAL));
    Port *p = sim().port(port->facts.name);
    if (!p || p->spec.failure.vanish)
        return recorded(e, fail(SP_ERR_FAIL, ENOENT));
    // A port admits one open at a time, through any handle.
    if (port->open || p->isOpen())
        return recorded(e, fail(SP_ERR_FAIL, EBUSY));
    Failure &f = p->spec.failure;
    // -1 makes every open fail. Otherwise the count is of failures so far: openFails 2 fails the
    // first two opens and lets the third continue.
    if (f.openFails == -1 || p->opensFailed < f.openFails) {
        ++p->opensFailed;
        return recorded(e, fail(SP_ERR_FAIL, EBUSY));
    }
    if (scriptedOpenFails(*p, int(flags)))
        return recorded(e, fail(SP_ERR_FAIL, EBUSY));
    p->dropLineState();
    p->openBy = port->id;
    p->mode = flags;
    // Text pushed while the port was closed becomes one reply due now, readable straight after the
    // open.
    if (!p->pushedWhileClosed.empty()) {
        p->pending.push_back({nowMs(), p->pushedWhileClosed});
        p->pushedWhileClosed.clear();
    }
    port->open = true;
    // The descriptor is derived from the id: id 5 gives 1005.
    port->fd = int(1000 + port->id % 1000000);
    port->mode = flags;
    ++port->openCount;
    return recorded(e, SP_OK);
}

SP_API sp_return sp_close(sp_port *port)
{
    auto lock = lockSim();
    if (!valid(port))
        return fail(SP_ERR_ARG, EINVAL);
    QJsonObject e = event("close", port);
    // Closing a handle that is not open is EBADF.
    if (!port->open)
        return recorded(e, fail(SP_ERR_ARG, EBADF));
    Port *p = sim().port(port->facts.name);
    const bool owner = p && p->openBy == port->id;
    closeHandle(port, p);
    // Only the owner's close runs the board logic, and only after ownership is released.
    if (owner)
        closedAfterSettings(*p);
    return recorded(e, SP_OK);
}

SP_API char *sp_get_port_name(const sp_port *port)
{
    auto lock = lockSim();
    // The name stays owned by the handle and is valid until sp_free_port.
    return valid(port) ? const_cast<char *>(port->facts.name.c_str()) : nullptr;
}

SP_API char *sp_get_port_description(const sp_port *port)
{
    auto lock = lockSim();
    return valid(port) ? const_cast<char *>(text(port->facts.description)) : nullptr;
}

SP_API sp_transport sp_get_port_transport(const sp_port *port)
{
    auto lock = lockSim();
    return valid(port) ? port->facts.transport : SP_TRANSPORT_NATIVE;
}

// A fact the port does not have is an argument error without a system error, as in the real library.
static sp_return usbPair(const sp_port *port, int Facts::*first, int Facts::*second, int *a, int *b)
{
    auto lock = lockSim();
    // A missing handle or a non-USB port gives SP_ERR_ARG with code 0. factError gives EIO, and a
    // negative fact means unknown, giving SP_ERR_SUPP. Each output pointer may be NULL.
    if (!valid(port) || port->facts.transport != SP_TRANSPORT_USB)
        return fail(SP_ERR_ARG, 0);
    if (const Port *p = sim().port(port->facts.name); p && p->spec.failure.factError)
        return fail(SP_ERR_FAIL, EIO);
    if (port->facts.*first < 0 || port->facts.*second < 0)
        return fail(SP_ERR_SUPP, 0);
    if (a)
        *a = port->facts.*first;
    if (b)
        *b = port->facts.*second;
    return SP_OK;
}

SP_API sp_return sp_get_port_usb_bus_address(const sp_port *port, int *usb_bus, int *usb_address)
{
    return usbPair(port, &Facts::bus, &Facts::address, usb_bus, usb_address);
}

SP_API sp_return sp_get_port_usb_vid_pid(const sp_port *port, int *usb_vid, int *usb_pid)
{
    return usbPair(port, &Facts::vid, &Facts::pid, usb_vid, usb_pid);
}

static char *usbText(const sp_port *port, const std::optional<std::string> Facts::*member)
{
    auto lock = lockSim();
    // NULL for a non-USB port or a missing fact.
    if (!valid(port) || port->facts.transport != SP_TRANSPORT_USB)
        return nullptr;
    return const_cast<char *>(text(port->facts.*member));
}

SP_API char *sp_get_port_usb_manufacturer(const sp_port *port) { return usbText(port, &Facts::manufacturer); }
SP_API char *sp_get_port_usb_product(const sp_port *port) { return usbText(port, &Facts::product); }
SP_API char *sp_get_port_usb_serial(const sp_port *port) { return usbText(port, &Facts::serial); }

SP_API char *sp_get_port_bluetooth_address(const sp_port *port)
{
    auto lock = lockSim();
    if (!valid(port) || port->facts.transport != SP_TRANSPORT_BLUETOOTH)
        return nullptr;
    return const_cast<char *>(text(port->facts.bluetoothAddress));
}

// Writes the descriptor (an int, -1 while closed) into *result_ptr.
SP_API sp_return sp_get_port_handle(const sp_port *port, void *result_ptr)
{
    auto lock = lockSim();
    if (!valid(port) || !result_ptr)
        return fail(SP_ERR_ARG, EINVAL);
    *static_cast<int *>(result_ptr) = port->open ? port->fd : -1;
    return SP_OK;
}

SP_API sp_return sp_new_config(sp_port_config **config_ptr)
{
    if (!config_ptr)
        return fail(SP_ERR_ARG, EINVAL);
    *config_ptr = new sp_port_config{unsetSettings(), 0};
    return SP_OK;
}

SP_API void sp_free_config(sp_port_config *config)
{
    delete config;
}

SP_API sp_return sp_get_config(sp_port *port, sp_port_config *config)
{
    auto lock = lockSim();
    if (!config)
        return fail(SP_ERR_ARG, EINVAL);
    sp_return error;
    Port *p = openPort(port, &error);
    if (!p)
        return error;
    // The mask is cleared, so passing this config straight to sp_set_config reapplies every value
    // while the trace's "set" stays empty.
    config->values = p->settings;
    config->setMask = 0;
    return SP_OK;
}

SP_API sp_return sp_set_config(sp_port *port, const sp_port_config *config)
{
    auto lock = lockSim();
    if (!config)
        return fail(SP_ERR_ARG, EINVAL);
    return applyConfig(port, config->values, config->setMask);
}

// Three functions are made per field. Example: sp_set_bits(port, 7) becomes setOne(port, Bits, 7)
// and changes the open port at once.
#define SP_CONFIG_FIELD(NAME, FIELD, MEMBER, TYPE)                                                     \
    SP_API sp_return sp_set_##NAME(sp_port *port, TYPE value) { return setOne(port, FIELD, int(value)); } \
    SP_API sp_return sp_set_config_##NAME(sp_port_config *config, TYPE value)                          \
    {                                                                                                  \
        return setConfigField(config, FIELD, int(value));                                              \
    }                                                                                                  \
    SP_API sp_return sp_get_config_##NAME(const sp_port_config *config, TYPE *out)                     \
    {                                                                                                  \
        return getConfigField(config, &Settings::MEMBER, out);                                         \
    }

SP_CONFIG_FIELD(baudrate, Baud, baudrate, int)
SP_CONFIG_FIELD(bits, Bits, bits, int)
SP_CONFIG_FIELD(parity, Parity, parity, sp_parity)
SP_CONFIG_FIELD(stopbits, Stop, stopbits, int)
SP_CONFIG_FIELD(rts, Rts, rts, sp_rts)
SP_CONFIG_FIELD(cts, Cts, cts, sp_cts)
SP_CONFIG_FIELD(dtr, Dtr, dtr, sp_dtr)
SP_CONFIG_FIELD(dsr, Dsr, dsr, sp_dsr)
SP_CONFIG_FIELD(xon_xoff, XonXoff, xonXoff, sp_xonxoff)

SP_API sp_return sp_set_config_flowcontrol(sp_port_config *config, sp_flowcontrol flowcontrol)
{
    if (!config || flowcontrol < SP_FLOWCONTROL_NONE || flowcontrol > SP_FLOWCONTROL_DTRDSR)
        return fail(SP_ERR_ARG, EINVAL);
    flowControl(config, flowcontrol);
    return SP_OK;
}

SP_API sp_return sp_set_flowcontrol(sp_port *port, sp_flowcontrol flowcontrol)
{
    auto lock = lockSim();
    sp_return error;
    // The port is checked before the flow value, so a closed port reports its own error first.
    Port *p = openPort(port, &error);
    if (!p)
        return error;
    if (flowcontrol < SP_FLOWCONTROL_NONE || flowcontrol > SP_FLOWCONTROL_DTRDSR)
        return fail(SP_ERR_ARG, EINVAL);
    // The config starts from the port's current settings, so an output that is not doing flow
    // control keeps its state.
    sp_port_config config{p->settings, 0};
    flowControl(&config, flowcontrol);
    return applyConfig(port, config.values, config.setMask);
}

SP_API sp_return sp_blocking_read(sp_port *port, void *buf, size_t count, unsigned int timeout_ms)
{
    return read(port, buf, count, true, false, timeout_ms);
}

SP_API sp_return sp_blocking_read_next(sp_port *port, void *buf, size_t count, unsigned int timeout_ms)
{
    return read(port, buf, count, true, true, timeout_ms);
}

SP_API sp_return sp_nonblocking_read(sp_port *port, void *buf, size_t count)
{
    return read(port, buf, count, false, false, 0);
}

SP_API sp_return sp_blocking_write(sp_port *port, const void *buf, size_t count, unsigned int timeout_ms)
{
    return write(port, buf, count, true, timeout_ms);
}

SP_API sp_return sp_nonblocking_write(sp_port *port, const void *buf, size_t count)
{
    return write(port, buf, count, false, 0);
}

SP_API sp_return sp_input_waiting(sp_port *port)
{
    auto lock = lockSim();
    sp_return error;
    Port *p = openPort(port, &error);
    if (!p)
        return error;
    p->settle(nowMs());
    // The count covers only replies already due; later ones stay pending.
    return sp_return(p->input.size());
}

SP_API sp_return sp_output_waiting(sp_port *port)
{
    auto lock = lockSim();
    sp_return error;
    // Writes are taken at once, so nothing ever waits for output; SP_OK is 0 bytes.
    return openPort(port, &error) ? SP_OK : error;
}

SP_API sp_return sp_flush(sp_port *port, sp_buffer buffers)
{
    auto lock = lockSim();
    sp_return error;
    Port *p = openPort(port, &error);
    if (!p)
        return error;
    // Only input is cleared. Replies due by now are discarded too, while later ones still arrive.
    if (buffers & SP_BUF_INPUT) {
        p->settle(nowMs());
        p->input.clear();
    }
    return SP_OK;
}

SP_API sp_return sp_drain(sp_port *port)
{
    auto lock = lockSim();
    sp_return error;
    // There is never pending output, so draining only checks the port.
    return openPort(port, &error) ? SP_OK : error;
}

// The set keeps handle ids, so a handle freed while someone waits is noticed, not touched.
SP_API sp_return sp_new_event_set(sp_event_set **result_ptr)
{
    if (!result_ptr)
        return fail(SP_ERR_ARG, EINVAL);
    *result_ptr = static_cast<sp_event_set *>(std::calloc(1, sizeof(sp_event_set)));
    return *result_ptr ? SP_OK : fail(SP_ERR_MEM, ENOMEM);
}

SP_API sp_return sp_add_port_events(sp_event_set *event_set, const sp_port *port, sp_event mask)
{
    auto lock = lockSim();
    if (!event_set || !valid(port) || mask > (SP_EVENT_RX_READY | SP_EVENT_TX_READY | SP_EVENT_ERROR))
        return fail(SP_ERR_ARG, EINVAL);
    // A zero mask adds no entry.
    if (!mask)
        return SP_OK;
    // ids and masks are parallel arrays, grown by one per call; adding the same port twice gives
    // two entries.
    const unsigned n = event_set->count + 1;
    auto *ids = static_cast<uint64_t *>(std::realloc(event_set->handles, n * sizeof(uint64_t)));
    if (ids)
        event_set->handles = ids;
    auto *masks = static_cast<sp_event *>(std::realloc(event_set->masks, n * sizeof(sp_event)));
    if (masks)
        event_set->masks = masks;
    if (!ids || !masks)
        return fail(SP_ERR_MEM, ENOMEM);
    ids[n - 1] = port->id;
    masks[n - 1] = mask;
    event_set->count = n;
    return SP_OK;
}

// Returns when input is there, a port of the set closes or fails, or the time is up (0: no limit).
SP_API sp_return sp_wait(sp_event_set *event_set, unsigned int timeout_ms)
{
    auto lock = lockSim();
    if (!event_set)
        return fail(SP_ERR_ARG, EINVAL);
    Sim &s = sim();
    const auto *ids = static_cast<const uint64_t *>(event_set->handles);
    const double start = nowMs();
    const double deadline = timeout_ms ? start + timeout_ms : kForever;
    // Each entry's open count is noted, so a port closed and reopened during the wait still reads
    // as closed. A handle not open at the start reads as closed at once.
    std::vector<uint64_t> openCounts;
    QString name;
    for (unsigned i = 0; i < event_set->count; ++i) {
        auto it = s.handles.find(ids[i]);
        openCounts.push_back(it == s.handles.end() || !it->second->open ? 0 : it->second->openCount);
        // The trace names only the first entry's port.
        if (i == 0 && it != s.handles.end())
            name = QString::fromStdString(it->second->facts.name);
    }
    const char *outcome = nullptr;
    while (!outcome) {
        const double now = nowMs();
        double wake = deadline;
        // Entries are tested in set order and the first outcome wins. TX_READY is always met,
        // since writes never wait.
        for (unsigned i = 0; i < event_set->count && !outcome; ++i) {
            auto it = s.handles.find(ids[i]);
            const sp_port *h = it == s.handles.end() ? nullptr : it->second;
            Port *p = h && h->open && h->openCount == openCounts[i] ? s.port(h->facts.name) : nullptr;
            const int mask = event_set->masks[i];
            if (!p || p->openBy != h->id)
                outcome = "closed";
            else if (p->spec.failure.vanish && (mask & SP_EVENT_ERROR))
                outcome = "error";
            else if (mask & SP_EVENT_TX_READY)
                outcome = "tx";
            else if (mask & SP_EVENT_RX_READY) {
                p->settle(now);
                if (!p->input.empty())
                    outcome = "input";
                wake = std::min(wake, nextDue(*p));
            }
        }
        // Ports are tested before the deadline, so a ready port wins even when time is up.
        if (!outcome && now >= deadline)
            outcome = "timeout";
        if (!outcome)
            waitUntil(lock, wake);
    }
    QJsonObject e;
    e.insert(QStringLiteral("kind"), QStringLiteral("wait"));
    e.insert(QStringLiteral("port"), name);
    e.insert(QStringLiteral("timeoutMs"), int(timeout_ms));
    e.insert(QStringLiteral("waitedMs"), nowMs() - start);
    e.insert(QStringLiteral("outcome"), QLatin1String(outcome));
    // Every outcome, even "closed" or "timeout", returns SP_OK; only the trace tells them apart.
    return recorded(e, SP_OK);
}

SP_API void sp_free_event_set(sp_event_set *event_set)
{
    if (!event_set)
        return;
    std::free(event_set->handles);
    std::free(event_set->masks);
    std::free(event_set);
}

SP_API sp_return sp_get_signals(sp_port *port, sp_signal *signal_mask)
{
    auto lock = lockSim();
    if (!signal_mask)
        return fail(SP_ERR_ARG, EINVAL);
    sp_return error;
    if (!openPort(port, &error))
        return error;
    *signal_mask = sp_signal(SP_SIG_CTS | SP_SIG_DSR);
    return SP_OK;
}

SP_API sp_return sp_start_break(sp_port *port)
{
    auto lock = lockSim();
    sp_return error;
    // No break state is kept; only the port is checked, and sp_end_break does the same.
    return openPort(port, &error) ? SP_OK : error;
}

SP_API sp_return sp_end_break(sp_port *port)
{
    return sp_start_break(port);
}

SP_API int sp_last_error_code(void)
{
    return lastCode;
}

SP_API char *sp_last_error_message(void)
{
    // The text is released with std::free through sp_free_error_message.
    return copyString(errorText(lastCode));
}

SP_API void sp_free_error_message(char *message)
{
    std::free(message);
}

// Debug output is ignored.
SP_API void sp_set_debug_handler(void (*)(const char *format, ...)) {}
SP_API void sp_default_debug_handler(const char *, ...) {}

// The version getters report the constants of the libserialport header in use.
SP_API int sp_get_major_package_version(void) { return SP_PACKAGE_VERSION_MAJOR; }
SP_API int sp_get_minor_package_version(void) { return SP_PACKAGE_VERSION_MINOR; }
SP_API int sp_get_micro_package_version(void) { return SP_PACKAGE_VERSION_MICRO; }
SP_API const char *sp_get_package_version_string(void) { return SP_PACKAGE_VERSION_STRING; }
SP_API int sp_get_current_lib_version(void) { return SP_LIB_VERSION_CURRENT; }
SP_API int sp_get_revision_lib_version(void) { return SP_LIB_VERSION_REVISION; }
SP_API int sp_get_age_lib_version(void) { return SP_LIB_VERSION_AGE; }
SP_API const char *sp_get_lib_version_string(void) { return SP_LIB_VERSION_STRING; }

void devsim::clearLastError()
{
    // Only the calling thread's code is reset.
    lastCode = 0;
}
