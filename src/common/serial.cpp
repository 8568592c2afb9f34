/*
 * Wraps libserialport, reached through serialPortLib(), for the rest of the program. Errors become
 * SerialException, a PortHandle shares one sp_port among its copies, and line settings follow the
 * USB product name. PortReader runs a worker thread that reads the port and posts each block, one
 * at a time, to the loop's thread. There each block goes to a sink or to a queue drained by
 * next(). PortLock queues coroutines per port name so one holder uses a name at a time, and
 * listPorts copies the library's port list into PortInfo values.
 */
#include "common/serial.h"

#include "common/async.h"

#include "common/waker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <qcoro/qcorotimer.h>
#include <thread>
#include <variant>

// ---------------------------------------------------------------- errors

SerialException::SerialException(int code, QString message, QString where)
    : m_code(code), m_message(std::move(message)), m_where(std::move(where))
{
    // m_what keeps the whole text, description and location, as UTF-8 bytes owned by the exception
    // itself.
    m_what = stackTrace().toUtf8();
}

// Reads the library's last error code and message. The message is copied and then released with
// the library's own free call. Without the library, the code is 0.
SerialException SerialException::fromLastError(const QString &where)
{
    const SerialPortLib *sp = serialPortLib();
    if (!sp)
        return SerialException(0, QStringLiteral("libserialport not loaded"), where);
    const int code = sp->sp_last_error_code();
    QString message;
    if (char *m = sp->sp_last_error_message()) {
        message = QString::fromLocal8Bit(m).trimmed();
        sp->sp_free_error_message(m);
    }
    return SerialException(code, message, where);
}

QString SerialException::description() const
{
    // For instance, message "Permission denied" with code 13 gives "SerialPortError: Permission
    // denied, errno = 13".
    return QStringLiteral("SerialPortError: %1, errno = %2").arg(m_message).arg(m_code);
}

QString SerialException::stackTrace() const
{
    return description() + QStringLiteral(" at ") + m_where;
}

// Throws only for a negative return that the library backs with a nonzero last error code. Any
// other value, a negative one included, goes back to the caller, which is why the USB queries
// still test for below zero.
int spCheck(int ret, const char *where)
{
    if (ret < 0) {
        const SerialPortLib *sp = serialPortLib();
        if (sp && sp->sp_last_error_code() != 0)
            throw SerialException::fromLastError(QString::fromLatin1(where));
    }
    return ret;
}

namespace {
// A checked call: errno is cleared first so that only this call's error counts.
template <typename F>
int spCall(const char *where, F &&f)
{
    errno = 0;
    return spCheck(int(f()), where);
}

const SerialPortLib &lib()
{
    // Only reached through a valid handle, which exists only with the library.
    return *serialPortLib();
}
} // namespace

// Null gives nothing. Text that is valid UTF-8 is decoded as such; otherwise every byte is read as
// Latin-1, so a lone byte 0xE9 becomes "é" and no input fails. The decoder is stateless, so
// nothing carries over between calls.
std::optional<QString> spText(const char *text)
{
    if (!text)
        return std::nullopt;
    const QByteArray bytes(text);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return decoded;
}

// ---------------------------------------------------------------- handle

PortHandle::Record::~Record()
{
    // A handle whose name lookup failed holds no port and has nothing to release.
    if (!port)
        return;
    int fd = -1;
    // sp_close is called only when the library reports a descriptor above 0. sp_free_port runs
    // either way.
    if (lib().sp_get_port_handle(port, &fd) == SP_OK && fd > 0)
        lib().sp_close(port);
    lib().sp_free_port(port);
}

// All copies of a handle share this Record, so the port is closed and freed once, when the last
// copy goes. When the library is missing or knows no port by this name, port stays null.
PortHandle::PortHandle(const QString &name) : d(std::make_shared<Record>())
{
    d->name = name;
    if (const SerialPortLib *sp = serialPortLib()) {
        sp_port *port = nullptr;
        if (sp->sp_get_port_by_name(name.toUtf8().constData(), &port) == SP_OK)
            d->port = port;
    }
}

