/*
 * Identifies the device on one serial port, looks up newer firmware on the server and fetches it,
 * and records what the card may offer. create makes the shared state and its weak self link, and
 * initState then runs deviceConfirm detached. deviceConfirm awaits identify and calls finish
 * whether or not identify throws a std::exception. identify fills the name, version and direction
 * from three port queries, then the icon path and the firmware fields. finish turns the version
 * into the flags and, while the card is shown, emits changed and clears the loading overlay. The
 * card's taps come back through requestSettings, manualAccess and hardwareNoticeAccess.
 */
#include "device_check_state.h"

#include "common/download.h"
#include "common/firmware_names.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <qcoro/qcorosignal.h>

#include "common/async.h"
#include "common/func.h"
#include "common/logger.h"
#include "device/device_registry.h"
#include "i18n/locale_settings.h"

namespace {
const QString kQuimbel = QStringLiteral("tavrik-quimbel");
const QString kWenlo = QStringLiteral("tavrik-wenlo");
const QString kFenrik = QStringLiteral("tavrik-fenrik");
// Used for both the idle and the total limit of the firmware download, in milliseconds.
constexpr int kDownloadLimitMs = 10000;
// A firmware larger than this is refused: the server is not trusted to end its body.
constexpr qint64 kFirmwareSizeLimit = 64 * 1024 * 1024;
} // namespace

// The deleter calls deleteLater, so the QObject is destroyed from the event loop rather than
// inside whichever coroutine or slot drops the last reference.
std::shared_ptr<DeviceCheckState> DeviceCheckState::create(QString address, PortHandle port,
                                                           LoadingCallback loadingCallback)
{
    std::shared_ptr<DeviceCheckState> state(
        new DeviceCheckState(std::move(address), std::move(port), std::move(loadingCallback)),
        [](DeviceCheckState *s) { s->deleteLater(); });
    // initState locks this weak link to hand the coroutine a strong reference; a weak link here
    // keeps the object from owning itself.
    state->self_ = state;
    return state;
}

DeviceCheckState::DeviceCheckState(QString address, PortHandle port, LoadingCallback loadingCallback)
    : address_(std::move(address)), port_(std::move(port)), loadingCallback_(std::move(loadingCallback))
{
}

void DeviceCheckState::initState()
{
    // The lambda takes the shared_ptr by value into the coroutine frame, so the state stays alive
    // until deviceConfirm returns even after the card drops its reference.
    auto run = [](std::shared_ptr<DeviceCheckState> state) -> QCoro::Task<> { co_await state->deviceConfirm(); };
    tavrik::startDetached(run(self_.lock()), QStringLiteral("deviceConfirm"));
}

const DeviceProfile *DeviceCheckState::profile() const
{
    // An unsafe id never reaches the registry, so an odd reply from the port can't select a
    // profile.
    return isSafeDeviceId(deviceName_) ? DeviceRegistry::get(deviceName_) : nullptr;
}

// Compares against the lowercased name stored by identify, so the case of the device's reply
// doesn't matter.
bool DeviceCheckState::showsNothing() const { return deviceName_ == kQuimbel || deviceName_ == kWenlo; }

QString DeviceCheckState::heading() const
{
    return deviceName_.toUpper() + QStringLiteral("-(") + direction_.toUpper() + QStringLiteral(") ver.")
        + versionText_;
}

QCoro::Task<> DeviceCheckState::deviceConfirm()
{
    // Whatever happens on the way, the card is rebuilt and the overlay told.
    try {
        co_await identify();
    } catch (const std::exception &e) {
        AppLogger::log(QStringLiteral("deviceConfirm error:") + QString::fromUtf8(e.what()));
    }
    finish();
}

QCoro::Task<> DeviceCheckState::identify()
{
    // Each query awaits the port's answer in turn, and a throw skips the rest and goes on to
    // finish. The name is lowercased, so a reply of "ABC" is stored as "abc".
    const QString reply = co_await paramUpdateStr(port_, QStringLiteral("ready;"));
    deviceName_ = reply.toLower();
    AppLogger::log(QStringLiteral("DeviceName:") + reply);

    // Looked up only after the name is set. Without a profile the minimum is 0 and the direction
    // uses the generic label.
    const DeviceProfile *p = profile();
    minVersion_ = p ? p->minFirmwareVersion : 0;

    const int version = co_await paramUpdate(port_, QStringLiteral("version;"));
    versionText_ = QString::number(version);
    AppLogger::log(QStringLiteral("DeviceVer:") + QString::number(version));

    const int direction = co_await paramUpdate(port_, QStringLiteral("direction;"));
    AppLogger::log(QStringLiteral("DeviceDirection:") + QString::number(direction));
    direction_ = p && p->directionLabel ? p->directionLabel(direction) : mountingDirectionLabel(direction);

    // The port is released once its three answers are in, before the slower network fetch.
    port_.close();

    // An answer that is no safe name builds no path: no picture, no fetch.
    if (!isSafeDeviceId(deviceName_))
        co_return;
    // Replaces the default no-image path only for a safe id: "abc" gives asset/img/icon/abc.png.
    iconPath_ = QStringLiteral("asset/img/icon/") + deviceName_ + QStringLiteral(".png");
    AppLogger::log(QStringLiteral("Fetch update.dat start for ") + deviceName_);
    const QString text =
        co_await fetchWebData(serverUrl() + QStringLiteral("/product/") + deviceName_ + QStringLiteral("/update.dat"));
    AppLogger::log(QStringLiteral("Fetch update.dat done (len:") + QString::number(text.size()) + QLatin1Char(')'));
    // A text with no readable version leaves latestFirmwareVersion_ at 0 and newerFirmware_ false.
    const std::optional<int> latest = latestFirmwareFrom(text);
    if (!latest)
        co_return;
    latestFirmwareVersion_ = *latest;
    // Only an older device version starts a download: version 12 against latest 14 fetches v14,
    // while 14 against 14 does nothing.
    if (version < *latest) {
        newerFirmware_ = true;
        AppLogger::log(QStringLiteral("Download firmware start v") + QString::number(*latest));
        co_await downloadLatestFirmware(*latest);
        AppLogger::log(QStringLiteral("Download firmware done v") + QString::number(*latest));
    }
}

