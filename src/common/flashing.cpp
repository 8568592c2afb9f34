/*
 * Supports firmware flashing over several paths. A parser turns dfu-util output lines into
 * percentages, and selectMPU lists DFU paths before and after sending "sreset;" to pick out the
 * path that disappeared. avrFirmUpdate reopens a serial port with a fixed 1200-baud configuration
 * under the port lock. waitForNewDrive polls for a newly mounted drive that carries INFO_UF2.TXT,
 * and uploadUF2 checks a UF2 image block by block before copying it onto that drive.
 */
#include "common/flashing.h"

#include "common/async.h"
#include "common/console.h"
#include "common/func.h"
#include "common/platform/volumes.h"
#include "common/serial.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Gives nothing for text that is not a number, and also when the number overflows qint64.
std::optional<qint64> toInt64(const QString &digits)
{
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// The dfu-util option whose output dfuPaths reads.
QStringList listArguments() { return {QStringLiteral("-l")}; }

} // namespace

LineParser makeDfuProgressParser()
{
    // The total is shared by every call of the returned parser, so a size read from one line
    // scales byte counts on later lines. Each parser that is made keeps its own total.
    auto total = std::make_shared<std::optional<qint64>>();
    return [total](const QString &line) -> std::optional<double> {
        static const QRegularExpression percent(QStringLiteral("(\\d{1,3})\\s*%"));
        static const QRegularExpression size(QStringLiteral("size\\s*[=:]\\s*(\\d+)"));
        static const QRegularExpression downloading(QStringLiteral("Downloading.*?(\\d{3,})\\s*bytes"));
        static const QRegularExpression fraction(QStringLiteral("(\\d+)\\s*/\\s*(\\d+)"));
        static const QRegularExpression bytes(QStringLiteral("(\\d+)\\s*bytes"));

        // An explicit percentage wins and is returned as it stands: "47 %" gives 47.
        if (const auto m = percent.match(line); m.hasMatch())
            return m.captured(1).toDouble();

        // "size = 4096" sets the total to 4096. Failing that, a "Downloading … 4096 bytes" line
        // sets it. A number that is not valid resets the total to nothing.
        auto m = size.match(line);
        if (!m.hasMatch())
            m = downloading.match(line);
        if (m.hasMatch())
            *total = toInt64(m.captured(1));

        // A fraction is read next: "1024/4096" gives 25. A zero denominator is skipped, so no
        // division by zero takes place.
        if (const auto f = fraction.match(line); f.hasMatch()) {
            const double second = f.captured(2).toDouble();
            if (second > 0)
                return std::clamp(f.captured(1).toDouble() / second * 100.0, 0.0, 100.0);
        }
        // Once a total is known, "2048 bytes" against 4096 gives 50. A count above the total is
        // ignored rather than shown as over 100.
        if (*total && **total > 0) {
            if (const auto b = bytes.match(line); b.hasMatch()) {
                const double n = b.captured(1).toDouble();
                if (n <= double(**total))
                    return std::clamp(n / double(**total) * 100.0, 0.0, 100.0);
            }
        }
        return std::nullopt;
    };
}

QStringList dfuPaths(const QString &listing)
{
    // Captures the text after an opening quote, up to the next quote.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)"));
    QStringList paths;
    // Only comma-separated pieces that mention "path" count. From a piece like path="1-1.2", the
    // result is 1-1.2.
    const QStringList pieces = listing.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        if (!piece.contains(QLatin1String("path")))
            continue;
        if (const auto m = quoted.match(piece); m.hasMatch())
            paths << m.captured(1);
    }
    return paths;
}

QCoro::Task<QString> selectMPU(QString address)
{
    const QString dfuUtil = currentFolderPath() + QStringLiteral("/updater/dfu-util");
    QStringList before = dfuPaths(co_await terminalProcessString(dfuUtil, listArguments()));
    // Without a device listed there is nothing to tell apart: the board is
    // left alone.
    if (before.isEmpty())
        throw std::runtime_error("No DFU device found.");
    // Resets the board on this serial address. The listing taken 200 ms later no longer shows its
    // DFU path.
    co_await SerialWriteCheck(0, address, QStringLiteral("sreset;"));
    co_await tavrik::delay(200);
    const QStringList after = dfuPaths(co_await terminalProcessString(dfuUtil, listArguments()));
    // Removing every path that is still listed leaves only the vanished ones. For example, before
    // {A, B} and after {B} leaves A.
    for (const QString &path : after)
        before.removeOne(path);
    if (before.isEmpty())
        throw std::runtime_error("No DFU device found.");
    co_return before.first();
}