const QString &PortHandle::name() const
{
    // A handle without a Record gets a reference to this static empty string, which outlives any
    // caller.
    static const QString none;
    return d ? d->name : none;
}

QString PortHandle::toString() const
{
    return QStringLiteral("SerialPort(%1)").arg(name());
}

void PortHandle::open(Mode mode) const
{
    if (valid())
        lib().sp_open(d->port, sp_mode(mode));
}

// Unlike the Record's destructor, this only closes; the sp_port stays allocated for a later open.
void PortHandle::close() const
{
    if (!valid())
        return;
    int fd = -1;
    if (lib().sp_get_port_handle(d->port, &fd) == SP_OK && fd > 0)
        lib().sp_close(d->port);
}

bool PortHandle::isOpen() const
{
    if (!valid())
        return false;
    int fd = -1;
    // A failure with errno set throws. Otherwise fd keeps its -1 and the port counts as closed.
    spCall("sp_get_port_handle", [&] { return lib().sp_get_port_handle(d->port, &fd); });
    return fd > 0;
}

std::optional<QString> PortHandle::description() const
{
    return valid() ? spText(lib().sp_get_port_description(d->port)) : std::nullopt;
}

int PortHandle::transport() const
{
    // With no port, the transport reported is SP_TRANSPORT_NATIVE.
    return valid() ? int(lib().sp_get_port_transport(d->port)) : int(SP_TRANSPORT_NATIVE);
}

std::optional<std::pair<int, int>> PortHandle::usbBusAddress() const
{
    if (!valid())
        return std::nullopt;
    int bus = 0, address = 0;
    // A negative return that does not throw gives nothing.
    if (spCall("sp_get_port_usb_bus_address",
               [&] { return lib().sp_get_port_usb_bus_address(d->port, &bus, &address); }) < 0)
        return std::nullopt;
    return std::pair{bus, address};
}

std::optional<std::pair<int, int>> PortHandle::usbVidPid() const
{
    if (!valid())
        return std::nullopt;
    int vid = 0, pid = 0;
    if (spCall("sp_get_port_usb_vid_pid", [&] { return lib().sp_get_port_usb_vid_pid(d->port, &vid, &pid); }) < 0)
        return std::nullopt;
    return std::pair{vid, pid};
}

std::optional<QString> PortHandle::usbManufacturer() const
{
    return valid() ? spText(lib().sp_get_port_usb_manufacturer(d->port)) : std::nullopt;
}

std::optional<QString> PortHandle::usbProduct() const
{
    return valid() ? spText(lib().sp_get_port_usb_product(d->port)) : std::nullopt;
}

std::optional<QString> PortHandle::usbSerial() const
{
    return valid() ? spText(lib().sp_get_port_usb_serial(d->port)) : std::nullopt;
}

std::optional<QString> PortHandle::bluetoothAddress() const
{
    return valid() ? spText(lib().sp_get_port_bluetooth_address(d->port)) : std::nullopt;
}

// ---------------------------------------------------------------- line settings

LineSettings lineSettingsFor(const std::optional<QString> &usbProduct)
{
    // A product name matching one of these exactly gets 115200 baud with RTS raised; any other
    // name, or none, gets 9600 without RTS. For example, "Pico2" gives {115200, true} and "Pico"
    // gives {9600, false}.
    static const QStringList fast{QStringLiteral("UNO R4 Minima"), QStringLiteral("Tavrik-Device(R4)"),
                                  QStringLiteral("Pico2")};
    if (usbProduct && fast.contains(*usbProduct))
        return {115200, true};
    return {9600, false};
}

