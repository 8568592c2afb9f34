#pragma once
// The state of the main window: the app preferences, the port scan, the
// device cards' states, the tool version check and the busy overlay.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/serial.h"

class DeviceCheckState;

// The program-wide probing switch: 1 probes ports that the scan does not
// recognise. Read from the preferences by the main window; 0 until then.
extern int deepSeekMode;

// The tool's own version.
inline constexpr int kToolVersion = 24;

// The app preferences in the platform's store.
namespace prefs {
inline const QString displayMode = QStringLiteral("displayMode");
inline const QString language = QStringLiteral("language");
inline const QString deepSeekMode = QStringLiteral("deepSeekMode");
inline const QString taskTrayMode = QStringLiteral("taskTrayMode");
// Completes on a later turn of the event loop, as a store that answers later would.
QCoro::Task<> ready();
std::optional<int> read(const QString &key);
// Makes the settings file (and its folders) with the starting mask's modes
// when it is missing, keeps a link at its name to a regular file (the user's
// own) and replaces one that leads nowhere, and takes from the file and its
// folder what the starting mask leaves out; gives its path. Nothing there is
// opened: when anything but a regular file or a link to one stands there, it
// says so in one console line and the preferences stay in memory. In the
// main-window mode before any worker runs.
QString prepareStore();
// False when the value could not be stored (kept in memory for this run when
// the settings path cannot hold it).
bool write(const QString &key, int value);
} // namespace prefs

// Writes the port's USB facts into the log; never raises.
void deviceDetail(const PortHandle &port);

// The second line of the tool version file names the latest tool version after
// four characters of any kind; nothing when the file has no such line.
std::optional<int> latestToolVersionFrom(const QString &versionFile);

class ExampleAppState : public QObject {
    Q_OBJECT
public:
    explicit ExampleAppState(QObject *parent = nullptr);
    ~ExampleAppState() override;

    // The six start-up steps, in order, none awaited.
    void start();

    QCoro::Task<> deepSeekCheck();
    QCoro::Task<> taskTrayCheck();
    QCoro::Task<> langCheck();
    QCoro::Task<> displayModeCheck();
    QCoro::Task<> verCheck();
    QCoro::Task<> initPorts();

    // The refresh button: empties the device list, waits 500 ms and scans
    // again; a press while a scan is under way does nothing.
    QCoro::Task<> refresh();
    bool scanRunning() const { return scanRunning_; }

    // The busy callback of every device card.
    void changeLoading(bool loading);
    QCoro::Task<> changeLanguage(QString name, QString text);
    QCoro::Task<> changeDisplayMode(QString name, QString text);

    static QString fixEncoding(const std::optional<QString> &text);

    bool isLoading() const { return isLoading_; }
    const QStringList &portNames() const { return portNames_; }
    const QStringList &devicePorts() const { return devicePorts_; }
    int languageIndex() const { return languageIndex_; }
    int latestToolVersion() const { return latestToolVersion_; }
    bool newerToolAvailable() const { return newerToolAvailable_; }
    bool devicesFound() const { return devicesFound_; }

    // What the two drop-downs show.
    QString languageValue() const;
    QString displayModeValue() const;

    // The card states, one per device port while devicesFound, in order.
    const QList<std::shared_ptr<DeviceCheckState>> &cards() const { return cards_; }

signals:
    // Rebuild the main window.
    void changed();

private:
    void rebuild();
    void syncCards();
    // Logs what the scan makes of a port and keeps it when its facts say so;
    // true when it is to be probed with "ready;".
    bool examinePort(const QString &name, const PortHandle &handle);
    void keepPort(const QString &name, const PortHandle &handle);

    bool isLoading_ = false;
    QStringList portNames_;
    QStringList devicePorts_;
    int languageIndex_ = 0;
    int latestToolVersion_ = 1;
    bool newerToolAvailable_ = false;
    bool devicesFound_ = false;
    bool scanRunning_ = false;
    QList<std::shared_ptr<DeviceCheckState>> cards_;
};

// The logo's tap count; it is never reset.
class TavrikLogoState {
public:
    static constexpr int rawRecordTaps = 20;
    // Counts one tap; true when this tap opens the raw record page.
    bool tap() { return ++tapCount_ >= rawRecordTaps; }
    int tapCount() const { return tapCount_; }

private:
    int tapCount_ = 0;
};
