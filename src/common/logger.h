#pragma once
#include <QObject>
#include <QStringList>

// Publishes the whole log after every new entry.
class AppLogController : public QObject {
    Q_OBJECT
signals:
    void published(const QStringList &logs);
};

// The program-wide log: the last 500 entries, "[hh:mm:ss] message".
// Used on the user-interface thread only.
class AppLogger {
public:
    static constexpr int maxEntries = 500;
    static void log(const QString &message);
    static const QStringList &logs();
    static AppLogController *controller();
    // Writes the current log to its export file; throws std::runtime_error
    // with "Failed to export log: ..." on failure. Defined with the files.
    static QString exportToFile();
};
