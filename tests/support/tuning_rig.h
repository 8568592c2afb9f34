#pragma once
// The rig of the tuning pages' tests: a simulated device on one port, the
// commands it received, and waiting for what a page shows.
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>

#include "common/async.h"
#include "common/ordered_map.h"
#include "common/page_state.h"
#include "support/shell_rig.h"
#include "support/test_env.h"

namespace tuning {

inline const QString kPort = QStringLiteral("/dev/cu.usbmodem2101");

inline devsim::Client &sim() { return devsim::Client::instance(); }

// A device of the model on kPort; extra keys are merged into "device".
inline QJsonObject devicePort(const QString &id, const QJsonObject &extra = {},
                              const QString &manufacturer = QStringLiteral("Arduino"))
{
    QJsonObject dev{{"id", id}, {"version", 20}, {"direction", 0}};
    if (id == QLatin1String("tavrik-pirok") || id == QLatin1String("tavrik-corvel")
        || id == QLatin1String("tavrik-sundra"))
        dev["addressWidth"] = 3;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        dev[it.key()] = it.value();
    return shellrig::port(kPort, dev, manufacturer);
}

class TuningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
        tavrik::setDelayScale(0.05);
    }
    void TearDown() override { tavrik::setDelayScale(1.0); }

    static void load(const QJsonArray &ports) { ASSERT_TRUE(shellrig::load(ports)) << sim().lastError().toStdString(); }
    static void load(const QJsonObject &port) { load(QJsonArray{port}); }

    // The commands the device received, in order, each with its ";".
    static QStringList commands(const QString &port = kPort)
    {
        QStringList out;
        for (const QString &w : sim().writes(port)) {
            const QStringList parts = w.split(QLatin1Char(';'));
            for (qsizetype i = 0; i + 1 < parts.size(); ++i)
                out << parts[i].trimmed() + QLatin1Char(';');
        }
        return out;
    }
    // The commands without the stick and setting queries.
    static QStringList writesOnly(const QString &port = kPort)
    {
        QStringList out;
        for (const QString &c : commands(port)) {
            if (c != QLatin1String("xSTK;") && c != QLatin1String("ySTK;") && !c.startsWith(QLatin1String("valCheck")))
                out << c;
        }
        return out;
    }
    static bool waitFor(const std::function<bool()> &condition, int ms = 20000)
    {
        return shellrig::waitFor(condition, ms);
    }
    // Waits until a state (or anything) held only by running steps has gone.
    template <typename T>
    static bool waitGone(const std::weak_ptr<T> &weak, int ms = 20000)
    {
        return waitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return weak.expired();
        }, ms);
    }

    // Now on the clock of the trace.
    static double now()
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Records every message a page's state shows, so that a short-lived one
    // is not missed by polling.
    void watch(PageState *state)
    {
        QObject::connect(state, &PageState::changed, state, [this, state, last = QString()]() mutable {
            // A redraw that keeps the message is not a new one.
            if (state->statusText() != last)
                seen_ << state->statusText();
            last = state->statusText();
        });
    }
    // Waits until a watched page shows the text after the last one waited for.
    bool sawStatus(const QString &text, int ms = 20000)
    {
        return waitFor([&] {
            for (qsizetype i = mark_; i < seen_.size(); ++i) {
                if (seen_[i] == text) {
                    mark_ = i + 1;
                    return true;
                }
            }
            return false;
        }, ms);
    }

    static SharedParamMap map(std::initializer_list<ParamMap::Entry> entries)
    {
        return std::make_shared<ParamMap>(entries);
    }

private:
    QStringList seen_;
    qsizetype mark_ = 0;
};

} // namespace tuning
