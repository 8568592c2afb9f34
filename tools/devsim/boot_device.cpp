// Boot loader behaviour: "sreset;" and the 1200-baud touch.
#include "rules.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <thread>

namespace devsim {

namespace {

// Opening for append and closing at once creates a missing file and leaves an existing one's
// content as it is; a failed open is ignored.
void touch(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.close();
}

} // namespace

std::optional<Blocks> sreset(Context &c)
{
    // An empty sresetMarker means no marker file is made; the command itself never answers, so any
    // reply can only come from the config's replies table.
    if (!c.port.spec.boot.sresetMarker.empty())
        touch(c.port.spec.boot.sresetMarker);
    return std::nullopt;
}

void closedAfterSettings(Port &port)
{
    Boot &boot = port.spec.boot;
    // Only a close at 1200 baud on a port with a configured volumes folder starts the boot loader;
    // any other close changes nothing here.
    if (port.settings.baudrate != 1200 || boot.volumesDir.empty())
        return;
    // The board restarts into its boot loader: its serial port goes, and a
    // while later its drive is mounted.
    port.settings = Settings{};
    port.spec.failure.unlisted = true;
    port.spec.failure.vanish = true;
    const std::string name = port.spec.facts.name;
    // The detached thread gets copies, not the port, and looks the port up again by name under the
    // sim lock after sleeping, because it runs after this call has returned.
    const Boot copy = boot;
    std::thread([name, copy] {
        std::this_thread::sleep_for(std::chrono::milliseconds(copy.hideMs));
        const QString folder = QString::fromStdString(copy.volumesDir) + QLatin1Char('/') +
                               QString::fromStdString(copy.volumeName);
        QDir().mkpath(folder);
        QFile info(folder + QStringLiteral("/INFO_UF2.TXT"));
        if (info.open(QIODevice::WriteOnly | QIODevice::Truncate))
            info.write("UF2 Bootloader v1.0\r\nModel: Simulated board\r\nBoard-ID: devsim\r\n");
        info.close();
        auto lock = lockSim();
        // If no port has that name any more, the thread only wakes the waiters.
        if (Port *p = sim().port(name)) {
            p->spec.failure.unlisted = false;
            p->spec.failure.vanish = false;
        }
        sim().changed.notify_all();
    }).detach();
}

// An absent or null value yields a default Boot and succeeds. Missing string fields become empty,
// volumeName keeps its default unless given as a string, and hideMs defaults to 500 with negatives
// clamped to 0.
bool parseBoot(const QJsonValue &value, Boot *boot, std::string *error)
{
    *boot = Boot{};
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject()) {
        *error = "\"boot\" must be an object";
        return false;
    }
    const QJsonObject o = value.toObject();
    boot->sresetMarker = o.value(QLatin1String("sresetMarker")).toString().toStdString();
    boot->volumesDir = o.value(QLatin1String("volumesDir")).toString().toStdString();
    if (o.value(QLatin1String("volumeName")).isString())
        boot->volumeName = o.value(QLatin1String("volumeName")).toString().toStdString();
    boot->hideMs = std::max(0, o.value(QLatin1String("hideMs")).toInt(500));
    return true;
}

} // namespace devsim