LineSettings applyLineSettings(const PortHandle &port)
{
    // The settings are worked out even for an invalid handle, where usbProduct() gives nothing and
    // so 9600. They are then returned without touching a port.
    const LineSettings settings = lineSettingsFor(port.usbProduct());
    if (!port.valid())
        return settings;
    const SerialPortLib &sp = lib();
    sp_port_config *config = nullptr;
    spCall("sp_new_config", [&] { return sp.sp_new_config(&config); });
    // Frees the configuration on every way out, including a throw from any spCall below. A null
    // config is skipped.
    struct Free {
        const SerialPortLib &sp;
        sp_port_config *c;
        ~Free() { if (c) sp.sp_free_config(c); }
    } freeConfig{sp, config};
    sp_port *p = port.raw();
    // The port's current configuration is read first, so everything not set below keeps the port's
    // own value, including RTS when it is not asked for.
    spCall("sp_get_config", [&] { return sp.sp_get_config(p, config); });
    spCall("sp_set_config_baudrate", [&] { return sp.sp_set_config_baudrate(config, settings.baudRate); });
    spCall("sp_set_config_bits", [&] { return sp.sp_set_config_bits(config, 8); });
    spCall("sp_set_config_parity", [&] { return sp.sp_set_config_parity(config, SP_PARITY_NONE); });
    spCall("sp_set_config_stopbits", [&] { return sp.sp_set_config_stopbits(config, 1); });
    // DTR is raised on every port, with 8N1 at the chosen baud; only RTS depends on the product.
    spCall("sp_set_config_dtr", [&] { return sp.sp_set_config_dtr(config, SP_DTR_ON); });
    if (settings.rts)
        spCall("sp_set_config_rts", [&] { return sp.sp_set_config_rts(config, SP_RTS_ON); });
    // Nothing reaches the port until this call, so an exception before it leaves the port as it
    // was.
    spCall("sp_set_config", [&] { return sp.sp_set_config(p, config); });
    return settings;
}

// ---------------------------------------------------------------- writing

QCoro::Task<bool> writeAll(PortHandle port, QByteArray bytes, int limitMs)
{
    // Port and bytes are taken by value, so they stay alive in the frame across the awaits below.
    if (!port.valid())
        co_return false;
    // The deadline is checked only after a partial write, so at least one write is always tried. A
    // negative limit gives a deadline that never expires.
    const QDeadlineTimer deadline(limitMs);
    qsizetype done = 0;
    while (true) {
        const int n = spCall("sp_nonblocking_write", [&] {
            return lib().sp_nonblocking_write(port.raw(), bytes.constData() + done, size_t(bytes.size() - done));
        });
        // A negative return that was not turned into an exception ends the write as failed.
        if (n < 0)
            co_return false;
        // Example: for 100 bytes, a first write of 64 leaves done at 64 and the loop sleeps 1 ms.
        // A second write of 36 then reaches 100 and returns true.
        done += n;
        if (done >= bytes.size())
            co_return true;
        if (deadline.hasExpired())
            co_return false;
        // The output buffer is full: let the loop run while it drains.
        QTimer t;
        t.setSingleShot(true);
        t.start(1);
        co_await t;
    }
}

// ---------------------------------------------------------------- reader

namespace {
// The worker waits until its listening time is over, in slices of at most
// this long so that a stop takes effect soon; a block that arrives still
// wakes it straight away.
constexpr int kWaitSliceMs = 50;

// Marks that more than bounds.total bytes arrived. It only sets the overflowed flag and never
// enters the queue.
struct Overflow {};
using Item = std::variant<QByteArray, SerialException, Overflow>;
} // namespace

