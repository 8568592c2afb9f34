#include "example_app_state.h"

#include "common/text_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

#include "common/async.h"
#include "common/console.h"
#include "common/const/option_lists.h"
#include "common/func.h"
#include "common/kept_file.h"
#include "common/logger.h"
#include "common/theme.h"
#include "device_check_state.h"
#include "i18n/locale_settings.h"

int deepSeekMode = 0;

namespace prefs {

namespace {

// What stands at the settings path, looked at without opening it: a FIFO
// opened there would wait for a writer for ever.
enum class Entry { Missing, File, LinkToFile, DanglingLink, Other };

Entry entryAt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return Entry::Missing;
    if (S_ISREG(st.st_mode))
        return Entry::File;
    if (!S_ISLNK(st.st_mode))
        return Entry::Other;
    if (::stat(name.constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? Entry::LinkToFile : Entry::Other;
    // A loop of links or a target out of reach is no file either.
    return errno == ENOENT || errno == ENOTDIR ? Entry::DanglingLink : Entry::Other;
}

bool usable(Entry entry) { return entry != Entry::Other; }

// The preferences of a run whose settings path cannot hold them; they stand
// in for the file only while it cannot be used.
QHash<QString, int> &inMemory()
{
    static QHash<QString, int> values;
    return values;
}

// Where QSettings keeps the program's file, found without making one: a
// QSettings reads its files as soon as it is made.
QString storePath()
{
#ifdef Q_OS_MACOS
    // The system's preferences service opens that store, never this program.
    return QSettings().fileName();
#else
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    const bool ini = QSettings::defaultFormat() == QSettings::IniFormat;
    return folder + QLatin1Char('/') + QCoreApplication::organizationName() + QLatin1Char('/')
           + QCoreApplication::applicationName() + (ini ? QStringLiteral(".ini") : QStringLiteral(".conf"));
#endif
}

std::unique_ptr<QSettings> openStore(const QString &path)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(path);
    return std::make_unique<QSettings>();
#else
    // That one file alone: a QSettings made without a name also reads the
    // organisation's and the system's files, which nothing looked at first.
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
#endif
}

// Takes from the file, the regular file a link there points at, and the
// folder what the starting mask leaves out.
void narrowStore(const QString &path, Entry entry)
{
    tavrik::narrowToStartingMask(path);
    if (entry == Entry::LinkToFile)
        tavrik::narrowToStartingMask(QFileInfo(path).canonicalFilePath());
    tavrik::narrowToStartingMask(QFileInfo(path).absolutePath());
}

Entry prepare(const QString &path)
{
    Entry entry = entryAt(path);
    if (!usable(entry))
        return entry;
    inMemory().clear();
    if (entry == Entry::DanglingLink) {
        // Only a link that leads nowhere gives way to a file: QSettings would
        // make its target with the mask of the moment.
        tavrik::writeWholeFile(path, QByteArray());
        entry = entryAt(path);
    } else if (entry == Entry::Missing) {
        // Made here with the starting mask's modes: QSettings then only
        // rewrites a file that stands, which keeps its mode, whatever the
        // mask is at that moment (libarchive's disk writer sets it to 0 on
        // another thread).
        tavrik::makeFileIfMissing(path);
        entry = entryAt(path);
    }
    // What another program left open to others is closed before anything is written.
    narrowStore(path, entry);
    return entry;
}

} // namespace

QCoro::Task<> ready()
{
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
}

std::optional<int> read(const QString &key)
{
    const QString path = storePath();
    if (!usable(entryAt(path))) {
        const auto it = inMemory().constFind(key);
        return it == inMemory().cend() ? std::nullopt : std::optional<int>(*it);
    }
    inMemory().clear();
    const QVariant v = openStore(path)->value(key);
    bool ok = false;
    const int value = v.toInt(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return value;
}

QString prepareStore()
{
    const QString path = storePath();
    if (!usable(prepare(path)))
        consolePrint(QStringLiteral("Preferences kept for this run only: ") + path
                     + QStringLiteral(" is not a regular file"));
    return path;
}

bool write(const QString &key, int value)
{
    const QString path = storePath();
    const Entry entry = prepare(path);
    if (!usable(entry)) {
        inMemory().insert(key, value);
        return false;
    }
    // Through a link to a regular file, the user's own: QSettings writes the
    // new target beside the old one, with its modes, and renames it over it.
    const std::unique_ptr<QSettings> settings = openStore(path);
    settings->setValue(key, value);
    settings->sync();
    // Whatever else made them meanwhile, the file and its folder end closed to others.
    narrowStore(path, entryAt(path));
    return settings->status() == QSettings::NoError;
}

} // namespace prefs

void deviceDetail(const PortHandle &port)
{
    auto text = [](const std::optional<QString> &t) { return t ? *t : QStringLiteral("null"); };
    auto number = [](bool has, int n) { return has ? QString::number(n) : QStringLiteral("null"); };
    try {
        AppLogger::log(QStringLiteral("Description:") + text(port.description()));
        AppLogger::log(QStringLiteral("Transport:") + QString::number(port.transport()));
        const auto bus = port.usbBusAddress();
        AppLogger::log(QStringLiteral("USB Bus:") + number(bus.has_value(), bus ? bus->first : 0));
        AppLogger::log(QStringLiteral("USB Device:") + number(bus.has_value(), bus ? bus->second : 0));
        const auto ids = port.usbVidPid();
        AppLogger::log(QStringLiteral("Vendor ID:") + number(ids.has_value(), ids ? ids->first : 0));
        AppLogger::log(QStringLiteral("Product ID:") + number(ids.has_value(), ids ? ids->second : 0));
        AppLogger::log(QStringLiteral("Manufacturer:") + text(port.usbManufacturer()));
        AppLogger::log(QStringLiteral("Product Name:") + text(port.usbProduct()));
        AppLogger::log(QStringLiteral("Serial Number:") + text(port.usbSerial()));
        AppLogger::log(QStringLiteral("MAC Address:") + text(port.bluetoothAddress()));
    } catch (const SerialException &e) {
        consolePrint(QStringLiteral("DeviceDetail-LogError:") + e.description());
    }
}

std::optional<int> latestToolVersionFrom(const QString &versionFile)
{
    const std::optional<QString> second = lineAt(versionFile, 1);
    if (!second || second->size() < 4)
        return std::nullopt;
    bool ok = false;
    const int version = second->mid(4).trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return version;
}

ExampleAppState::ExampleAppState(QObject *parent) : QObject(parent) {}

ExampleAppState::~ExampleAppState()
{
    for (const auto &card : std::as_const(cards_))
        card->detach();
}

void ExampleAppState::start()
{
    tavrik::startDetached(deepSeekCheck(), QStringLiteral("deepSeekCheck"));
    tavrik::startDetached(taskTrayCheck(), QStringLiteral("taskTrayCheck"));
    tavrik::startDetached(initPorts(), QStringLiteral("initPorts"));
    tavrik::startDetached(langCheck(), QStringLiteral("langCheck"));
    tavrik::startDetached(displayModeCheck(), QStringLiteral("displayModeCheck"));
    tavrik::startDetached(verCheck(), QStringLiteral("verCheck"));
}

void ExampleAppState::rebuild()
{
    syncCards();
    emit changed();
}

void ExampleAppState::syncCards()
{
    QList<std::shared_ptr<DeviceCheckState>> next;
    QList<std::shared_ptr<DeviceCheckState>> created;
    if (devicesFound_) {
        for (const QString &port : std::as_const(devicePorts_)) {
            auto same = [&port](const std::shared_ptr<DeviceCheckState> &c) { return c->address() == port; };
            if (std::any_of(next.begin(), next.end(), same))
                continue;
            auto it = std::find_if(cards_.begin(), cards_.end(), same);
            if (it != cards_.end()) {
                next << *it;
                continue;
            }
            QPointer<ExampleAppState> self(this);
            auto card = DeviceCheckState::create(port, PortHandle(port), [self](bool loading) {
                if (self)
                    self->changeLoading(loading);
            });
            next << card;
            created << card;
        }
    }
    for (const auto &card : std::as_const(cards_)) {
        if (!next.contains(card))
            card->detach();
    }
    cards_ = next;
    for (const auto &card : std::as_const(created))
        card->initState();
}

QCoro::Task<> ExampleAppState::deepSeekCheck()
{
    QPointer<ExampleAppState> self(this);
    co_await prefs::ready();
    if (!self)
        co_return;
    deepSeekMode = prefs::read(prefs::deepSeekMode).value_or(0);
}

QCoro::Task<> ExampleAppState::taskTrayCheck()
{
    co_await prefs::ready();
    // Read, and of no effect.
    (void)prefs::read(prefs::taskTrayMode);
}

QCoro::Task<> ExampleAppState::langCheck()
{
    QPointer<ExampleAppState> self(this);
    co_await prefs::ready();
    if (!self)
        co_return;
    // Any stored value but 1 is English.
    languageIndex_ = prefs::read(prefs::language).value_or(0) == 1 ? 1 : 0;
    // Mostly the stored language is the one in effect already: then no screen is rebuilt for it.
    const AppLocale stored = languageIndex_ == 1 ? AppLocale::ja : AppLocale::en;
    if (stored != LocaleSettings::currentLocale())
        LocaleSettings::setLocale(stored);
    rebuild();
}

QCoro::Task<> ExampleAppState::displayModeCheck()
{
    QPointer<ExampleAppState> self(this);
    co_await prefs::ready();
    if (!self)
        co_return;
    const int stored = prefs::read(prefs::displayMode).value_or(0);
    if (stored != currentDisplayMode)
        setDisplayMode(stored);
    rebuild();
}

QCoro::Task<> ExampleAppState::verCheck()
{
    QPointer<ExampleAppState> self(this);
    const QString text = co_await fetchWebData(serverUrl() + QStringLiteral("/product/setting-tool/update.dat"));
    if (!self || text.isEmpty())
        co_return;
    const std::optional<int> latest = latestToolVersionFrom(text);
    if (!latest)
        co_return;
    latestToolVersion_ = *latest;
    if (latestToolVersion_ > kToolVersion) {
        newerToolAvailable_ = true;
        rebuild();
    }
}

QString ExampleAppState::fixEncoding(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return {};
    QByteArray bytes;
    bytes.reserve(text->size());
    for (const QChar c : *text) {
        if (c.unicode() > 255)
            return *text;
        bytes.append(char(c.unicode()));
    }
    QStringDecoder system(QStringDecoder::System, QStringConverter::Flag::Stateless);
    const QString decoded = system.decode(bytes);
    return system.hasError() ? *text : decoded;
}

namespace {
// The serial ports, each name once, first come first kept.
QStringList listPortNames()
{
    std::vector<PortInfo> listed;
    try {
        listed = listPorts();
    } catch (const SerialException &e) {
        // A listing that fails finds no ports; the overlay still comes down.
        AppLogger::log(QStringLiteral("Error:") + e.stackTrace());
    }
    return distinctPortNames(listed);
}
} // namespace

void ExampleAppState::keepPort(const QString &name, const PortHandle &handle)
{
    deviceDetail(handle);
    devicePorts_ << name;
    devicesFound_ = true;
}

bool ExampleAppState::examinePort(const QString &name, const PortHandle &handle)
{
    const std::optional<QString> manufacturer = handle.usbManufacturer();
    const std::optional<QString> description = handle.description();
    const auto has = [](const std::optional<QString> &fact, const char *word) {
        return fact && fact->contains(QLatin1String(word));
    };
    if (has(manufacturer, "Arduino") || has(description, "Arduino") || has(manufacturer, "Raspberry")) {
        AppLogger::log(name + QStringLiteral(" is for MPU for Tavrik-Device.(") + handle.toString() + QLatin1Char(')'));
        keepPort(name, handle);
        return false;
    }
    const QString shown = fixEncoding(description);
    const QStringList &forbidden = deviceForbidden();
    const bool barred = std::any_of(forbidden.begin(), forbidden.end(),
                                    [&shown](const QString &word) { return shown.contains(word); });
    if (deepSeekMode == 1 && !barred) {
        AppLogger::log(name + QStringLiteral(" might be for MPU for Tavrik-Device.(") + handle.toString()
                       + QLatin1Char(')'));
        return true;
    }
    AppLogger::log(name + QStringLiteral(" is not member of Tavrik(") + shown + QLatin1Char(')'));
    deviceDetail(handle);
    return false;
}

QCoro::Task<> ExampleAppState::initPorts()
{
    QPointer<ExampleAppState> self(this);
    scanRunning_ = true;
    devicesFound_ = false;
    isLoading_ = true;
    rebuild();

    const QStringList names = listPortNames();
    portNames_ = names;
    // Ports are looked at one after another; a probe is awaited before the next.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        const PortHandle handle(name);
        if (examinePort(name, handle)) {
            const QString reply = co_await paramUpdateStr(handle, QStringLiteral("ready;"));
            if (!self)
                co_return;
            AppLogger::log(QStringLiteral("DeviceName:") + reply);
            if (!reply.isEmpty())
                keepPort(name, handle);
        }
    }

