#pragma once
// Watches the program's log and console during one test.
#include <QStringList>

#include "common/console.h"
#include "common/logger.h"

namespace testenv {

class Capture {
public:
    Capture()
    {
        setConsoleHook([this](const QString &line) { m_console << line; });
        m_conn = QObject::connect(AppLogger::controller(), &AppLogController::published,
                                  [this](const QStringList &logs) {
                                      const QString &e = logs.last();
                                      m_log << e.mid(e.indexOf(QLatin1String("] ")) + 2);
                                  });
    }
    ~Capture()
    {
        setConsoleHook({});
        QObject::disconnect(m_conn);
    }
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    // Every console line since the capture began (the log's copies included).
    const QStringList &console() const { return m_console; }
    // Console lines that are not also log entries.
    QStringList consoleOnly() const
    {
        const QStringList logged = log();
        QStringList only;
        QStringList remaining = logged;
        for (const QString &line : m_console) {
            const int i = remaining.indexOf(line);
            if (i >= 0)
                remaining.removeAt(i);
            else
                only << line;
        }
        return only;
    }
    // Log messages since the capture began, without their time stamps.
    const QStringList &log() const { return m_log; }
    // Lines (of either kind) that start with the prefix.
    QStringList linesStarting(const QString &prefix) const
    {
        QStringList out;
        for (const QString &line : m_console) {
            if (line.startsWith(prefix))
                out << line;
        }
        return out;
    }

private:
    QMetaObject::Connection m_conn;
    QStringList m_console;
    QStringList m_log;
};

} // namespace testenv

#include <ostream>
// Readable QString values in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
