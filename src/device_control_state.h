#pragma once
// The state of the device control page: how many channel buttons it shows.
#include <QString>

class DeviceControlState {
public:
    DeviceControlState(QString address, QString deviceName);

    // Takes the channel count of the device's profile (0 without one).
    void initState();

    const QString &address() const { return address_; }
    const QString &deviceName() const { return deviceName_; }
    int channelCount() const { return channelCount_; }
    // The device id in capitals, then "(", the port and ")の操作".
    QString title() const;

private:
    QString address_;
    QString deviceName_;
    int channelCount_ = 0;
};