// State shared by the reader and its worker thread. The worker reads the settings fixed by start
// (port, waitMs, bounds, firstBlockOnly, listenScale), stopRequested, and the flow handshake under
// flowMutex. Every other field changes only on the loop's thread, in deliver, stopWorker or
// PortReader's methods.
struct PortReader::Core {
    PortHandle port;
    // Listening time in milliseconds, multiplied by listenScale when the worker starts.
    int waitMs;
    ReaderBounds bounds;
    std::thread worker;
    // Set from the loop's thread and read by the worker at least once per slice.
    std::atomic<bool> stopRequested{false};
    bool started = false;
    bool firstBlockOnly = false;
    double listenScale = 1; // the pauses' scale, read on the loop's thread
    bool stopped = false;
    bool ended = false; // the worker has finished (after an error) or was stopped
    bool exited = false; // the worker's thread has returned
    bool overflowed = false;
    // Items for next() when no block sink is set; Overflow never lands here.
    std::deque<Item> queue;
    std::optional<SerialException> failure;
    std::function<void(const QByteArray &)> sinkBlock;
    std::function<void(const SerialException &)> sinkError;
    // Wakes next() on every delivery; also the context of the worker's posts.
    tavrik::Waker wake;
    // One block at a time is on its way to the loop: the worker takes the
    // next only once the loop has had the last, so a flood never piles up
    // as a run of blocks handled in one go.
    std::mutex flowMutex;
    std::condition_variable flow;
    bool inFlight = false;
    bool abandon = false; // stop() joins: the worker takes nothing more

    Core(PortHandle p, int w, ReaderBounds b) : port(std::move(p)), waitMs(w), bounds(b) {}

    // Queued onto wake's thread, so deliver always runs on the loop's thread, in the order posted.
    void post(Item item, bool last)
    {
        QMetaObject::invokeMethod(
            &wake, [this, item = std::move(item), last]() mutable { deliver(std::move(item), last); },
            Qt::QueuedConnection);
    }

    // False when the reader is being stopped meanwhile.
    bool handOver(QByteArray block, bool last)
    {
        {
            std::unique_lock lock(flowMutex);
            flow.wait(lock, [this] { return !inFlight || abandon; });
            if (abandon)
                return false;
            inFlight = true;
        }
        post(std::move(block), last);
        return true;
    }

    void deliver(Item item, bool last)
    {
        // Only a block was counted in flight, so only a block frees the worker for the next;
        // errors and overflow pass without it. This runs even after a stop, so a waiting worker is
        // never left blocked.
        if (std::holds_alternative<QByteArray>(item)) {
            {
                const std::lock_guard lock(flowMutex);
                inFlight = false;
            }
            flow.notify_all();
        }
        // After stopWorker, late arrivals are dropped, so nothing reaches a sink or the queue once
        // stop has returned.
        if (stopped)
            return;
        // The last error is kept for error() whether or not a sink is set.
        if (auto *e = std::get_if<SerialException>(&item))
            failure = *e;
        if (std::holds_alternative<Overflow>(item))
            overflowed = true;
        if (last)
            ended = true;
        // With a block sink set, blocks go to it and errors go to the error sink if there is one,
        // otherwise they are only kept in failure. Without a block sink, blocks and errors are
        // queued for next().
        if (sinkBlock) {
            if (auto *b = std::get_if<QByteArray>(&item))
                sinkBlock(*b);
            else if (auto *e = std::get_if<SerialException>(&item); e && sinkError)
                sinkError(*e);
        } else if (!std::holds_alternative<Overflow>(item)) {
            queue.push_back(std::move(item));
        }
        // Wakes whatever sleeps on wake (next, listenFor, finish) to look again.
        wake.notify();
    }

    // The exited note is posted after every item the loop posted, so when finish sees it, all
    // earlier deliveries have run.
    void run()
    {
        loop();
        QMetaObject::invokeMethod(
            &wake, [this] { exited = true; wake.notify(); }, Qt::QueuedConnection);
    }

