#pragma once
// A slider that hands its value to the owner after 200 ms of rest, with
// optional minus and plus step buttons that hand it on at once. The owner gets
// values one at a time, in order: each call waits for the previous one.
#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QSlider;
class QTimer;
class QToolButton;

// What a screen reader hears as a slider's value: the text shown for it (in
// the owner's own units, "300.0 ms"), never the thumb's position. textAt
// gives the text of a place on the track, which tells its ends and steps;
// shown gives the text shown now, which may lie past either end (a stored
// value the thumb cannot reach). A leading number is the value told.
void tellShownValue(QSlider *slider, std::function<QString(int position)> textAt, std::function<QString()> shown);

class SliderDebounce : public QWidget {
    Q_OBJECT
public:
    // Receives a value to apply; the returned task is awaited before the next
    // value is handed on. Calls may come after the slider (and its page) have
    // gone: the callback must not rely on them (capture a QPointer or shared state).
    using Callback = std::function<QCoro::Task<>(double)>;
    static constexpr int debounceMs = 200;

    SliderDebounce(double value, double min, double max, int divisions, const QColor &activeColor,
                   const QColor &inactiveColor, Callback onChanged, bool showButtons = false,
                   QWidget *parent = nullptr);
    // Hands on a value still waiting for its rest; queued values still run.
    ~SliderDebounce() override;

    // The owner's rebuild with its current value: the shown value follows it
    // only while no drag, rest timer or send is under way.
    void setValue(double value);
    double value() const { return ownerValue_; }
    void setOnChanged(Callback onChanged);
    void setColors(const QColor &activeColor, const QColor &inactiveColor);
    // The text the owner shows for a value; a screen reader hears it as the
    // slider's value. Without one it hears the plain number.
    void setValueText(std::function<QString(double)> text);
    // The name a screen reader hears for the slider, and the section it stands
    // in as its description where sliders of one name stand in several. The
    // step buttons carry both as their description, so that each tells which
    // slider it moves.
    void setLabel(const QString &name, const QString &section = {});

    double min() const { return min_; }
    double max() const { return max_; }
    int divisions() const { return divisions_; }
    QColor activeColor() const { return active_; }
    QColor inactiveColor() const { return inactive_; }
    bool showButtons() const { return showButtons_; }

    // The value shown.
    double shownValue() const { return shown_; }
    bool isDragging() const { return dragging_; }
    bool isDebouncePending() const;
    int pendingSends() const;

    // One step down (-1) or up (+1), sent at once.
    void stepBy(int direction);
    // (max - min) / divisions, or 1 when divisions is 0 or less.
    double step() const;

    QSlider *slider() const { return slider_; }
    QToolButton *minusButton() const { return minus_; }
    QToolButton *plusButton() const { return plus_; }

private:
    struct Queue;
    static QCoro::Task<> drain(std::shared_ptr<Queue> queue);

    void userMoved(int position);
    void send(double x);
    void showShown();
    void updateButtons();
    void nameButtons();
    double clampValue(double v) const;
    QString textFor(double v) const;
    // The value a reader hears: the owner's, where the thumb stands for it.
    double toldValue() const;
    int positionOf(double v) const;
    double valueAt(int position) const;

    double ownerValue_;
    double min_, max_;
    int divisions_;
    QColor active_, inactive_;
    bool showButtons_;
    double shown_;
    bool dragging_ = false;
    bool settingSlider_ = false;
    QTimer *debounce_;
    std::shared_ptr<Queue> queue_;
    QSlider *slider_;
    QToolButton *minus_ = nullptr;
    QToolButton *plus_ = nullptr;
    std::function<QString(double)> valueText_;
};
