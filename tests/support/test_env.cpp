#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>

namespace testenv {

QString home() { return qEnvironmentVariable("HOME"); }
QString documents() { return home() + QStringLiteral("/Documents"); }
QString dataFolder() { return documents() + QStringLiteral("/tavriksettingtool"); }
QString devsimLibrary() { return qEnvironmentVariable("TAVRIK_TEST_DEVSIM"); }
QString fixtures() { return qEnvironmentVariable("TAVRIK_TEST_FIXTURES"); }

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace testenv