    void loop()
    {
        const SerialPortLib &sp = lib();
        sp_port *p = port.raw();
        sp_event_set *events = nullptr;
        // listenScale is copied once here. start set it before creating the thread, so this read
        // comes after that write.
        const double scale = listenScale;
        // Any setup or read failure posts the library's error as the last item, which ends the
        // reader.
        auto fail = [&](const char *where) {
            post(SerialException::fromLastError(QString::fromLatin1(where)), true);
        };
        if (sp.sp_new_event_set(&events) != SP_OK) {
            fail("sp_new_event_set");
            return;
        }
        if (sp.sp_add_port_events(events, p, sp_event(SP_EVENT_RX_READY | SP_EVENT_ERROR)) != SP_OK) {
            fail("sp_add_port_events");
            sp.sp_free_event_set(events);
            return;
        }
        QByteArray buffer;
        qsizetype collected = 0;
        // Once stopping: what was waiting then and is still to be taken.
        std::optional<qsizetype> toDrain;
        // Example: waitMs 2000 with scale 1.5 gives a deadline 3000 ms ahead. A negative product
        // is clamped to 0.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, int(waitMs * scale)));
        // A stop still takes what has already arrived: on a busy machine the
        // worker may start late, and the bytes of its listening time must not
        // be left unread. What arrives after the stop is left.
        while (true) {
            bool stopping = stopRequested.load();
            if (!stopping) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now()).count();
                // Each wait lasts at most 50 ms, and is shorter only for the last stretch before
                // the deadline. Once past it, the slice is a full 50 ms again, since passing the
                // deadline alone does not leave the loop. The loop ends on a stop, a failure, an
                // overflow, an abandoned hand-over, or the first block when firstBlockOnly is set.
                const int slice = left > 0 ? int(std::min<long long>(left, kWaitSliceMs)) : kWaitSliceMs;
                if (sp.sp_wait(events, unsigned(slice)) < 0) {
                    fail("sp_wait");
                    break;
                }
                // Read again after the wait, so a stop that came during it is drained on this same
                // pass.
                stopping = stopRequested.load();
            }
            const int waiting = sp.sp_input_waiting(p);
            if (waiting < 0) {
                fail("sp_input_waiting");
                break;
            }
            // The amount waiting at the first stopping pass is all that will be taken; later
            // arrivals stay unread.
            if (stopping && !toDrain)
                toDrain = waiting;
            qsizetype take = stopping ? std::min<qsizetype>(waiting, *toDrain) : waiting;
            if (bounds.block > 0)
                take = std::min(take, bounds.block);
            // One byte beyond total is allowed so that an overflow can be seen. Example: total 10
            // and collected 8 allow 3 bytes; if 3 arrive, collected becomes 11 and the reader ends
            // with Overflow.
            if (bounds.total > 0)
                take = std::min(take, bounds.total - collected + 1);
            int got = 0;
            if (take > 0) {
                buffer.resize(take);
                got = sp.sp_nonblocking_read(p, buffer.data(), size_t(take));
                if (got < 0) {
                    fail("sp_nonblocking_read");
                    break;
                }
                collected += got;
                if (toDrain)
                    *toDrain -= got;
            }
            // The overflowing read is posted as Overflow only. None of its bytes is handed over,
            // not even those within total.
            if (bounds.total > 0 && collected > bounds.total) {
                post(Overflow{}, true);
                break;
            }
            if (got > 0) {
                // Only the bytes actually read are copied out. With firstBlockOnly, the block is
                // marked last and the loop ends after it.
                if (!handOver(buffer.left(got), firstBlockOnly) || firstBlockOnly)
                    break;
            }
            // Stopping ends once a pass reads nothing or the bytes counted at the stop have all
            // been taken.
            if (stopping && (got == 0 || *toDrain <= 0))
                break;
        }
        sp.sp_free_event_set(events);
    }

    // Runs on the loop's thread. Setting abandon under the mutex and notifying releases a worker
    // waiting in handOver before the join. After the join, stopped and ended are set and any
    // queued items are cleared. A second call only sets the same flags again.
    void stopWorker()
    {
        stopRequested = true;
        {
            const std::lock_guard lock(flowMutex);
            abandon = true;
        }
        flow.notify_all();
        if (worker.joinable())
            worker.join();
        stopped = true;
        ended = true;
        queue.clear();
        wake.notify();
    }
};

