#pragma once
// The state of the channel table page of one serial port: the running
// applications, the port's channel table and whether switching is on. Every
// change is written to the port's channel file at once.
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "channel_file.h"

class ChannelListState : public QObject {
    Q_OBJECT
public:
    ChannelListState(QString address, QString deviceName, QObject *parent = nullptr);

    // Takes the channel count of the device's profile, then starts the
    // process list fetch and the file load, not awaited.
    void initState();
    QCoro::Task<> loadProcessList();
    // Decides before anything is awaited, so a quick edit is never
    // overwritten by a late load.
    QCoro::Task<> loadChannelData();
    // Writes the table as it is now.
    QCoro::Task<> saveChannelData();

    void addToListB(const QString &name);
    void removeFromListB(int index);
    void updateChannel(int index, int channel);
    // The check box; nothing counts as on.
    void setEnabled(std::optional<bool> enabled);
    void selectApp(const QString &name);

    const QString &address() const { return address_; }
    const QString &deviceName() const { return deviceName_; }
    const QStringList &runningApps() const { return runningApps_; }
    const QList<ChannelEntry> &processes() const { return processes_; }
    const std::optional<QString> &selectedApp() const { return selectedApp_; }
    bool enabled() const { return enabled_; }
    bool isLoading() const { return isLoading_; }
    int channelCount() const { return channelCount_; }

    // What a row shows as its name: the entry's "process", or its JSON text
    // when a hand-made entry holds something else.
    QString processText(int row) const;
    // The items of a row's drop-down: "CH1" to "CH<count>", "NC", and the
    // stored channel as one more item when it is none of these.
    QStringList channelItems(int row) const;
    // The item of the stored channel (nothing when the entry has none).
    std::optional<QString> channelText(int row) const;
    // The channel an item stands for; nothing for the extra item.
    std::optional<int> channelOfItem(const QString &item) const;

    QString filePath() const;

signals:
    // Rebuild the page.
    void changed();

private:
    void rebuild() { emit changed(); }
    void startSave();
    bool validRow(int index) const { return index >= 0 && index < processes_.size(); }

    QString address_;
    QString deviceName_;
    QStringList runningApps_;
    QList<ChannelEntry> processes_;
    std::optional<QString> selectedApp_;
    bool enabled_ = true;
    bool isLoading_ = false;
    int channelCount_ = 0;
    // A file that failed to load is renamed aside before anything replaces it.
    bool keepUnreadableFile_ = false;
};
