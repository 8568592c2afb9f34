#pragma once
// The state of one device card: the identification of the device on one
// port, the fetch of newer firmware, and what the card offers.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "common/serial.h"

struct DeviceProfile;

class DeviceCheckState : public QObject {
    Q_OBJECT
public:
    using LoadingCallback = std::function<void(bool)>;

    // Made shared: the identification holds it until it ends, also when the
    // card has gone. Start it with initState.
    static std::shared_ptr<DeviceCheckState> create(QString address, PortHandle port,
                                                    LoadingCallback loadingCallback);

    // Starts the identification, not awaited.
    void initState();
    QCoro::Task<> deviceConfirm();
    QCoro::Task<> downloadLatestFirmware(int version);
    void updateErrMessage(const QString &text);
    // Opens the model's manual in the browser, in the current locale's language.
    void manualAccess(const QString &deviceId);
    // Opens the maker's hardware notice page of the Fenrik model.
    void hardwareNoticeAccess();

    // A tap on the card or its "Setting" button: true when the settings page
    // may open; otherwise the card shows "main.needUpdate".
    bool requestSettings();

    // The card is no longer shown: its identification ends without touching it.
    void detach() { shown_ = false; }
    bool shown() const { return shown_; }

    const QString &address() const { return address_; }
    const PortHandle &port() const { return port_; }
    const QString &deviceName() const { return deviceName_; }
    const QString &direction() const { return direction_; }
    const QString &versionText() const { return versionText_; }
    int minVersion() const { return minVersion_; }
    bool settingsAllowed() const { return settingsAllowed_; }
    bool hardwareNotice() const { return hardwareNotice_; }
    const QString &errMessage() const { return errMessage_; }
    const QString &iconPath() const { return iconPath_; }
    int latestFirmwareVersion() const { return latestFirmwareVersion_; }
    bool newerFirmware() const { return newerFirmware_; }
    const QString &pathSeparator() const { return pathSeparator_; }
    bool identified() const { return identified_; }

    // The profile of deviceName (nothing for an unknown or unsafe id).
    const DeviceProfile *profile() const;
    // Quimbel and Wenlo devices: the card shows nothing.
    bool showsNothing() const;
    // "TAVRIK-GALLIX-(FLIP) ver.12".
    QString heading() const;
    // Where the firmware of this device is kept: user/firmware/<id> in the data folder.
    QCoro::Task<QString> firmwareFolder() const;

signals:
    // Rebuild the card.
    void changed();

private:
    DeviceCheckState(QString address, PortHandle port, LoadingCallback loadingCallback);
    QCoro::Task<> identify();
    void finish();

    QString address_;
    PortHandle port_;
    LoadingCallback loadingCallback_;
    std::weak_ptr<DeviceCheckState> self_;
    bool shown_ = true;
    bool identified_ = false;

    QString deviceName_;
    QString direction_;
    QString versionText_;
    int minVersion_ = 0;
    bool settingsAllowed_ = false;
    bool hardwareNotice_ = false;
    QString errMessage_;
    QString iconPath_ = QStringLiteral("asset/img/no_image.png");
    int latestFirmwareVersion_ = 0;
    bool newerFirmware_ = false;
    QString pathSeparator_ = QStringLiteral("/");
};
