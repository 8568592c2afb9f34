#pragma once
// The port layer under the serial command routines: port handles, the
// library's error, line settings, the background reader, the per-port
// exchange lock and the port listing.
#include "common/serialport_lib.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// A libserialport call failed and the library reported a non-zero error code.
class SerialException : public std::exception {
public:
    SerialException(int code, QString message, QString where);
    // From the library's last error on the calling thread.
    static SerialException fromLastError(const QString &where);

    int code() const { return m_code; }
    const QString &message() const { return m_message; }
    const QString &where() const { return m_where; }
    // "SerialPortError: <message>, errno = <code>"
    QString description() const;
    // The description and where it was raised, as the log lines show it.
    QString stackTrace() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_code;
    QString m_message;
    QString m_where;
    QByteArray m_what;
};

// Passes a library return value through; raises SerialException when it is
// negative and the library has an error code for it.
int spCheck(int ret, const char *where);

// Text from the library: UTF-8, or byte for byte when it is not valid UTF-8.
std::optional<QString> spText(const char *text);

// A port record made from a port name. Copies share the record; the port is
// closed and the record freed when the last copy goes.
class PortHandle {
public:
    enum class Mode { Read = SP_MODE_READ, Write = SP_MODE_WRITE, ReadWrite = SP_MODE_READ_WRITE };

    PortHandle() = default;
    // Invalid (never opens) when the library is missing or the name gives no port.
    explicit PortHandle(const QString &name);

    bool valid() const { return d && d->port; }
    const QString &name() const;
    // Readable form for log lines: "SerialPort(<name>)".
    QString toString() const;
    sp_port *raw() const { return d ? d->port : nullptr; }

    // Opening and closing never raise; their outcome is seen through isOpen().
    void open(Mode mode) const;
    void close() const; // does nothing when the port is not open
    // Open when the library gives a system handle greater than 0.
    bool isOpen() const;

    // The port's facts; a missing one is nullopt. The number facts raise
    // SerialException when the library reports an error code.
    std::optional<QString> description() const;
    int transport() const;
    std::optional<std::pair<int, int>> usbBusAddress() const;
    std::optional<std::pair<int, int>> usbVidPid() const;
    std::optional<QString> usbManufacturer() const;
    std::optional<QString> usbProduct() const;
    std::optional<QString> usbSerial() const;
    std::optional<QString> bluetoothAddress() const;

private:
    struct Record {
        QString name;
        sp_port *port = nullptr;
        ~Record();
    };
    std::shared_ptr<Record> d;
};

// Line settings chosen by the USB product string.
struct LineSettings {
    int baudRate;
    bool rts; // RTS on; otherwise RTS is left as the port has it
    bool fast() const { return baudRate == 115200; }
};
LineSettings lineSettingsFor(const std::optional<QString> &usbProduct);
// Applies them to the open port through its configuration record; returns
// what was applied (callers pause 200 ms after the 115200 settings where
// the exchange asks for it).
LineSettings applyLineSettings(const PortHandle &port);

// How long a write may take to hand over all its bytes.
inline constexpr int kWriteTimeLimitMs = 1000;
// Writes all bytes without blocking the loop; false when they did not all
// go out within the limit (a short write). Raises SerialException.
QCoro::Task<bool> writeAll(PortHandle port, QByteArray bytes, int limitMs = kWriteTimeLimitMs);

// How much a reader takes from a device. A faulty device may send without
// end: the worker counts what it collects and stops at the first byte past
// `total`, handing nothing more on (an overflow). `block` bounds one block,
// so that no large piece reaches the user-interface loop at once. 0: no bound.
struct ReaderBounds {
    qsizetype total = 0;
    qsizetype block = 0;
};

// The background reader of an open port: a worker thread waits for input or
// an error, takes the waiting bytes (up to the block bound) and hands them to
// the user-interface loop as one block; the next block is taken only once the
// loop has had the last one. Blocks are never joined. The worker runs from
// start() to stop(); stop() (and the destructor) joins it, so the port can be
// closed safely afterwards. waitMs is how long the caller means to listen:
// the worker's waits end then, so a stop at that time takes effect at once.
class PortReader {
public:
    PortReader(PortHandle port, int waitMs, ReaderBounds bounds = {});
    ~PortReader();
    PortReader(const PortReader &) = delete;
    PortReader &operator=(const PortReader &) = delete;

    // afterFirstBlock: the worker ends by itself once it has handed over one
    // block (the queries use only the first block of a reply).
    void start(bool afterFirstBlock = false);
    // Stops the worker and waits for it without holding up the loop. What had
    // arrived by then is still taken and handed on (within the bounds).
    QCoro::Task<> finish();
    // Lets the worker collect for ms (scaled as the protocol pauses are), or
    // less when it overflows meanwhile.
    QCoro::Task<> listenFor(int ms);
    // Stops the worker and joins it at once (the destructor does this too).
    void stop();
    bool running() const;

    // The next block arriving within timeoutMs; nullopt on time-out or when
    // the stream has ended. An error from the worker is raised here.
    QCoro::Task<std::optional<QByteArray>> next(int timeoutMs);

    // Instead of next(): every block (and an error) goes to these as it arrives.
    void setSink(std::function<void(const QByteArray &)> onBlock,
                 std::function<void(const SerialException &)> onError);

    // The error the worker ended with, if any.
    std::optional<SerialException> error() const;
    // Whether the device sent more than the total bound; the stream has then
    // ended (next() gives nothing more).
    bool overflowed() const;

    struct Core;

private:
    std::unique_ptr<Core> d;
};

// One exchange at a time per port, first come first served. Hold the guard
// for the whole exchange; it releases the port when it goes.
class PortLock {
public:
    static QCoro::Task<PortLock> acquire(QString portName);
    PortLock(PortLock &&other) noexcept;
    PortLock &operator=(PortLock &&other) noexcept;
    PortLock(const PortLock &) = delete;
    PortLock &operator=(const PortLock &) = delete;
    ~PortLock();
    // Whether a port has an exchange running or waiting.
    static bool busy(const QString &portName);

private:
    explicit PortLock(QString name) : m_name(std::move(name)) {}
    void release();
    QString m_name;
    bool m_held = false;
    friend struct PortLockAwaiter;
};

// One listed serial port and its facts (nullopt where the port has none).
struct PortInfo {
    QString name;
    std::optional<QString> description;
    std::optional<QString> usbManufacturer;
    std::optional<QString> usbProduct;
    std::optional<QString> usbSerial;
    std::optional<int> vendorId;
    std::optional<int> productId;
    std::optional<int> usbBus;
    std::optional<int> usbAddress;
    int transport = SP_TRANSPORT_NATIVE;
    std::optional<QString> bluetoothAddress;
};
// The library's port list, in its order (repeats kept). Empty without the
// library; raises SerialException when the listing itself fails.
std::vector<PortInfo> listPorts();
// The names of a listing, each once, in the order of first appearance.
QStringList distinctPortNames(const std::vector<PortInfo> &listed);
