#pragma once
// The clears of a status line. Every message is cleared its own time after it
// was shown, whatever came since, so an earlier clear may take a later message
// away. One timer serves them all: a flood of messages leaves one timer and a
// list of times, not a timer each, and a loop that runs late takes every clear
// fallen due in one small step instead of one event per message.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

class StatusClears : public QObject {
public:
    explicit StatusClears(std::function<void()> clear, QObject *parent = nullptr);

    // A clear ms from now.
    void add(int ms);

private:
    void fire();
    void arm();

    std::function<void()> clear_;
    QElapsedTimer clock_;
    QTimer timer_;
    std::deque<qint64> due_; // on clock_, in ms, soonest first
};
