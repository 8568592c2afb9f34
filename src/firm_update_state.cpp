/*
 * Runs a device's firmware update page: it reads the board's version over its port and compares it
 * with the server's latest, keeps the flashing tools unpacked in the updater folder, downloads the
 * latest firmware into the device's folder and lists it, then writes a chosen file by dfu, avrdude
 * or uf2 with progress and status texts. initState starts three detached coroutine chains. Each
 * chain locks self_ for a strong reference, so the object outlives the page while the chain runs.
 * After each await, a chain checks live() and stops changing state once dispose has run. Every
 * state change ends in rebuild, which emits changed only while the page is shown.
 */
#include "firm_update_state.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <stdexcept>

#include "common/async.h"
#include "common/console.h"
#include "common/download.h"
#include "common/firmware_names.h"
#include "common/flashing.h"
#include "common/func.h"
#include "common/kept_file.h"
#include "common/platform/serial_entry.h"
#include "common/platform/updater_tools.h"
#include "common/zip_extract.h"
#include "device/device_registry.h"
#include "i18n/locale_settings.h"

namespace {

// The first text is shown when a uf2 board does not take the reset. The second is thrown when no
// new drive appears afterwards.
const QString kMpuResetError = QStringLiteral("MPU Reset error");
const QString kNoBootDrive = QStringLiteral("No boot drive found.");

QStringList unameArguments() { return {QStringLiteral("-m")}; }
QStringList chmodArguments(const QString &path) { return {QStringLiteral("+x"), path}; }
QStringList sttyArguments(const QString &flag, const QString &port) { return {flag, port, QStringLiteral("1200")}; }

QStringList dfuArguments(const QString &firmwarePath, const QString &dfuPath)
{
    // -D writes the file to the device found at the path that selectMPU returned, using alternate
    // setting 0.
    return {QStringLiteral("--device"), QStringLiteral("0x2341:0x0069,:0x0369"), QStringLiteral("-D"), firmwarePath,
            QStringLiteral("-p"), dfuPath, QStringLiteral("-a0"), QStringLiteral("-Q"), QStringLiteral("-v")};
}

QStringList avrdudeArguments(const QString &conf, const QString &bootloaderPort, const QString &firmwarePath)
{
    // The port is a bare entry name that gets the /dev/ prefix here. -D keeps the chip from being
    // erased automatically, and -U writes flash from the Intel hex file (the ":i" suffix).
    return {QStringLiteral("-C"), conf, QStringLiteral("-v"), QStringLiteral("-patmega32u4"),
            QStringLiteral("-cavr109"), QStringLiteral("-P/dev/") + bootloaderPort, QStringLiteral("-b57600"),
            QStringLiteral("-D"), QStringLiteral("-Uflash:w:") + firmwarePath + QStringLiteral(":i")};
}

// Off the user-interface thread: the failure's reason, or a null text.
QString unpackInWorker(const QString &zipPath, const QString &folder, const QSet<QString> &keep)
{
    // The size cap is passed to extractZip. Exceptions become text so that the result can cross
    // the QFuture await; a null text means success.
    try {
        extractZip(zipPath, folder, keep, FirmUpdateState::maxArchiveBytes);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// A run starts only when it can succeed: the board is never reset for a
// file or a tool that is not there.
bool runnable(const QString &method, const QString &firmwarePath, const QString &updater)
{
    // A missing or empty file fails. A uf2 file must also pass isUf2Image, and avrdude needs both
    // its binary and its conf in the updater folder. Any other method passes on the file alone.
    const QFileInfo info(firmwarePath);
    if (!info.isFile() || info.size() == 0)
        return false;
    if (method == QLatin1String("uf2")) {
        QFile f(firmwarePath);
        return f.open(QIODevice::ReadOnly) && isUf2Image(f.readAll());
    }
    if (method == QLatin1String("avrdude"))
        return QFileInfo(updater + QStringLiteral("/avrdude")).isFile() &&
               QFileInfo(updater + QStringLiteral("/avrdude.conf")).isFile();
    return true;
}

} // namespace

std::shared_ptr<FirmUpdateState> FirmUpdateState::create(QString address, QString deviceName)
{
    // deleteLater defers destruction to the event loop, so the last holder can drop its reference
    // from inside one of this object's own slots or timers.
    std::shared_ptr<FirmUpdateState> state(new FirmUpdateState(std::move(address), std::move(deviceName)),
                                           [](FirmUpdateState *s) { s->deleteLater(); });
    // Gives each coroutine a way to lock a strong reference without the object owning itself.
    state->self_ = state;
    return state;
}

FirmUpdateState::FirmUpdateState(QString address, QString deviceName)
    : address_(std::move(address)), deviceName_(std::move(deviceName))
{
}

void FirmUpdateState::initState()
{
    // The three chains run side by side and are not awaited; each one reports only through
    // rebuild.
    tavrik::startDetached(currentVerCheck(), QStringLiteral("currentVerCheck"));
    tavrik::startDetached(updaterCheck(), QStringLiteral("updaterCheck"));
    tavrik::startDetached(firmwareConfirmation(), QStringLiteral("firmwareConfirmation"));
}

void FirmUpdateState::dispose()
{
    // Once shown_ is false, live() turns false: pending steps and status timers leave the state
    // and the signals alone.
    cancelTicker();
    shown_ = false;
}

void FirmUpdateState::rebuild()
{
    if (live())
        emit changed();
}

bool FirmUpdateState::deviceNameSafe() const { return isSafeDeviceId(deviceName_); }

QString FirmUpdateState::updaterFolder() const
{
    return currentFolderPath() + pathSeparator_ + QStringLiteral("updater");
}

QString FirmUpdateState::firmwareFolder() const
{
    if (!deviceNameSafe())
        return {};
    // Empty for an unsafe device name, so no path is built from an unchecked name; otherwise
    // <current>/user/firmware/<deviceName>.
    return currentFolderPath() + pathSeparator_ + QStringLiteral("user") + pathSeparator_ +
           QStringLiteral("firmware") + pathSeparator_ + deviceName_;
}

QString FirmUpdateState::downloadAddress(const QString &path) const
{
    // Each download URL is the server URL plus the path, with a single query item q={http}, fully
    // encoded.
    QUrl url(serverUrl() + path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), QStringLiteral("{http}"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// ------------------------------------------------------------ opening steps

QCoro::Task<> FirmUpdateState::currentVerCheck()
{
    auto self = self_.lock();
    // The first await happens before any live() check; the locked self keeps the object valid
    // until then.
    const int version = co_await paramUpdate(PortHandle(address_), QStringLiteral("version;"));
    if (!live())
        co_return;
    currentVersion_ = version;
    if (deviceNameSafe()) {
        const QString text = co_await fetchWebData(serverUrl() + QStringLiteral("/product/") + deviceName_ +
                                                   QStringLiteral("/update.dat"));
        if (!live())
            co_return;
        // Only a parsable latest version changes the fields. With current 3 and latest 5,
        // updateRequired_ becomes true; with 5 and 5, false. Unparsable text leaves latestVersion_
        // and updateRequired_ as they were.
        if (const std::optional<int> latest = latestFirmwareFrom(text)) {
            latestVersion_ = *latest;
            updateRequired_ = currentVersion_ < *latest;
        }
    }
    rebuild();
}

QCoro::Task<> FirmUpdateState::updaterCheck()
{
    auto self = self_.lock();
    if (!live())
        co_return;
    const QString folder = updaterFolder();
    tavrik::makeFolders(folder);
    // Tools are linked before the folder is listed, so linked system tools count as present.
    UpdaterTools::linkSystemTools(folder);
    updaterFileNames_.clear();
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (!tavrik::isReplacingTempName(entry))
            updaterFileNames_ << entry.section(QLatin1Char('/'), -1);
    }
    int found = 0;
    for (const QString &name : UpdaterTools::names())
        found += updaterFileNames_.contains(name) ? 1 : 0;
    // found counts the names from UpdaterTools::names() that are listed; only all three clear the
    // downloading state.
    if (found == 3) {
        updaterDownloading_ = false;
    } else {
        updaterDownloading_ = true;
        // An archive that stays incomplete is fetched a bounded number of times.
        if (toolDownloads_ < maxToolDownloads) {
            ++toolDownloads_;
            tavrik::startDetached(updaterDownload(), QStringLiteral("updaterDownload"));
        }
    }
    rebuild();
}

QCoro::Task<> FirmUpdateState::updaterDownload()
{
    auto self = self_.lock();
    if (live()) {
        isLoading_ = true;
        rebuild();
    }
    const QString folder = updaterFolder();
    try {
        // "arm64" picks the arm64 archive; any other output, including empty output, picks the
        // generic one. Both are saved under the same local name.
        const QString machine = (co_await terminalProcessString(QStringLiteral("uname"), unameArguments())).trimmed();
        const QString archive =
            machine == QLatin1String("arm64") ? QStringLiteral("updater-arm64.zip") : QStringLiteral("updater.zip");
        if (!tavrik::makeFolders(folder))
            throw std::runtime_error(("cannot create " + folder).toStdString());
        const QString zipPath = folder + pathSeparator_ + QStringLiteral("updater.zip");
        tavrik::DownloadOptions options;
        options.maxBytes = maxArchiveBytes;
        // Capped at maxArchiveBytes; a failed or oversized download ends up in the catch below.
        const tavrik::DownloadResult got = co_await tavrik::downloadToFile(
            downloadAddress(QStringLiteral("/product/updater/") + archive), zipPath, options);
        if (!got.ok)
            throw std::runtime_error(("updater download failed: " + got.error).toStdString());
        // The downloaded archive stays as saved, and the system's tools stay linked.
        QSet<QString> keep = UpdaterTools::linkedNames(folder);
        keep << QStringLiteral("updater.zip");
        // Named, not a temporary of the await (g++ 12 destroys such temporaries twice).
        QFuture<QString> unpacking = QtConcurrent::run(unpackInWorker, zipPath, folder, keep);
        // Extraction runs on a worker thread while the event loop goes on.
        const QString unpackError = co_await unpacking;
        if (!unpackError.isNull())
            throw std::runtime_error(unpackError.toStdString());
        // Both tools are marked executable after unpacking, since the flashing steps start them
        // directly.
        co_await terminalProcess(QStringLiteral("chmod"), chmodArguments(folder + pathSeparator_ + QStringLiteral("dfu-util")));
        co_await terminalProcess(QStringLiteral("chmod"), chmodArguments(folder + pathSeparator_ + QStringLiteral("avrdude")));
        // The re-check recounts the tools and may start the one further download the cap allows.
        if (live())
            tavrik::startDetached(updaterCheck(), QStringLiteral("updaterCheck"));
    } catch (const std::exception &e) {
        // Any thrown step ends here, and the loading flag below is still cleared, so the spinner
        // stops on failure too.
        consolePrint(QStringLiteral("updaterDownload error: ") + QString::fromUtf8(e.what()));
    }
    if (live()) {
        isLoading_ = false;
        rebuild();
    }
}

QCoro::Task<> FirmUpdateState::firmwareConfirmation()
{
    auto self = self_.lock();
    if (!live())
        co_return;
    // Loading stays on through the whole chain; the early exit below, downloadLatestFirmware or
    // loadFiles clears it.
    isLoading_ = true;
    rebuild();
    QString text;
    if (deviceNameSafe())
        text = co_await fetchWebData(serverUrl() + QStringLiteral("/product/") + deviceName_ +
                                     QStringLiteral("/update.dat"));
    if (!live())
        co_return;
    const std::optional<int> version = latestFirmwareFrom(text);
    if (!version) {
        isLoading_ = false;
        rebuild();
        co_return;
    }
    tavrik::startDetached(downloadLatestFirmware(*version), QStringLiteral("downloadLatestFirmware"));
}

QCoro::Task<> FirmUpdateState::downloadLatestFirmware(int version)
{
    auto self = self_.lock();
    // deviceNameSafe gates the lookup, so when a profile exists, firmwareFolder below is never
    // empty.
    const DeviceProfile *profile = deviceNameSafe() ? DeviceRegistry::get(deviceName_) : nullptr;
    if (!profile) {
        if (live()) {
            isLoading_ = false;
            rebuild();
        }
        co_return;
    }
    // With firmwareName "board", version 12 and extension ".bin", the name is "board-v12.bin".
    const QString fileName = profile->firmwareName + QStringLiteral("-v") + QString::number(version) +
                             profile->firmwareExtension;
    const QString folder = firmwareFolder();
    // The folder is made only once the server answers 200.
    tavrik::DownloadOptions options;
    options.maxBytes = maxFirmwareBytes;
    options.makeFolder = true;
    const tavrik::DownloadResult got = co_await tavrik::downloadToFile(
        downloadAddress(QStringLiteral("/product/") + deviceName_ + QStringLiteral("/firmware/") + fileName),
        folder + pathSeparator_ + fileName, options);
    const bool saved = got.ok;
    // The error is printed even after the page is gone; only the state changes wait for live().
    if (!got.ok)
        consolePrint(QStringLiteral("downloadLatestFirmware error: ") + got.error);
    if (!live())
        co_return;
    if (saved) {
        tavrik::startDetached(loadFiles(), QStringLiteral("loadFiles"));
    } else {
        isLoading_ = false;
        rebuild();
    }
}

QCoro::Task<> FirmUpdateState::loadFiles()
{
    auto self = self_.lock();
    if (!live())
        co_return;
    // An empty folder (unsafe name) lists nothing, but loading is still cleared.
    const QString folder = firmwareFolder();
    if (!folder.isEmpty()) {
        tavrik::makeFolders(folder);
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString &entry : entries) {
            const QString name = entry.section(QLatin1Char('/'), -1);
            // A download that never ended is no firmware to offer.
            if (name == QLatin1String(".DS_Store") || tavrik::isReplacingTempName(name))
                continue;
            // New names are only appended, so after a second load the earlier indexes, and
            // selectedFile_, still point at the same files.
            if (!firmwareFileNames_.contains(name))
                firmwareFileNames_ << name;
        }
    }
    isLoading_ = false;
    rebuild();
    co_return;
}

void FirmUpdateState::selectFile(int index)
{
    // Out-of-range taps and taps after dispose are ignored.
    if (!live() || index < 0 || index >= firmwareFileNames_.size())
        return;
    selectedFile_ = index;
    rebuild();
}

// ------------------------------------------------------------ the run

QCoro::Task<> FirmUpdateState::update()
{
    auto self = self_.lock();
    if (!live())
        co_return;
    const Translations &t = currentStrings();
    if (selectedFile_ < 0 || selectedFile_ >= firmwareFileNames_.size()) {
        // Without a valid selection, nothing starts and the error stays for 5 seconds.
        textUpdate(t.main2().errFileSelect(), 5);
        co_return;
    }
    const QString fileName = firmwareFileNames_.at(selectedFile_);
    const QString firmwarePath = firmwareFolder() + pathSeparator_ + fileName;
    const DeviceProfile *profile = deviceNameSafe() ? DeviceRegistry::get(deviceName_) : nullptr;
    // Without a profile, the method falls back to dfu.
    const QString method = profile ? profile->updateMethod : QStringLiteral("dfu");
    startProgress(t.firm().preparing());
    try {
        int exitCode = 1;
        // When the check fails, exitCode stays 1: the board is left alone and the write error is
        // shown.
        if (runnable(method, firmwarePath, updaterFolder())) {
            if (method == QLatin1String("uf2")) {
                const std::optional<int> code = co_await flashUf2(firmwarePath);
                if (!code) {
                    // The board did not take the reset: the page stays.
                    stopProgress();
                    textUpdate(kMpuResetError, 10);
                    co_return;
                }
                exitCode = *code;
            } else {
                exitCode = co_await flash(method, firmwarePath);
            }
        } else {
            consolePrint(QStringLiteral("update: nothing to write with ") + firmwarePath);
        }
        // Strings are read again because the locale may have changed during the flash.
        const Translations &now = currentStrings();
        const QString result = exitCode == 0 ? now.firm().completeUpdate() : now.main2().writeError();
        finishProgress(result);
        textUpdate(result, 10);
        // The result stays 3 seconds; the main screen opens only if the page is still shown.
        co_await tavrik::delay(3000);
        if (live())
            emit returnToMainScreen();
    } catch (const std::exception &e) {
        stopProgress();
        textUpdate(QString::fromUtf8(e.what()), 10);
    }
}

QCoro::Task<int> FirmUpdateState::flash(QString method, QString firmwarePath)
{
    if (method == QLatin1String("dfu"))
        co_return co_await flashDfu(firmwarePath);
    if (method == QLatin1String("avrdude"))
        co_return co_await flashAvrdude(firmwarePath);
    // uf2 is handled in update, so any method other than dfu and avrdude gives 1.
    co_return 1;
}

QCoro::Task<int> FirmUpdateState::flashDfu(QString firmwarePath)
{
    auto self = self_.lock();
    const QString dfuPath = co_await selectMPU(address_);
    // -1 leaves the bar without a percent until the parser reads one from dfu-util's output.
    setProgress(-1, currentStrings().firm().updating());
    LineParser parser = makeDfuProgressParser();
    co_await tavrik::delay(3000);
    // The weak capture keeps the callback from holding the object alive and makes it drop reports
    // once the object is gone.
    ProgressCallback onProgress = [weak = self_](double percent) {
        if (auto s = weak.lock())
            s->setProgress(percent);
    };
    const QString dfuUtil = updaterFolder() + pathSeparator_ + QStringLiteral("dfu-util");
    const QStringList arguments = dfuArguments(firmwarePath, dfuPath);
    // Returns dfu-util's exit code.
    co_return co_await terminalProcessWithProgress(dfuUtil, arguments, onProgress, parser);
}

QCoro::Task<int> FirmUpdateState::flashAvrdude(QString firmwarePath)
{
    auto self = self_.lock();
    const SerialEntryPolicy policy = SerialEntryPolicy::current();
    const QStringList before = co_await policy.listEntries();
    // The stty flag comes from the platform policy. The entries listed before and after it are
    // compared to find the port that appeared.
    co_await terminalProcess(QStringLiteral("stty"), sttyArguments(policy.sttyFlag, address_));
    co_await tavrik::delay(2000);
    const QStringList after = co_await policy.listEntries();
    // Kept from one run to the next: a later run without a new entry uses it again.
    for (const QString &entry : after) {
        // If several entries are new, the last one in the after list wins.
        if (!before.contains(entry))
            bootloaderPort_ = entry;
    }
    QString port = bootloaderPort_;
    // Spaces anywhere are removed, then any leading whitespace; "a b" becomes "ab".
    port.remove(QLatin1Char(' '));
    while (!port.isEmpty() && port.front().isSpace())
        port.remove(0, 1);
    bootloaderPort_ = port;
    setProgress(-1, currentStrings().firm().updating());
    const QString folder = updaterFolder();
    const QStringList arguments =
        avrdudeArguments(folder + pathSeparator_ + QStringLiteral("avrdude.conf"), bootloaderPort_, firmwarePath);
    co_return co_await terminalProcess(folder + pathSeparator_ + QStringLiteral("avrdude"), arguments);
}

QCoro::Task<std::optional<int>> FirmUpdateState::flashUf2(QString firmwarePath)
{
    auto self = self_.lock();
    const QStringList before = co_await getAvailableDrives();
    // Drives are listed before the reset so that waitForNewDrive can tell the boot drive from the
    // ones already there.
    const bool reset = co_await avrFirmUpdate(address_);
    if (!reset)
        co_return std::nullopt;
    co_await tavrik::delay(2000);
    const std::optional<QString> drive = co_await waitForNewDrive(before);
    setProgress(-1, currentStrings().firm().updating());
    // Status turns to updating even when no drive came; the throw is caught in update.
    if (!drive)
        throw std::runtime_error(kNoBootDrive.toStdString());
    const bool copied = co_await uploadUF2(*drive, firmwarePath);
    // A copy gives 0, as a tool's success code would.
    co_return copied ? 0 : 1;
}

// ------------------------------------------------------------ progress

void FirmUpdateState::cancelTicker()
{
    if (progressTicker_) {
        // Stopped before deleteLater so that no timeout fires in between. The null pointer makes
        // later calls do nothing and progressTickerRunning report false.
        progressTicker_->stop();
        progressTicker_->deleteLater();
        progressTicker_ = nullptr;
    }
}

void FirmUpdateState::startProgress(const QString &message)
{
    // The stopwatch starts even when not live; finishProgress and stopProgress invalidate it.
    progressStopwatch_.start();
    cancelTicker();
    if (!live())
        return;
    elapsed_ = Duration(0);
    isUpdating_ = true;
    progressPercent_ = -1;
    progressMessage_ = message;
    // Parented to this, so the ticker goes with the object; each second it copies the stopwatch's
    // elapsed time and rebuilds.
    progressTicker_ = new QTimer(this);
    progressTicker_->setInterval(1000);
    progressTicker_->setTimerType(Qt::PreciseTimer);
    connect(progressTicker_, &QTimer::timeout, this, [this] {
        if (!live())
            return;
        elapsed_ = Duration(progressStopwatch_.elapsed());
        rebuild();
    });
    progressTicker_->start();
    rebuild();
}

void FirmUpdateState::setProgress(double percent, std::optional<QString> status)
{
    if (!live())
        return;
    progressPercent_ = percent;
    // nullopt keeps the previous message, so percent-only reports from dfu leave the status text
    // alone.
    if (status)
        progressMessage_ = *status;
    rebuild();
}

void FirmUpdateState::finishProgress(const QString &text)
{
    cancelTicker();
    progressStopwatch_.invalidate();
    if (!live())
        return;
    // isUpdating_ stays true, so the page keeps showing the result text; stopProgress clears both.
    progressPercent_ = -1;
    progressMessage_ = text;
    rebuild();
}

void FirmUpdateState::stopProgress()
{
    cancelTicker();
    progressStopwatch_.invalidate();
    if (!live())
        return;
    isUpdating_ = false;
    progressPercent_ = -1;
    progressMessage_.clear();
    rebuild();
}

void FirmUpdateState::textUpdate(const QString &text, int seconds)
{
    if (!live())
        return;
    statusText_ = text;
    rebuild();
    emit statusShown(text);
    // Each text has its own timer, never cancelled: an older one may clear a newer text.
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, this, [this] {
        if (!live())
            return;
        statusText_.clear();
        rebuild();
    });
}
