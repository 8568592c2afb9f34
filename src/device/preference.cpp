/*
 * Builds the other-settings page as a column of tick boxes and debounced sliders over a shared
 * PreferenceState. The page redraws from that state when the state signals a change, the locale
 * changes or the display mode changes. Which rows exist is decided once, in build(), from the
 * state's shows-checks. Each row is kept as a Row so refresh() and the lookup accessors can reach
 * its widgets. User actions start the state's change methods without waiting for them; values come
 * back to the widgets only through refresh().
 */
#include "device/preference.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "common/async.h"
#include "common/theme.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/tick_box.h"
#include "common/widget/tn.h"
#include "device/preference_state.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"

namespace {
constexpr QRgb kRed = 0xFFF44336;

// One slider row: its setting name, its label's translation key, its range and step count, and the
// state method that writes a new value.
struct SliderSpec {
    const char *name;
    const char *labelKey;
    int min, max, divisions;
    QCoro::Task<> (PreferenceState::*setter)(double);
};
// The sliders are drawn in this order. The tap-hold and double-tap ranges, 10 to 50 in 40 steps,
// match the state's repair ranges for those settings.
const SliderSpec kSliders[] = {
    {"debounceTime", "setting.debounceTime", 0, 200, 200, &PreferenceState::changeDebounceTime},
    {"releaseWait", "setting.macroReleaseWait", 0, 200, 200, &PreferenceState::changeReleaseWait},
    {"tapHoldThreshold", "setting.tapHoldThreshold", 10, 50, 40, &PreferenceState::changeTapHoldThreshold},
    {"doubleTapThreshold", "setting.doubleTapThreshold", 10, 50, 40, &PreferenceState::changeDoubleTapThreshold},
};
} // namespace

QWidget *makePreferencePage(const QString &address, SharedParamMap params, const QString &deviceName)
{
    return new Preference(address, std::move(params), deviceName);
}

// initState must run before build, because build asks the state which rows to show and that
// depends on the profile initState looks up. The first refresh fills in every label and value.
Preference::Preference(QString address, SharedParamMap params, QString deviceName, QWidget *parent)
    : BaseFrame(QString(), nullptr, nullptr, {}, parent),
      state_(PreferenceState::create(std::move(address), std::move(params), std::move(deviceName)))
{
    setObjectName(QStringLiteral("Preference"));
    state_->initState();
    build();
    connect(state_.get(), &PageState::changed, this, &Preference::refresh);
    onLocaleChanged(this, [this] { refresh(); });
    onDisplayModeChanged(this, [this] { refresh(); });
    refresh();
}

// The state is shared and can outlive the page, since a slider's pending call holds it, so it is
// detached here.
Preference::~Preference() { state_->detach(); }