PortReader::PortReader(PortHandle port, int waitMs, ReaderBounds bounds)
    : d(std::make_unique<Core>(std::move(port), waitMs, bounds))
{
}

// The destructor stops and joins, so the worker never outlives the Core it points to.
PortReader::~PortReader() { stop(); }

void PortReader::start(bool afterFirstBlock)
{
    // A second call does nothing, even after a stop.
    if (d->started)
        return;
    d->started = true;
    d->firstBlockOnly = afterFirstBlock;
    d->listenScale = tavrik::delayScale();
    // An invalid port ends the reader at once: running() is false, next() gives nothing, and no
    // thread is made.
    if (!d->port.valid()) {
        d->ended = true;
        return;
    }
    // The worker holds a raw Core pointer; stop, which the destructor also runs, joins before the
    // Core goes.
    d->worker = std::thread([core = d.get()] { core->run(); });
}

void PortReader::stop() { d->stopWorker(); }

QCoro::Task<> PortReader::finish()
{
    Core *core = d.get();
    // Only asks for a stop here, so the worker can still drain what had already arrived.
    core->stopRequested = true;
    // What the worker takes while it stops still reaches the consumer; after
    // the join nothing more does.
    while (core->worker.joinable() && !core->exited)
        co_await core->wake.sleep(100);
    // stopWorker clears the queue, so with no block sink set, blocks not taken by next() before
    // this point are dropped.
    core->stopWorker();
}

QCoro::Task<> PortReader::listenFor(int ms)
{
    Core *core = d.get();
    // Example: 500 ms with a delay scale of 2 waits 1000 ms. Each delivery wakes the loop, so an
    // overflow ends the wait early.
    const QDeadlineTimer deadline(std::max(0, int(std::lround(ms * tavrik::delayScale()))), Qt::PreciseTimer);
    while (!core->overflowed && !deadline.hasExpired())
        co_await core->wake.sleep(int(std::max<qint64>(1, deadline.remainingTime())));
}

// False before start and once the reader has ended, whether by error, first block, overflow or
// stop.
bool PortReader::running() const { return d->started && !d->ended; }

std::optional<SerialException> PortReader::error() const { return d->failure; }

bool PortReader::overflowed() const { return d->overflowed; }

// Items delivered after this call go to the sinks instead of the queue. Items already queued stay
// for next().
void PortReader::setSink(std::function<void(const QByteArray &)> onBlock,
                         std::function<void(const SerialException &)> onError)
{
    d->sinkBlock = std::move(onBlock);
    d->sinkError = std::move(onError);
}