void DeviceCheckState::finish()
{
    AppLogger::log(QStringLiteral("deviceConfirm finalize for ") + deviceName_);
    bool ok = false;
    // A version text that doesn't parse, such as one left empty when identify threw early, counts
    // as 65535 and so passes any lower minimum.
    int version = versionText_.toInt(&ok);
    if (!ok)
        version = 65535;
    // Below the minimum, settings stay refused; only the kFenrik model also raises the hardware
    // notice.
    if (version < minVersion_) {
        if (deviceName_ == kFenrik)
            hardwareNotice_ = true;
    } else {
        settingsAllowed_ = true;
    }
    identified_ = true;
    // A detached card gets no changed signal and no loading callback, though identified_ is still
    // set.
    if (!shown_)
        return;
    emit changed();
    if (loadingCallback_)
        loadingCallback_(false);
}

QCoro::Task<QString> DeviceCheckState::firmwareFolder() const
{
    // Copied before the await, so the path uses the id and separator as they were at the call.
    const QString id = deviceName_;
    const QString sep = pathSeparator_;
    const QString root = co_await getCurrentFolder();
    co_return root + sep + QStringLiteral("user") + sep + QStringLiteral("firmware") + sep + id;
}

QCoro::Task<> DeviceCheckState::downloadLatestFirmware(int version)
{
    const DeviceProfile *p = profile();
    if (!p)
        co_return;
    // For example, firmwareName "fw", extension ".bin" and version 14 give "fw-v14.bin", stored
    // under firmwareFolder().
    const QString fileName = p->firmwareName + QStringLiteral("-v") + QString::number(version) + p->firmwareExtension;
    QUrl url(serverUrl() + QStringLiteral("/product/") + deviceName_ + QStringLiteral("/firmware/") + fileName);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), QStringLiteral("{http}"));
    url.setQuery(query);

    // Streamed into its file as it arrives, within the time limit and a size
    // cap; a refused status writes nothing and says nothing.
    QString error;
    try {
        const QString folder = co_await firmwareFolder();
        // The folder is made only once the server answers 200.
        tavrik::DownloadOptions options;
        options.makeFolder = true;
        options.maxBytes = kFirmwareSizeLimit;
        options.idleTimeoutMs = kDownloadLimitMs;
        options.totalTimeoutMs = kDownloadLimitMs;
        const tavrik::DownloadResult r =
            co_await tavrik::downloadToFile(url.toString(), folder + pathSeparator_ + fileName, options);
        // A status other than 0, 200 or 3xx, such as 404, counts as refused and is not logged. A
        // failure at status 0 or 200 keeps its error text.
        const bool refused = r.status != 0 && r.status != 200 && r.status / 100 != 3;
        if (!r.ok && !refused)
            error = r.error;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty())
        AppLogger::log(QStringLiteral("downloadLatestFirmware error:") + error);
}

void DeviceCheckState::updateErrMessage(const QString &text)
{
    errMessage_ = text;
    emit changed();
}

bool DeviceCheckState::requestSettings()
{
    if (settingsAllowed_)
        return true;
    // Sets the message through updateErrMessage, so the card is rebuilt to show it.
    updateErrMessage(currentStrings().main().needUpdate());
    return false;
}

void DeviceCheckState::manualAccess(const QString &deviceId)
{
    if (!isSafeDeviceId(deviceId))
        return;
    // Only the ja locale gets the Japanese manual; every other locale gets the English one.
    const QString file = LocaleSettings::currentLocale() == AppLocale::ja ? QStringLiteral("manual_jp.pdf")
                                                                          : QStringLiteral("manual_en.pdf");
    tavrik::startDetached(webAccess(serverUrl() + QStringLiteral("/product/") + deviceId
                                    + QStringLiteral("/document/") + file),
                          QStringLiteral("manualAccess"));
}

void DeviceCheckState::hardwareNoticeAccess()
{
    tavrik::startDetached(webAccess(serverUrl() + QStringLiteral("/tavrik-fenrik-hw-update/")),
                          QStringLiteral("hardwareNoticeAccess"));
}