QCoro::Task<bool> avrFirmUpdate(QString address)
{
    // The lock is held for the whole coroutine. On every exit, FreeConfig's destructor frees
    // whatever sp_new_config stored through the referenced pointer, including on exceptions.
    const PortLock lock = co_await PortLock::acquire(address);
    const PortHandle port(address);
    const SerialPortLib *sp = serialPortLib();
    sp_port_config *config = nullptr;
    struct FreeConfig {
        const SerialPortLib *sp;
        sp_port_config *&config;
        ~FreeConfig()
        {
            if (sp && config)
                sp->sp_free_config(config);
        }
    } freeConfig{sp, config};
    try {
        // The port is closed first so that the open below starts from a known state. The 1000 ms
        // wait comes before the new configuration is applied.
        port.close();
        if (!sp || !port.valid())
            co_return false;
        // A fresh configuration sets only these five; the port keeps the rest.
        spCheck(sp->sp_new_config(&config), "sp_new_config");
        spCheck(sp->sp_set_config_baudrate(config, 1200), "sp_set_config_baudrate");
        spCheck(sp->sp_set_config_parity(config, SP_PARITY_NONE), "sp_set_config_parity");
        spCheck(sp->sp_set_config_bits(config, 8), "sp_set_config_bits");
        spCheck(sp->sp_set_config_stopbits(config, 1), "sp_set_config_stopbits");
        spCheck(sp->sp_set_config_dtr(config, SP_DTR_ON), "sp_set_config_dtr");
        port.open(PortHandle::Mode::ReadWrite);
        co_await tavrik::delay(1000);
        if (!port.isOpen())
            co_return false;
        spCheck(sp->sp_set_config(port.raw(), config), "sp_set_config");
        // Lets the configuration take effect before the port is closed again.
        co_await tavrik::delay(300);
        port.close();
        co_return true;
    } catch (const SerialException &e) {
        consolePrint(QStringLiteral("err:") + e.stackTrace());
        port.close();
        co_return false;
    }
}

QCoro::Task<QStringList> getAvailableDrives()
{
    // Wraps a synchronous volume listing so that it can be awaited in the polling loop.
    co_return Volumes::list();
}

QCoro::Task<std::optional<QString>> waitForNewDrive(QStringList before)
{
    QElapsedTimer clock; // monotonic
    clock.start();
    // nsecsElapsed()/1000 counts microseconds, so the loop runs for at most ten seconds: about
    // twenty polls, 500 ms apart.
    while (clock.nsecsElapsed() / 1000 < 10'000'000) {
        co_await tavrik::delay(500);
        const QStringList drives = co_await getAvailableDrives();
        for (const QString &drive : drives) {
            // A drive already in the caller's snapshot is never chosen, even if it holds
            // INFO_UF2.TXT.
            if (before.contains(drive))
                continue;
            // Only a boot loader's drive: a stick plugged in meanwhile never
            // gets the copy.
            if (QFileInfo(drive + QStringLiteral("/INFO_UF2.TXT")).isFile()) {
                consolePrint(QStringLiteral("New drive detected: ") + drive);
                co_return drive;
            }
        }
    }
    consolePrint(QStringLiteral("Timeout: No new drive detected"));
    co_return std::nullopt;
}

bool isUf2Image(const QByteArray &bytes)
{
    // The image must be a whole number of 512-byte blocks. For example, 1024 bytes is checked as
    // two blocks, while 1000 bytes is refused before any block is read.
    constexpr qsizetype kBlock = 512;
    if (bytes.isEmpty() || bytes.size() % kBlock != 0)
        return false;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size(); at += kBlock) {
        // Each block must carry fixed little-endian words at offsets 0, 4 and 508. A single
        // mismatch refuses the whole image.
        if (qFromLittleEndian<quint32>(data + at) != 0x0A324655u ||
            qFromLittleEndian<quint32>(data + at + 4) != 0x9E5D5157u ||
            qFromLittleEndian<quint32>(data + at + kBlock - 4) != 0x0AB16F30u)
            return false;
    }
    return true;
}

QCoro::Task<bool> uploadUF2(QString drive, QString firmwarePath)
{
    consolePrint(QStringLiteral("Uploading UF2 file..."));
    try {
        const QFileInfo info(firmwarePath);
        // A missing file returns false directly. The other failures below throw, and the catch
        // turns them into false after printing the reason.
        if (!info.isFile()) {
            consolePrint(QStringLiteral("Error: UF2 file not found: ") + firmwarePath);
            co_return false;
        }
        QFile source(firmwarePath);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read " + firmwarePath + ": " + source.errorString()).toStdString());
        // Reads the whole image into memory so it can be checked before anything reaches the
        // drive.
        const QByteArray image = source.readAll();
        if (!isUf2Image(image))
            throw std::runtime_error(("not a UF2 file: " + firmwarePath).toStdString());
        // The copy keeps the source's last path component as its name on the drive.
        const QString name = firmwarePath.section(QLatin1Char('/'), -1);
        const QString target = drive + QLatin1Char('/') + name;
        consolePrint(QStringLiteral("Copying ") + name + QStringLiteral(" to ") + target);
        // Written straight under its name: the boot loader acts on the blocks
        // as they arrive, a temporary name would mean nothing to it.
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(("cannot write " + target + ": " + out.errorString()).toStdString());
        // A short write or a failed flush counts as failure, even though the drive may already
        // hold part of the image.
        if (out.write(image) != image.size() || !out.flush())
            throw std::runtime_error(("cannot write " + target + ": " + out.errorString()).toStdString());
        out.close();
        consolePrint(QStringLiteral("Upload complete! Device will reboot automatically."));
        co_return true;
    } catch (const std::exception &e) {
        consolePrint(QStringLiteral("Upload error: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}
