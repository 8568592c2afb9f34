// The run-time loader against Debian's libserialport, and the layer's
// failure values without a library or without a port.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "common/func.h"
#include "common/serialport_lib.h"
#include "support/capture.h"
#include "support/test_env.h"

namespace {

// Where Debian's package puts the library on this machine.
QString systemLibrary()
{
    // Tries each library folder in turn and returns the first path where libserialport.so.0
    // exists. It returns an empty string when none has it, and the tests take that to mean the
    // package is missing.
    for (const char *dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
        const QString path = QString::fromLatin1(dir) + QStringLiteral("/libserialport.so.0");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace

TEST(SerialPortLibLoader, LoadsByDefaultNameByFileAndByFolder)
{
    const QString file = systemLibrary();
    ASSERT_FALSE(file.isEmpty()) << "libserialport0 is not installed";
    struct Case {
        QString setting;
        QString loaded;
    };
    // An empty setting loads the library by its bare name, and loadedFrom reports that name. A
    // file path loads that file. A folder loads libserialport.so.0 inside it, reported as the full
    // path.
    const Case cases[] = {
        {QString(), QStringLiteral("libserialport.so.0")},
        {file, file},
        {QFileInfo(file).absolutePath(), file},
    };
    for (const Case &c : cases) {
        const auto r = SerialPortLib::load(c.setting);
        ASSERT_TRUE(r.lib) << c.setting.toStdString() << ": " << r.error.toStdString();
        EXPECT_EQ(r.lib->loadedFrom, c.loaded);
        // Two functions are checked as a sample to show that the library's symbols were looked up.
        EXPECT_NE(r.lib->sp_list_ports, nullptr);
        EXPECT_NE(r.lib->sp_nonblocking_read, nullptr);
    }
}

TEST(SerialPortLibLoader, ReportsWhatItTried)
{
    // testenv::home() gives a writable folder for the files made here.
    const QString emptyFolder = testenv::home() + QStringLiteral("/nolib");
    QDir().mkpath(emptyFolder);
    const QString notALibrary = testenv::home() + QStringLiteral("/libserialport.so.0");
    QFile f(notALibrary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library");
    f.close();
    const QString missing = testenv::home() + QStringLiteral("/missing/libserialport.so.0");
    // An empty folder, a file that is not a library, and a path that does not exist each fail with
    // an error message. The first entry in tried begins with the setting.
    for (const QString &setting : {emptyFolder, notALibrary, missing}) {
        const auto r = SerialPortLib::load(setting);
        EXPECT_FALSE(r.lib) << setting.toStdString();
        EXPECT_FALSE(r.tried.isEmpty());
        EXPECT_TRUE(r.tried.first().startsWith(setting)) << r.tried.first().toStdString();
        EXPECT_FALSE(r.error.isEmpty());
    }
    // A library without the functions the layer needs is refused by name.
    const auto wrong = SerialPortLib::load(QStringLiteral("libc.so.6"));
    EXPECT_FALSE(wrong.lib);
    EXPECT_TRUE(wrong.error.contains(QStringLiteral("sp_get_port_by_name"))) << wrong.error.toStdString();
}

TEST(SerialPortLibLoader, ProgramRunsOnWithoutTheLibrary)
{
    const QString missing = testenv::home() + QStringLiteral("/missing");
    // LIBSERIALPORT_PATH chooses the library, and reloadSerialPortLib drops the one already loaded
    // so the next serialPortLib() call tries again.
    qputenv("LIBSERIALPORT_PATH", missing.toLocal8Bit());
    reloadSerialPortLib();
    testenv::Capture capture;
    // Two calls produce one log line, so the failed load is reported once, and that line names the
    // folder that was tried.
    EXPECT_EQ(serialPortLib(), nullptr);
    EXPECT_EQ(serialPortLib(), nullptr);
    ASSERT_EQ(capture.log().size(), 1);
    EXPECT_TRUE(capture.log()[0].startsWith(QStringLiteral("libserialport not loaded"))) << capture.log()[0].toStdString();
    EXPECT_TRUE(capture.log()[0].contains(missing));

    // Without the library each routine returns its failure value: an empty port list, an invalid
    // handle, false from the writes and the upload, and 65535 from the integer query.
    EXPECT_TRUE(listPorts().empty());
    const PortHandle port(QStringLiteral("/dev/ttyACM0"));
    EXPECT_FALSE(port.valid());
    EXPECT_FALSE(testenv::run(SerialWrite(QStringLiteral("/dev/ttyACM0"), QStringLiteral("curCh"))));
    EXPECT_FALSE(testenv::run(SerialWriteCheck(4, QStringLiteral("/dev/ttyACM0"), QStringLiteral("curCh"))));
    EXPECT_FALSE(testenv::run(uploadFile(QStringLiteral("/dev/ttyACM0"), QStringLiteral("/etc/hostname"),
                                         QStringLiteral("/remote/preset.dat"))));
    EXPECT_EQ(testenv::run(paramUpdate(port, QStringLiteral("version;"))), 65535);
}

TEST(RealLibserialport, ListsPortsAndFailsCleanlyOnAMissingPort)
{
    qputenv("LIBSERIALPORT_PATH", systemLibrary().toLocal8Bit());
    reloadSerialPortLib();
    ASSERT_NE(serialPortLib(), nullptr);
    EXPECT_NO_THROW({
        for (const PortInfo &p : listPorts())
            EXPECT_FALSE(p.name.isEmpty());
    });

    // A port name that does not exist on the machine.
    const QString name = QStringLiteral("/dev/ttyTAVRIKNONE");
    testenv::Capture capture;
    EXPECT_FALSE(testenv::run(SerialWrite(name, QStringLiteral("curCh"))));
    EXPECT_FALSE(testenv::run(SerialWriteCheck(4, name, QStringLiteral("curCh"))));
    // Only the SerialWriteCheck attempt prints. SerialWrite's failed open prints nothing, just as
    // with the simulated ports.
    EXPECT_EQ(capture.consoleOnly(), QStringList{QStringLiteral("openError:curCh;-Iteration:4")});

    QElapsedTimer t;
    t.start();
    EXPECT_EQ(testenv::run(paramUpdate(PortHandle(name), QStringLiteral("version;"))), 65535);
    // The query takes at least 2500 ms: five open retries, logged 0 to 4, followed by "openError".
    EXPECT_GE(t.elapsed(), 2500);
    EXPECT_EQ(capture.log().last(), QStringLiteral("openError"));
    EXPECT_EQ(capture.log().filter(QStringLiteral("Port Not Opened. RetryConnect:")).size(), 5);
}
