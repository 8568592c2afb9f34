// Typed access to the simulated device library from tests. The library is the
// file named by TAVRIK_TEST_DEVSIM, loaded once per process with RTLD_GLOBAL;
// the program loads the same file through LIBSERIALPORT_PATH, so both talk to
// one instance.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace devsim {

// One recorded call. Times are milliseconds on the monotonic clock, the base of
// QElapsedTimer::msecsSinceReference().
struct Event {
    double time = 0;
    QString port;
    QString kind;    // "open", "config", "write", "read", "close", "wait"
    QString text;    // write/read: the bytes, one character each; close: "freed while open"
    int result = 0;  // the call's return value (bytes for reads and writes)
    int mode = -1;   // open
    // config: the values in force after the call, and only what the caller set
    int baud = -1, bits = -1, parity = -1, stopbits = -1, dtr = -1, rts = -1;
    QJsonObject set;
    int timeoutMs = -1;  // wait, blocking read/write
    double waitedMs = -1;
    QString outcome;     // wait: "input", "timeout", "closed", "error", "tx"
    QJsonObject raw;     // the whole event
};

class Client {
public:
    // Loads the library once; check ok() before use.
    static Client &instance();

    bool ok() const { return handle_ != nullptr; }
    QString loadError() const { return loadError_; }
    QString libraryPath() const { return path_; }
    // Points the program's loader (LIBSERIALPORT_PATH) at the same library.
    void shareWithProgram() const;
    // A symbol of the library, such as sp_open, for tests that call libserialport directly.
    void *symbol(const char *name) const;
    template <typename F>
    F function(const char *name) const
    {
        return reinterpret_cast<F>(symbol(name));
    }

    // Each returns false on failure; lastError() tells why.
    bool reset() const;
    bool loadConfig(const QJsonObject &config) const;
    bool loadConfig(const QByteArray &json) const;
    bool loadConfigFile(const QString &path) const;
    void setTraceFile(const QString &path) const;
    QString lastError() const;

    QList<Event> trace() const;
    // Events of one port, of one kind when given.
    QList<Event> events(const QString &port, const QString &kind = QString()) const;
    // The bytes that reached the port, one text per successful write.
    QStringList writes(const QString &port) const;
    void clearTrace() const;

    std::optional<int> cell(const QString &port, const QString &address) const;
    bool setCell(const QString &port, const QString &address, int value) const;
    std::optional<QByteArray> file(const QString &port, const QString &remotePath) const;
    bool setFailure(const QString &port, const QJsonObject &failure) const;
    // An empty object removes the device.
    bool setDevice(const QString &port, const QJsonObject &device) const;
    bool pushReply(const QString &port, const QByteArray &text) const;
    // Appends a script to the port's failure scripts (see tools/devsim/README.md).
    bool addScript(const QString &port, const QJsonObject &script) const;
    bool addScript(const QString &port, const QByteArray &json) const;
    // The scripts still counting: kind, command, times left, armed.
    QJsonArray scripts(const QString &port) const;
    // open, mode, settings {baud, bits, parity, stopbits, rts, dtr}, input, device, channel, cells, files
    QJsonObject state(const QString &port) const;

private:
    Client();
    QByteArray takeText(char *text) const;

    void *handle_ = nullptr;
    QString path_;
    QString loadError_;
};

} // namespace devsim
