#include "common/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

long residentKiB(const QString &statusFile)
{
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

namespace {

class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget *window) : QObject(window), window_(window)
    {
        // The window's children may cover it whole: any of them painting counts.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != window_)
            return false;
        qApp->removeEventFilter(this);
        // The rest of the window paints in the same pass: the frame is whole once the loop turns.
        QTimer::singleShot(0, this, [this] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("firstPaint %lld %ld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()),
                        residentKiB(QStringLiteral("/proc/self/status")));
            std::fflush(stdout);
            deleteLater();
        });
        return false;
    }

private:
    QWidget *window_;
};

} // namespace

void reportFirstPaint(QWidget *window)
{
    if (!qEnvironmentVariableIsEmpty("TAVRIK_FIRST_PAINT_REPORT"))
        new FirstPaintWatch(window);
}
