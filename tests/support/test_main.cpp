// Every test process gets its own temporary HOME, documents folder and
// settings file before the application object exists.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/async.h"
#include "common/serialport_lib.h"
#include "support/web_server.h"

namespace {
// When several cases run in one process, each still starts on an empty
// documents folder and an empty settings file, with the program's delays at
// their own length and the serial library loaded anew from LIBSERIALPORT_PATH.
class FreshHome : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        tavrik::setDelayScale(1.0);
        reloadSerialPortLib();
        // No case reaches the maker's server: one without a server of its own
        // is refused at once on the loopback, with no name looked up.
        qputenv("TAVRIK_SERVER_URL", testenv::kNoServerUrl);
        // What an earlier case left in HOME (markers, logs, downloads) goes too;
        // the hidden folders (settings, caches, the runtime folder) stay.
        const QDir home(qEnvironmentVariable("HOME"));
        for (const QFileInfo &entry : home.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        home.mkpath(QStringLiteral("Documents"));
        QSettings settings;
        settings.clear();
        settings.sync();
    }
};
} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavrik-test-XXXXXX"));
    home.setAutoRemove(qEnvironmentVariableIsEmpty("TAVRIK_TEST_KEEP_HOME"));
    const QByteArray h = home.path().toLocal8Bit();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (h + "/.runtime").constData(), 1);
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));
    QDir().mkpath(home.path() + QStringLiteral("/.runtime"));
    // Qt wants the runtime folder private to the user.
    QFile::setPermissions(home.path() + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tavrik"));
    QCoreApplication::setApplicationName(QStringLiteral("tavriksettingtool"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    const int result = RUN_ALL_TESTS();
    // What the cases left waiting on a timer (a status line's clearing, a
    // detached write's pause) runs out before the process ends, so that the
    // leak check at exit sees only what is meant to stay.
    QElapsedTimer drain;
    drain.start();
    const int drainMs = qEnvironmentVariableIntValue("TAVRIK_TEST_DRAIN_MS");
    while (drain.elapsed() < drainMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Worker threads are joined before exit: the leak check at exit stops every
    // thread, and one still winding down can make it fail.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
