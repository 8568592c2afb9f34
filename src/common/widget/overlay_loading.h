#pragma once
// The busy overlay: a dark layer over its host that takes the pointer input of
// what it covers, with a ring (turning, or filled to a percentage), a message
// and an optional elapsed time. Five taps on the message export the log.
#include <QWidget>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class TN;
class QTimer;

// The ring: determinate when given a percentage of 0 or more, else turning.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget *parent = nullptr);
    // Nothing, a negative number or NaN: the turning ring.
    void setProgress(std::optional<double> progress);
    bool isDeterminate() const { return determinate_; }
    // The filled part, 0 to 1.
    double fraction() const { return fraction_; }
    // The text in the centre ("43%"); empty on the turning ring.
    QString percentText() const;

    static constexpr int diameter = 70;
    static constexpr int stroke = 6;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool determinate_ = false;
    double fraction_ = 0;
    int angle_ = 0;
    QTimer *spin_;
    TN *percent_;
};

class OverlayLoading : public QWidget {
    Q_OBJECT
public:
    using Duration = std::chrono::milliseconds;

    // Lies over host, following its size.
    explicit OverlayLoading(QWidget *host);

    // All fields at once, as a rebuild gives them.
    void setState(bool isLoading, std::optional<double> progress = std::nullopt,
                  std::optional<Duration> elapsed = std::nullopt,
                  std::optional<QString> message = std::nullopt);
    // Hidden: shows nothing and forgets the taps.
    void setLoading(bool isLoading);
    bool isLoading() const { return loading_; }
    void setProgress(std::optional<double> progress);
    void setElapsed(std::optional<Duration> elapsed);
    // Nothing shows "Processing...".
    void setMessage(std::optional<QString> message);

    int tapCount() const { return tapCount_; }

    ProgressRing *ring() const { return ring_; }
    TN *messageLabel() const { return message_; }
    TN *elapsedLabel() const { return elapsed_; }

    // "mm:ss": whole minutes modulo 60 and whole seconds modulo 60.
    static QString formatElapsed(Duration elapsed);

signals:
    // After each export and its dialog have ended (tests wait for it).
    void logExportDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void tap();
    bool covers(QWidget *widget) const;
    QCoro::Task<> exportLog();

    QWidget *host_;
    bool loading_ = false;
    int tapCount_ = 0;
    ProgressRing *ring_;
    TN *message_;
    TN *elapsed_;
};