void Preference::build()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(10);
    // Tick-box handlers capture only a weak pointer, so a click that arrives after the state is
    // gone does nothing.
    const std::weak_ptr<PreferenceState> weak = state_;
    const QColor text = AppTheme::textColor();

    // Puts a label and a tick box on one line and records them as a Row with no slider or value
    // text. The label stays empty until refresh().
    auto addBox = [&](const QString &name, const char *labelKey, std::function<void(bool)> onClick) {
        auto *line = new QHBoxLayout;
        auto *label = new TN(QString(), 14, 500, text, body);
        auto *box = new TickBox(QString(), body);
        box->setObjectName(name);
        connect(box, &QCheckBox::clicked, this, std::move(onClick));
        line->addWidget(label);
        line->addWidget(box);
        line->addStretch(1);
        column->addLayout(line);
        rows_.append({name, QString::fromLatin1(labelKey), label, nullptr, nullptr, box});
    };

    // The iMode box, its explanation and the timing sliders appear only when the state shows
    // timings. For the debounce slider, the map must also already hold "debounceTime".
    if (state_->showsTimings()) {
        addBox(QStringLiteral("iMode"), "setting.iMode", [weak](bool ticked) {
            if (auto s = weak.lock())
                tavrik::startDetached(s->changeiMode(ticked ? 1 : 0), QStringLiteral("changeiMode"));
        });
        explanation_ = new TN(QString(), 11, 400, text, body);
        explanation_->setWordWrap(true);
        column->addWidget(explanation_);
        for (const SliderSpec &spec : kSliders) {
            const QString name = QString::fromLatin1(spec.name);
            if (name == QStringLiteral("debounceTime") && !state_->showsDebounce())
                continue;
            auto *label = new TN(QString(), 14, 500, text, body);
            column->addSpacing(6);
            column->addWidget(label);
            auto *line = new QHBoxLayout;
            // A pointer to a member function, so one lambda serves every row: for the release-wait
            // row it calls changeReleaseWait on the state.
            auto setter = spec.setter;
            auto *slider = new SliderDebounce(
                state_->sliderValue(name), spec.min, spec.max, spec.divisions, QColor::fromRgba(themecolor::blue),
                QColor::fromRgba(themecolor::grey),
                // A queued value still lands once the page has gone: the call holds the state.
                [state = state_, setter](double v) { return (state.get()->*setter)(v); },
                false, body);
            slider->setObjectName(name);
            // The slider's own readout rounds the value and formats it as the state does, so a
            // tap-hold position of 20 reads "200.0 ms".
            slider->setValueText([name](double v) { return PreferenceState::valueText(name, int(std::lround(v))); });
            slider->setFixedWidth(320);
            auto *value = new TN(QString(), 14, 400, text, body);
            value->setObjectName(name + QStringLiteral("Value"));
            value->setMinimumWidth(80);
            line->addWidget(slider);
            line->addWidget(value);
            line->addStretch(1);
            column->addLayout(line);
            rows_.append({name, QString::fromLatin1(spec.labelKey), label, slider, value, nullptr});
        }
    }
    // The overshoot-guard box is added only for profiles whose stick format is "long".
    if (state_->showsOverShootGuard()) {
        column->addSpacing(6);
        addBox(QStringLiteral("neutralOverShootGuard"), "setting.neutralOverShootGuard", [weak](bool ticked) {
            if (auto s = weak.lock())
                tavrik::startDetached(s->changeNeutralOverShootGuard(ticked),
                                      QStringLiteral("changeNeutralOverShootGuard"));
        });
    }
    status_ = new StatusLine(16, 500, QColor::fromRgba(kRed), body);
    status_->setObjectName(QStringLiteral("statusText"));
    column->addSpacing(6);
    column->addWidget(status_);
    column->addStretch(1);
    setBody(body);
}

// Re-reads every row from the live map. A box is ticked only when its entry is exactly 1, and a
// missing entry counts as 0. Sliders take the map's value or their default, and the label texts
// are re-translated on each call.
void Preference::refresh()
{
    const Translations &t = currentStrings();
    setTitle(t.main2().preference());
    const QColor text = AppTheme::textColor();
    const ParamMap &params = *state_->params();
    for (const Row &r : rows_) {
        r.label->set(textOf(r.labelKey), 14, 500, text);
        if (r.box) {
            r.box->setAccessibleName(r.label->text());
            r.box->setChecked(params.valueOr(r.name, 0) == 1);
            r.box->update();
        }
        if (r.slider) {
            r.slider->setLabel(r.label->text());
            r.slider->setValue(state_->sliderValue(r.name));
            r.value->set(state_->valueText(r.name), 14, 400, text);
        }
    }
    // The explanation exists only when the timing rows were built.
    if (explanation_)
        explanation_->set(t.setting().iModeEx(), 11, 400, text);
    status_->showMessage(state_->statusText());
    // Covers the page while the state reports loading, for example during the opening read and an
    // iMode reset.
    overlay()->setState(state_->isLoading());
}

// A linear search by name. It gives nullptr for a name that is not shown, and also for a tick-box
// row, which has no slider.
SliderDebounce *Preference::slider(const QString &name) const
{
    for (const Row &r : rows_)
        if (r.name == name)
            return r.slider;
    return nullptr;
}

TN *Preference::valueText(const QString &name) const
{
    for (const Row &r : rows_)
        if (r.name == name)
            return r.value;
    return nullptr;
}

TickBox *Preference::tickBox(const QString &name) const
{
    for (const Row &r : rows_)
        if (r.name == name)
            return r.box;
    return nullptr;
}