    devicePorts_.removeDuplicates();
    scanRunning_ = false;
    rebuild();
    if (!devicesFound_) {
        isLoading_ = false;
        rebuild();
    }
}

QCoro::Task<> ExampleAppState::refresh()
{
    if (scanRunning_)
        co_return;
    QPointer<ExampleAppState> self(this);
    scanRunning_ = true;
    isLoading_ = true;
    devicePorts_.clear();
    rebuild();
    co_await tavrik::delay(500);
    if (!self)
        co_return;
    tavrik::startDetached(initPorts(), QStringLiteral("initPorts"));
}

void ExampleAppState::changeLoading(bool loading)
{
    isLoading_ = loading;
    rebuild();
}

QString ExampleAppState::languageValue() const { return arrayLanguage().value(languageIndex_ == 1 ? 1 : 0); }

QString ExampleAppState::displayModeValue() const
{
    // Any mode but 0 is dark.
    return arrayDisplayMode().value(currentDisplayMode == 0 ? 0 : 1);
}

namespace {
// The position of a drop-down's choice, once the preferences store is ready.
QCoro::Task<std::optional<int>> choiceOnceReady(QStringList items, QString text)
{
    co_await prefs::ready();
    co_return options::positionOf(items, text);
}
} // namespace

QCoro::Task<> ExampleAppState::changeLanguage(QString name, QString text)
{
    QPointer<ExampleAppState> self(this);
    const std::optional<int> position = co_await choiceOnceReady(arrayLanguage(), text);
    if (!self || !position)
        co_return;
    languageIndex_ = *position;
    LocaleSettings::setLocale(*position == 1 ? AppLocale::ja : AppLocale::en);
    prefs::write(prefs::language, *position);
    rebuild();
}

QCoro::Task<> ExampleAppState::changeDisplayMode(QString name, QString text)
{
    QPointer<ExampleAppState> self(this);
    const std::optional<int> position = co_await choiceOnceReady(arrayDisplayMode(), text);
    if (!self || !position)
        co_return;
    currentDisplayMode = *position;
    prefs::write(prefs::displayMode, *position);
    // The new colours show at once, after the value was stored.
    setDisplayMode(*position);
    rebuild();
}
