#pragma once
// A settings screen's channel-settings state against a simulated device of
// the channel personality, without a window.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "common/async.h"
#include "support/link_fixture.h"

namespace testenv {

// A port with a four-character channel device: id, key count, channel count;
// registers answering at once; blocks of a dump arriving together unless told.
inline QJsonObject channelPort(const QString &name, const QString &id, int keyCount, int channelCount,
                               const QJsonObject &extra = {})
{
    QJsonObject device{{"id", id},           {"version", 12},          {"direction", 0},
                       {"releaseWait", 40},  {"keyCount", keyCount},   {"channelCount", channelCount},
                       {"dumpGapMs", 0},     {"cells", QJsonObject{{"0004", 0}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        device.insert(it.key(), it.value());
    return QJsonObject{{"name", name}, {"product", "Pico2"}, {"manufacturer", "Raspberry Pi"}, {"device", device}};
}

class ChannelRigTest : public DeviceLinkTest {
protected:
    void TearDown() override { tavrik::setDelayScale(1.0); }

    // 0.1: the dump fetch listens 50 ms, time enough for the reader on a loaded machine.
    void SetUpDevice(const QJsonObject &port, double delayScale = 0.1)
    {
        tavrik::setDelayScale(delayScale);
        SetUpPorts(QJsonDocument(QJsonObject{{"ports", QJsonArray{port}}}).toJson(QJsonDocument::Compact));
    }

    static void script(const QString &port, const char *json)
    {
        ASSERT_TRUE(sim().addScript(port, QByteArray(json))) << sim().lastError().toStdString();
    }

    // The writes that reached the port, leaving out the queries and dumps.
    static QStringList cellWrites(const QString &port)
    {
        static const QRegularExpression query(QStringLiteral("^(curCh|version|releaseWait|keyboard|channel\\d\\d);$"));
        QStringList out;
        for (const QString &w : sim().writes(port))
            if (!query.match(w).hasMatch())
                out << w;
        return out;
    }
};

} // namespace testenv
