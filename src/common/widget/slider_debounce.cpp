#include "common/widget/slider_debounce.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <deque>

#include "common/async.h"
#include "common/fonts.h"
#include "common/theme.h"
#include "i18n/control_names.h"
#include "i18n/locale_settings.h"

namespace {
// Positions of a slider without divisions.
constexpr int kContinuousSteps = 1000;
constexpr int kSliderWidth = 160;
constexpr int kPadH = 10;
constexpr int kPadV = 14;
constexpr QSize kStepButton{20, 28};
constexpr int kStepIcon = 16;

// A press on the track moves the thumb there, as the user expects of a value slider.
class JumpStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// The wheel scrolls the page; it never changes a device setting.
class TrackSlider : public QSlider {
public:
    TrackSlider() : QSlider(Qt::Horizontal) {}

protected:
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

// Held by the slider, so the text goes with it.
class ShownText : public QObject {
public:
    ShownText(QSlider *slider, std::function<QString(int)> textAt, std::function<QString()> shown)
        : QObject(slider), textAt(std::move(textAt)), shown(std::move(shown))
    {
        setObjectName(QStringLiteral("shownValueText"));
    }
    std::function<QString(int)> textAt;
    std::function<QString()> shown;
};

ShownText *shownTextOf(QObject *slider)
{
    return slider ? slider->findChild<ShownText *>(QStringLiteral("shownValueText"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// The leading number of a shown text ("300.0 ms": 300); the position where it has none.
double numberIn(const QString &text, int position)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : double(position);
}

// The slider as a reader sees it: its value is what is shown beside it, its
// ends and steps those of the track.
class ShownValueSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ShownValueSlider(QSlider *slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shownText();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return numberIn(shownText(), slider()->value()); }
    QVariant minimumValue() const override { return valueAt(slider()->minimum()); }
    QVariant maximumValue() const override { return valueAt(slider()->maximum()); }
    QVariant minimumStepSize() const override
    {
        const QSlider *s = slider();
        return s->maximum() > s->minimum() ? std::abs(valueAt(s->minimum() + 1) - valueAt(s->minimum())) : 0.0;
    }
    // A reader that sets a value moves the thumb to the nearest place showing it.
    void setCurrentValue(const QVariant &value) override
    {
        QSlider *s = slider();
        const double wanted = value.toDouble();
        int best = s->value();
        for (int p = s->minimum(); p <= s->maximum(); ++p)
            if (std::abs(valueAt(p) - wanted) < std::abs(valueAt(best) - wanted))
                best = p;
        s->setValue(best);
    }

private:
    QSlider *slider() const { return static_cast<QSlider *>(object()); }
    QString textAt(int position) const
    {
        const ShownText *shown = shownTextOf(object());
        return shown && shown->textAt ? shown->textAt(position) : QString::number(position);
    }
    QString shownText() const
    {
        const ShownText *shown = shownTextOf(object());
        return shown && shown->shown ? shown->shown() : textAt(slider()->value());
    }
    double valueAt(int position) const { return numberIn(textAt(position), position); }
};

QAccessibleInterface *shownValueAccessible(const QString &, QObject *object)
{
    if (auto *slider = qobject_cast<QSlider *>(object); slider && shownTextOf(slider))
        return new ShownValueSlider(slider);
    return nullptr;
}

QStyle *jumpStyle()
{
    static JumpStyle *style = [] {
        auto *s = new JumpStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}
} // namespace

void tellShownValue(QSlider *slider, std::function<QString(int)> textAt, std::function<QString()> shown)
{
    static const bool installed = [] {
        QAccessible::installFactory(shownValueAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    if (ShownText *told = shownTextOf(slider)) {
        told->textAt = std::move(textAt);
        told->shown = std::move(shown);
    } else {
        new ShownText(slider, std::move(textAt), std::move(shown));
    }
}

// The queue of sends; shared with the task that drains it, so that it outlives
// the slider while sends are still queued.
struct SliderDebounce::Queue {
    std::deque<double> values;
    int pending = 0;
    double lastQueued = 0;
    bool draining = false;
    Callback onChanged;
};

SliderDebounce::SliderDebounce(double value, double min, double max, int divisions,
                               const QColor &activeColor, const QColor &inactiveColor,
                               Callback onChanged, bool showButtons, QWidget *parent)
    : QWidget(parent), ownerValue_(value), min_(min), max_(std::max(min, max)), divisions_(divisions),
      active_(activeColor), inactive_(inactiveColor), showButtons_(showButtons),
      debounce_(new QTimer(this)), queue_(std::make_shared<Queue>()), slider_(new TrackSlider)
{
    // Told before anything asks the slider for its interface.
    tellShownValue(
        slider_, [this](int position) { return textFor(valueAt(position)); },
        [this] { return textFor(toldValue()); });
    queue_->onChanged = std::move(onChanged);
    shown_ = clampValue(value);

    debounce_->setSingleShot(true);
    debounce_->setTimerType(Qt::PreciseTimer);
    debounce_->setInterval(debounceMs);
    connect(debounce_, &QTimer::timeout, this, [this] { send(shown_); });

    slider_->setStyle(jumpStyle());
    slider_->setRange(0, divisions_ > 0 ? divisions_ : kContinuousSteps);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setCursor(Qt::PointingHandCursor);
    connect(slider_, &QSlider::valueChanged, this, [this](int p) {
        if (!settingSlider_)
            userMoved(p);
    });
    connect(slider_, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
    connect(slider_, &QSlider::sliderReleased, this, [this] { dragging_ = false; });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto makeButton = [this](char32_t code, int direction) {
        auto *b = new QToolButton(this);
        b->setFixedSize(kStepButton);
        b->setIconSize(QSize(kStepIcon, kStepIcon));
        b->setAutoRaise(true);
        b->setStyleSheet(QStringLiteral("QToolButton { background: transparent; }") +
                         focusRingStyle(QStringLiteral("QToolButton")));
        b->setProperty("glyph", uint(code));
        connect(b, &QToolButton::clicked, this, [this, direction] { stepBy(direction); });
        return b;
    };
    if (showButtons_) {
        minus_ = makeButton(glyph::minus, -1);
        plus_ = makeButton(glyph::plus, +1);
        row->addWidget(minus_);
        auto *pad = new QWidget(this);
        auto *padLayout = new QHBoxLayout(pad);
        padLayout->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
        slider_->setFixedWidth(kSliderWidth);
        padLayout->addWidget(slider_);
        row->addWidget(pad);
        row->addWidget(plus_);
        // The slider joined its pad after the buttons were made: Tab goes as they stand.
        setTabOrder(minus_, slider_);
        setTabOrder(slider_, plus_);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        nameButtons();
        onLocaleChanged(this, [this] { nameButtons(); });
    } else {
        row->addWidget(slider_);
    }
    setColors(active_, inactive_);
    showShown();
    if (showButtons_)
        onDisplayModeChanged(this, [this] { setColors(active_, inactive_); });
}

SliderDebounce::~SliderDebounce()
{
    // The last movement is not lost when the page closes.
    if (debounce_->isActive()) {
        debounce_->stop();
        send(shown_);
    }
}

double SliderDebounce::clampValue(double v) const { return std::clamp(v, min_, max_); }

double SliderDebounce::step() const { return divisions_ > 0 ? (max_ - min_) / divisions_ : 1.0; }

int SliderDebounce::positionOf(double v) const
{
    const int steps = divisions_ > 0 ? divisions_ : kContinuousSteps;
    if (max_ <= min_)
        return 0;
    return int(std::lround((v - min_) / (max_ - min_) * steps));
}

double SliderDebounce::valueAt(int position) const
{
    const int steps = divisions_ > 0 ? divisions_ : kContinuousSteps;
    if (position >= steps)
        return max_;
    return min_ + (max_ - min_) * position / steps;
}

bool SliderDebounce::isDebouncePending() const { return debounce_->isActive(); }

int SliderDebounce::pendingSends() const { return queue_->pending; }

void SliderDebounce::setValueText(std::function<QString(double)> text) { valueText_ = std::move(text); }

QString SliderDebounce::textFor(double v) const { return valueText_ ? valueText_(v) : QString::number(v); }

double SliderDebounce::toldValue() const
{
    // An owner's value past an end stands where the thumb clamps it, and is
    // shown as it is until the user moves the thumb.
    return shown_ == clampValue(ownerValue_) ? ownerValue_ : shown_;
}

void SliderDebounce::setOnChanged(Callback onChanged) { queue_->onChanged = std::move(onChanged); }

void SliderDebounce::setValue(double value)
{
    ownerValue_ = value;
    if (dragging_ || debounce_->isActive() || queue_->pending != 0)
        return;
    if (value != shown_) {
        shown_ = clampValue(value);
        showShown();
    }
}

void SliderDebounce::userMoved(int position)
{
    shown_ = valueAt(position);
    updateButtons();
    debounce_->start();
}

void SliderDebounce::stepBy(int direction)
{
    const double next = clampValue(shown_ + direction * step());
    if (next == shown_)
        return;
    debounce_->stop();
    shown_ = next;
    showShown();
    send(next);
}

void SliderDebounce::send(double x)
{
    // While earlier values are still on their way the owner's value is stale:
    // compare with the last value queued, so that a move back to the owner's
    // value is sent too.
    const double reference = queue_->pending > 0 ? queue_->lastQueued : ownerValue_;
    if (x == reference)
        return;
    queue_->pending += 1;
    queue_->lastQueued = x;
    queue_->values.push_back(x);
    if (!queue_->draining) {
        queue_->draining = true;
        // Started on the next turn of the loop: send may run in the destructor
        // of a closing page, whose owner must not be called from inside it.
        QMetaObject::invokeMethod(
            qApp, [q = queue_] { tavrik::startDetached(drain(q), QStringLiteral("slider send")); },
            Qt::QueuedConnection);
    }
}

QCoro::Task<> SliderDebounce::drain(std::shared_ptr<Queue> q)
{
    while (!q->values.empty()) {
        const double x = q->values.front();
        q->values.pop_front();
        // A copy: the owner may hand over a new callback while this one runs.
        const Callback call = q->onChanged;
        try {
            if (call)
                co_await call(x);
        } catch (...) {
            // The owner reports its own failures; the next value still goes.
        }
        q->pending -= 1;
    }
    q->draining = false;
}

void SliderDebounce::showShown()
{
    settingSlider_ = true;
    slider_->setValue(positionOf(shown_));
    settingSlider_ = false;
    updateButtons();
}

void SliderDebounce::setLabel(const QString &name, const QString &section)
{
    setAccessibleName(name);
    slider_->setAccessibleName(name);
    slider_->setAccessibleDescription(section);
    if (showButtons_) {
        const QString moved = section.isEmpty() ? name : section + QLatin1Char(' ') + name;
        minus_->setAccessibleDescription(moved);
        plus_->setAccessibleDescription(moved);
    }
}

void SliderDebounce::nameButtons()
{
    minus_->setAccessibleName(controlnames::decrease());
    plus_->setAccessibleName(controlnames::increase());
}

void SliderDebounce::updateButtons()
{
    if (!showButtons_)
        return;
    const QColor off = AppTheme::disabledButtonColor();
    const bool down = shown_ > min_;
    const bool up = shown_ < max_;
    minus_->setEnabled(down);
    plus_->setEnabled(up);
    for (auto [b, on] : {std::pair{minus_, down}, std::pair{plus_, up}}) {
        const QColor c = on ? active_ : off;
        if (b->property("color").value<QColor>() != c) {
            b->setProperty("color", c);
            // The disabled form is drawn in the same grey: the style's own
            // disabled tint would lighten it towards a light palette.
            const QPixmap glyph = glyphIcon(char32_t(b->property("glyph").toUInt()), GlyphStyle::solid, kStepIcon, c)
                                      .pixmap(QSize(kStepIcon, kStepIcon), b->devicePixelRatioF());
            QIcon icon;
            icon.addPixmap(glyph, QIcon::Normal);
            icon.addPixmap(glyph, QIcon::Disabled);
            b->setIcon(icon);
        }
    }
}

void SliderDebounce::setColors(const QColor &activeColor, const QColor &inactiveColor)
{
    active_ = activeColor;
    inactive_ = inactiveColor;
    slider_->setStyleSheet(
        QStringLiteral("QSlider { min-height: 24px; background: transparent; }"
                       "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                       "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                       "QSlider::add-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                       "QSlider::handle:horizontal { width: 20px; height: 20px; margin: -8px 0;"
                       " border-radius: 10px; background: %1; }")
                .arg(cssColor(active_), cssColor(inactive_)) +
        focusRingStyle(QStringLiteral("QSlider")));
    if (showButtons_) {
        minus_->setProperty("color", QVariant());
        plus_->setProperty("color", QVariant());
        updateButtons();
    }
}