QCoro::Task<std::optional<QByteArray>> PortReader::next(int timeoutMs)
{
    // Items queued before the end are still handed out after it. A negative timeout never expires.
    // The sleep is at least 1 ms, so a nearly spent deadline still yields to the loop.
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    Core *core = d.get();
    while (true) {
        if (!core->queue.empty()) {
            auto item = std::move(core->queue.front());
            core->queue.pop_front();
            // A worker error is rethrown here, on the loop's thread, in its place among the
            // blocks.
            if (auto *e = std::get_if<SerialException>(&item))
                throw *e;
            co_return std::get<QByteArray>(std::move(item));
        }
        if (core->ended || deadline.hasExpired())
            co_return std::nullopt;
        co_await core->wake.sleep(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

// ---------------------------------------------------------------- lock

namespace {
// A port name is locked exactly while it has an entry in the table, and waiters are resumed first
// in, first out. The table has no mutex, so it is used from one thread only.
struct LockState {
    std::deque<std::coroutine_handle<>> waiters;
};
QHash<QString, LockState> &locks()
{
    static QHash<QString, LockState> table;
    return table;
}
} // namespace

struct PortLockAwaiter {
    QString name;
    // A free name is taken at once, without suspending, by creating its entry.
    bool await_ready()
    {
        if (locks().contains(name))
            return false;
        locks().insert(name, LockState{});
        return true;
    }
    // Otherwise the coroutine waits in line. release hands the name over without removing the
    // entry.
    void await_suspend(std::coroutine_handle<> h) { locks()[name].waiters.push_back(h); }
    void await_resume() {}
};

QCoro::Task<PortLock> PortLock::acquire(QString portName)
{
    // A named awaiter: g++ 12 destroys a braced temporary inside a
    // co_await expression twice.
    PortLockAwaiter turn{portName};
    // On resuming, whether at once or from release, the caller owns the name; the entry stays in
    // the table throughout.
    co_await turn;
    PortLock lock(portName);
    lock.m_held = true;
    co_return lock;
}

// The source is left not holding, so its destructor releases nothing.
PortLock::PortLock(PortLock &&other) noexcept : m_name(std::move(other.m_name)), m_held(other.m_held)
{
    other.m_held = false;
}

PortLock &PortLock::operator=(PortLock &&other) noexcept
{
    if (this != &other) {
        // Any name this lock holds is released before it takes over the other's.
        release();
        m_name = std::move(other.m_name);
        m_held = other.m_held;
        other.m_held = false;
    }
    return *this;
}

PortLock::~PortLock() { release(); }

// True while the name is held or handed on to a waiter. False only once the last holder has
// released it with nobody waiting.
bool PortLock::busy(const QString &portName) { return locks().contains(portName); }

void PortLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    // A missing entry means there is nothing to release.
    auto it = locks().find(m_name);
    if (it == locks().end())
        return;
    if (it->waiters.empty()) {
        locks().erase(it);
        return;
    }
    // The port passes straight to the next in line; it resumes on the loop,
    // not inside the releasing exchange.
    std::coroutine_handle<> next = it->waiters.front();
    it->waiters.pop_front();
    // Resuming through a queued call on the application object runs the next holder after the
    // releasing code has returned. Until then the entry remains, so busy() stays true and a new
    // acquire queues behind it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- listing

std::vector<PortInfo> listPorts()
{
    std::vector<PortInfo> result;
    const SerialPortLib *sp = serialPortLib();
    if (!sp)
        return result;
    sp_port **list = nullptr;
    // A listing failure with errno set throws. Otherwise list stays null and the result is empty.
    spCall("sp_list_ports", [&] { return sp->sp_list_ports(&list); });
    if (!list)
        return result;
    for (sp_port **it = list; *it; ++it) {
        sp_port *p = *it;
        PortInfo info;
        // A port with no name gets an empty string, and the optional fields stay empty when the
        // library gives null.
        info.name = spText(sp->sp_get_port_name(p)).value_or(QString());
        info.description = spText(sp->sp_get_port_description(p));
        info.usbManufacturer = spText(sp->sp_get_port_usb_manufacturer(p));
        info.usbProduct = spText(sp->sp_get_port_usb_product(p));
        info.usbSerial = spText(sp->sp_get_port_usb_serial(p));
        info.transport = int(sp->sp_get_port_transport(p));
        info.bluetoothAddress = spText(sp->sp_get_port_bluetooth_address(p));
        int a = 0, b = 0;
        // Bus, address, vendor and product are filled only when the library answers SP_OK;
        // otherwise PortInfo's defaults stay.
        if (sp->sp_get_port_usb_bus_address(p, &a, &b) == SP_OK) {
            info.usbBus = a;
            info.usbAddress = b;
        }
        if (sp->sp_get_port_usb_vid_pid(p, &a, &b) == SP_OK) {
            info.vendorId = a;
            info.productId = b;
        }
        result.push_back(std::move(info));
    }
    // The list and every sp_port in it are freed together by the library, so no handle outlives
    // this call.
    sp->sp_free_port_list(list);
    return result;
}

QStringList distinctPortNames(const std::vector<PortInfo> &listed)
{
    QStringList names;
    for (const PortInfo &info : listed) {
        // Keeps the first of each name in listing order; unnamed ports add a single empty string.
        if (!names.contains(info.name))
            names << info.name;
    }
    return names;
}
