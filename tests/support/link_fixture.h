#pragma once
// A test of the device link against the simulated device library: the
// program loads the same library through LIBSERIALPORT_PATH.
#include <chrono>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "common/serialport_lib.h"
#include "support/capture.h"
#include "support/devsim_client.h"
#include "support/test_env.h"

namespace testenv {

class DeviceLinkTest : public ::testing::Test {
protected:
    static devsim::Client &sim() { return devsim::Client::instance(); }

    // Loads the ports of a config ({"ports": [...]}).
    void SetUpPorts(const QByteArray &config)
    {
        ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
        sim().shareWithProgram();
        ASSERT_TRUE(sim().reset()) << sim().lastError().toStdString();
        ASSERT_TRUE(sim().loadConfig(config)) << sim().lastError().toStdString();
        ASSERT_NE(serialPortLib(), nullptr);
        ASSERT_EQ(serialPortLib()->loadedFrom, sim().libraryPath());
    }

    // Now on the clock of the trace.
    static double now()
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Time of the n-th event of a kind on a port (-1 when there is none).
    static double timeOf(const QString &port, const QString &kind, int n = 0)
    {
        const auto events = sim().events(port, kind);
        return n < events.size() ? events[n].time : -1;
    }

    // The kinds of the port's events, in order, leaving out the reader's waits.
    static QStringList kinds(const QString &port)
    {
        QStringList out;
        for (const devsim::Event &e : sim().events(port)) {
            if (e.kind != QLatin1String("wait") && e.kind != QLatin1String("read"))
                out << e.kind;
        }
        return out;
    }
};

} // namespace testenv
