#pragma once
// Every message a state's status line showed, in order, taken from its
// statusShown signal. A message that a timer clears is waited for here: the
// line itself may already be empty when a slow test looks, since an older
// message's timer clears a newer message.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

class StatusRecord {
public:
    template <typename State>
    explicit StatusRecord(State *state)
    {
        QObject::connect(state, &State::statusShown, &context_, [this](const QString &m) { shown_ << m; });
    }
    StatusRecord(const StatusRecord &) = delete;
    StatusRecord &operator=(const StatusRecord &) = delete;

    const QStringList &shown() const { return shown_; }
    // The messages shown since the last one waited for.
    QStringList unseen() const { return shown_.mid(next_); }

    // Waits until the message is shown after the last one waited for; false
    // when the time ran out.
    bool waitFor(const QString &message, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const qsizetype at = shown_.indexOf(message, next_);
            if (at >= 0) {
                next_ = at + 1;
                return true;
            }
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

private:
    QObject context_; // ends the connection with the record
    QStringList shown_;
    qsizetype next_ = 0;
};
