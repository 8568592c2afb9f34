// Every test process gets its own temporary HOME, documents folder and
// settings file before the application object exists.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// When several cases run in one process, each still starts on an empty
// documents folder and an empty settings file.
class FreshHome : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        const QString documents = qEnvironmentVariable("HOME") + QStringLiteral("/Documents");
        QDir(documents).removeRecursively();
        QDir().mkpath(documents);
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
    return RUN_ALL_TESTS();
}
