#pragma once
// The state of the firmware update page of one device: its version against
// the latest one, the flashing tools in the updater folder, the device's
// firmware folder, and a flashing run with its progress.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

class FirmUpdateState : public QObject {
    Q_OBJECT
public:
    using Duration = std::chrono::milliseconds;

    // Made shared: running steps hold it until they end, also after the page
    // has gone. Start it with initState.
    static std::shared_ptr<FirmUpdateState> create(QString address, QString deviceName);

    // Starts the version check, the tool check and the firmware check.
    void initState();
    // The page is closed: running steps go on to their end but change
    // nothing, and a finished run opens no main screen.
    void dispose();

    QCoro::Task<> currentVerCheck();
    QCoro::Task<> updaterCheck();
    QCoro::Task<> updaterDownload();
    QCoro::Task<> firmwareConfirmation();
    QCoro::Task<> downloadLatestFirmware(int version);
    QCoro::Task<> loadFiles();
    // The Update button.
    QCoro::Task<> update();

    void startProgress(const QString &message);
    void setProgress(double percent, std::optional<QString> status = std::nullopt);
    void finishProgress(const QString &text);
    void stopProgress();
    // Shows the text in the status line and clears it after the seconds.
    void textUpdate(const QString &text, int seconds);

    // A tap on a row of the file list.
    void selectFile(int index);

    const QString &address() const { return address_; }
    const QString &deviceName() const { return deviceName_; }
    bool shown() const { return shown_; }

    bool isLoading() const { return isLoading_; }
    bool updaterDownloading() const { return updaterDownloading_; }
    const QStringList &firmwareFileNames() const { return firmwareFileNames_; }
    int selectedFile() const { return selectedFile_; }
    const QString &statusText() const { return statusText_; }
    const QString &bootloaderPort() const { return bootloaderPort_; }
    bool updateRequired() const { return updateRequired_; }
    int currentVersion() const { return currentVersion_; }
    int latestVersion() const { return latestVersion_; }
    const QString &pathSeparator() const { return pathSeparator_; }
    const QStringList &updaterFileNames() const { return updaterFileNames_; }
    bool isUpdating() const { return isUpdating_; }
    double progressPercent() const { return progressPercent_; }
    const QString &progressMessage() const { return progressMessage_; }
    bool progressTickerRunning() const { return progressTicker_ != nullptr; }
    Duration elapsed() const { return elapsed_; }

    // The updater folder and the device's firmware folder.
    QString updaterFolder() const;
    QString firmwareFolder() const;

    // Tool downloads one opening may make.
    static constexpr int maxToolDownloads = 2;
    static constexpr qint64 maxFirmwareBytes = 64LL * 1024 * 1024;
    static constexpr qint64 maxArchiveBytes = 256LL * 1024 * 1024;

signals:
    // Rebuild the page.
    void changed();
    // A run has ended with its result: the page makes way for a fresh main screen.
    void returnToMainScreen();
    // A text was put in the status line (its timer may clear it soon).
    void statusShown(const QString &message);

private:
    FirmUpdateState(QString address, QString deviceName);
    // The step may touch the page: it is still shown.
    bool live() const { return shown_; }
    void rebuild();
    bool deviceNameSafe() const;
    QString downloadAddress(const QString &path) const;
    QCoro::Task<int> flash(QString method, QString firmwarePath);
    QCoro::Task<int> flashDfu(QString firmwarePath);
    QCoro::Task<int> flashAvrdude(QString firmwarePath);
    QCoro::Task<std::optional<int>> flashUf2(QString firmwarePath);
    void cancelTicker();

    QString address_;
    QString deviceName_;
    std::weak_ptr<FirmUpdateState> self_;
    bool shown_ = true;
    int toolDownloads_ = 0;

    bool isLoading_ = false;
    bool updaterDownloading_ = false;
    QStringList firmwareFileNames_;
    int selectedFile_ = -1;
    QString statusText_;
    QString bootloaderPort_;
    bool updateRequired_ = false;
    int currentVersion_ = 0;
    int latestVersion_ = 65535;
    QString pathSeparator_ = QStringLiteral("/");
    QStringList updaterFileNames_;
    bool isUpdating_ = false;
    double progressPercent_ = -1.0;
    QString progressMessage_;
    QElapsedTimer progressStopwatch_;
    QTimer *progressTicker_ = nullptr;
    Duration elapsed_{0};
};
