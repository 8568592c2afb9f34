#pragma once
// Simulated devices and waiting helpers for the tests of the main window,
// the port scan and the device cards.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "support/devsim_client.h"

namespace shellrig {

inline devsim::Client &sim() { return devsim::Client::instance(); }

// A device that answers "ready;" with its id as devices do (no line end),
// "version;" and "direction;" with numbers.
inline QJsonObject device(const QString &id, int version, int direction)
{
    return QJsonObject{{"id", id},
                       {"version", version},
                       {"direction", direction},
                       {"replies", QJsonObject{{"ready;", id}}}};
}

// A USB port of an Arduino or Raspberry board; product picks the line settings.
inline QJsonObject port(const QString &name, const QJsonObject &dev = {},
                        const QString &manufacturer = QStringLiteral("Arduino"),
                        const QString &product = QStringLiteral("Arduino Leonardo"),
                        const QString &description = QStringLiteral("USB Serial"))
{
    QJsonObject p{{"name", name}, {"manufacturer", manufacturer}, {"product", product},
                  {"description", description}, {"vid", 9025}, {"pid", 32822}, {"bus", 1}, {"address", 4},
                  {"serial", "S-" + name.right(4)}};
    if (!dev.isEmpty())
        p["device"] = dev;
    return p;
}

// Points the program at the simulated library and loads the ports.
inline bool load(const QJsonArray &ports)
{
    if (!sim().ok())
        return false;
    sim().shareWithProgram();
    return sim().reset() && sim().loadConfig(QJsonObject{{"ports", ports}});
}

// Processes events until the condition holds; false when the time ran out.
// Generous: the wait ends as soon as the condition holds, and a loaded
// machine must not fail a test that is only slow.
inline bool waitFor(const std::function<bool()> &condition, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace shellrig
