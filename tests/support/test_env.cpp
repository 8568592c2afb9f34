#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace testenv {

QString home() { return qEnvironmentVariable("HOME"); }
QString documents() { return home() + QStringLiteral("/Documents"); }
QString dataFolder() { return documents() + QStringLiteral("/tavriksettingtool"); }
QString devsimLibrary() { return qEnvironmentVariable("TAVRIK_TEST_DEVSIM"); }
QString fixtures() { return qEnvironmentVariable("TAVRIK_TEST_FIXTURES"); }

void spin(int ms)
{
    // A few passes at least: on a loaded machine one pass can use up the
    // time, and what the events post in turn would wait for the next spin.
    QElapsedTimer t;
    t.start();
    for (int passes = 0; passes < 4 || t.elapsed() < ms; ++passes)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void whenTrue(std::function<bool()> condition, std::function<void()> action)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, condition = std::move(condition), action = std::move(action)] {
        if (!condition())
            return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

} // namespace testenv
