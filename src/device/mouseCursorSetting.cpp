/*
 * Builds the mouse settings page from the rows its state object gives for the device, then redraws
 * every label, slider position, tick and value text from the state's parameter map. A redraw runs
 * whenever the state signals a change, the language changes or the display mode changes. Slider
 * moves and box clicks go to the state's change coroutines, and the widgets never store values
 * themselves, so what they show after a write comes back through refresh. The constructor builds
 * the widgets before it connects and calls initState, so refresh only runs over finished lists.
 */
#include "device/mouseCursorSetting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/async.h"
#include "common/platform/mouse_pane.h"
#include "common/theme.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/tick_box.h"
#include "common/widget/tn.h"
#include "device/mouse_cursor_setting_state.h"
#include "device/picture_paths.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"

namespace {
constexpr QRgb kRed = 0xFFF44336;
// A label, a slider with its step buttons (220) and a value text side by
// side. Three columns with their margins fit 1200 less a scroll bar; the
// label holds the longest word of either language ("X速度ブースト") and the
// value box the longest value text ("12850 ms").
constexpr int kTextSize = 13;
constexpr int kLabelWidth = 88;
constexpr int kValueWidth = 66;
constexpr int kLineSpacing = 4;
constexpr int kColumnWidth = 382;
constexpr int kMargin = 11;

QColor labelColor() { return isDarkMode() ? QColor(Qt::white) : QColor::fromRgba(themecolor::black54); }

// Scales the picture to cover box × ratio device pixels, keeping its aspect, then crops the centre
// so the overflow is cut evenly from both sides. E.g. a 400×100 source into a 200×80 box at ratio
// 2: the target is 400×160, expanding gives 640×160, and the crop starts at x = (640 − 400) / 2 =
// 120, y = 0. Setting the pixel ratio back keeps the logical size at 200×80. A path that loads
// nothing gives a null pixmap, so the label stays empty.
QPixmap coverPicture(const QString &path, QSize box, qreal ratio)
{
    const QPixmap source(tavrik::pictures::resource(path));
    if (source.isNull())
        return {};
    const QSize target = box * ratio;
    QPixmap scaled = source.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2,
                     target.width(), target.height());
    QPixmap out = scaled.copy(crop);
    out.setDevicePixelRatio(ratio);
    return out;
}
} // namespace

// The state takes the given map itself, so its writes land in the caller's map; a null map gives
// the state an empty one of its own.
QWidget *makeMouseCursorSettingPage(const QString &address, SharedParamMap params, const QString &deviceName)
{
    return new MouseCursorSetting(address, std::move(params), deviceName);
}

MouseCursorSetting::MouseCursorSetting(QString address, SharedParamMap params, QString deviceName, QWidget *parent)
    : BaseFrame(QString(), nullptr, nullptr, {}, parent),
      state_(MouseCursorSettingState::create(std::move(address), std::move(params), std::move(deviceName)))
{
    setObjectName(QStringLiteral("MouseCursorSetting"));
    osSetting_ = new QPushButton;
    osSetting_->setObjectName(QStringLiteral("osSetting"));
    osSetting_->setCursor(Qt::PointingHandCursor);
    osSetting_->setFont(TN::standardFont(13, 500));
    // The ring's colour follows the title bar's, which the display mode sets.
    auto style = [b = osSetting_] {
        restyle(b, QStringLiteral("QPushButton { color: white; background: transparent; outline: none; }"
                                  "QPushButton:hover { background: rgba(255, 255, 255, 40); }")
                       + framedStyle(QStringLiteral("QPushButton"), QColor(255, 255, 255, 180), 4, 4, 12,
                                     AppTheme::titleBarColor()));
    };
    style();
    onDisplayModeChanged(osSetting_, style);
    // Opens the system's own mouse pane; this click writes nothing to the device.
    connect(osSetting_, &QPushButton::clicked, this, [] { MousePane::current().open(); });
    setActions({osSetting_});
    build();
    // Connected only after build, so a change signal never reaches refresh while the lists are
    // half made; initState then takes the channel before the first redraw.
    connect(state_.get(), &PageState::changed, this, &MouseCursorSetting::refresh);
    onLocaleChanged(this, [this] { refresh(); });
    onDisplayModeChanged(this, [this] { refresh(); });
    state_->initState();
    refresh();
}

// The slider callbacks hold the state by a shared pointer, so the state can outlive this page; it
// is detached here as the page goes.
MouseCursorSetting::~MouseCursorSetting() { state_->detach(); }

void MouseCursorSetting::build()
{
    auto *body = new QWidget;
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    outer->setSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(kMargin);
    outer->addLayout(row);

    // Box clicks hold only a weak pointer, so a click once the state is gone does nothing, unlike
    // the sliders, which keep the state alive.
    const std::weak_ptr<MouseCursorSettingState> weak = state_;
    QMap<int, QVBoxLayout *> layouts;
    // One fixed-width column per number the state shows for this profile. columns_ and layouts are
    // keyed by that number, and rows() has already dropped every row of a column not shown.
    for (int number : state_->columns()) {
        auto *column = new QWidget(body);
        column->setObjectName(QStringLiteral("column%1").arg(number));
        column->setFixedWidth(kColumnWidth);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        row->addWidget(column, 0, Qt::AlignTop);
        columns_.insert(number, column);
        layouts.insert(number, layout);
    }
    row->addStretch(1);

    // The heading last seen in each column; rows come column by column with each heading before
    // its sliders, so every slider records the section it stands in.
    QMap<int, QString> sections;
    for (const MouseRow &r : state_->rows()) {
        QWidget *column = columns_.value(r.column);
        QVBoxLayout *layout = layouts.value(r.column);
        switch (r.kind) {
        case MouseRow::Kind::Heading: {
            // Texts start empty: refresh fills every label from its catalogue key, so build never
            // depends on the current language.
            auto *label = new TN(QString(), 16, 700, labelColor(), column);
            // Space only between sections, not above the first heading of a column.
            if (layout->count() > 0)
                layout->addSpacing(10);
            layout->addWidget(label);
            headings_.append({r.label, label});
            sections[r.column] = r.label;
            break;
        }
        case MouseRow::Kind::Slider: {
            auto *line = new QHBoxLayout;
            line->setSpacing(kLineSpacing);
            auto *label = new TN(QString(), kTextSize, 400, labelColor(), column);
            label->setFixedWidth(kLabelWidth);
            label->setWordWrap(true);
            line->addWidget(label);
            SliderDebounce *slider = nullptr;
            // A range of 0 means no slider: e.g. ballVel on a sensor other than the two known ones
            // keeps its label and value text with a stretch in the slider's place.
            if (r.max > 0) {
                const QString name = r.name;
                slider = new SliderDebounce(
                    0, 0, r.max, r.max, QColor::fromRgba(themecolor::blue), QColor::fromRgba(themecolor::grey),
                    // A queued value still lands once the page has gone: the call holds the state.
                    [state = state_, name](double v) { return state->changeSlider(name, v); },
                    true, column);
                slider->setObjectName(r.name);
                // Rounds the slider's position to the nearest whole number before the row's
                // formatter runs, e.g. 4.6 is formatted as 5.
                slider->setValueText([text = r.valueText](double v) { return text(int(std::lround(v))); });
                line->addWidget(slider, 1);
            } else {
                line->addStretch(1);
            }
            auto *value = new TN(QString(), kTextSize, 400, labelColor(), column);
            value->setObjectName(r.name + QStringLiteral("Value"));
            value->setFixedWidth(kValueWidth);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            line->addWidget(value);
            layout->addLayout(line);
            // The row's formatter is kept here so refresh can redraw value texts without asking
            // the state for its rows again.
            sliders_.append({r.name, label, r.label, r.prefix, sections.value(r.column), slider, value, r.valueText});
            break;
        }
        case MouseRow::Kind::Checks: {
            auto *line = new QHBoxLayout;
            line->setSpacing(4);
            for (const auto &[key, name] : r.checks) {
                auto *label = new TN(QString(), kTextSize, 400, labelColor(), column);
                auto *box = new TickBox(QString(), column);
                box->setObjectName(name);
                // Writes 1 or 0 detached, under the parameter's name; the tick itself is redrawn
                // from the map by refresh, not by the click.
                connect(box, &QCheckBox::clicked, this, [weak, name](bool ticked) {
                    if (auto s = weak.lock())
                        tavrik::startDetached(s->change(name, ticked ? 1 : 0), name);
                });
                line->addWidget(label);
                line->addWidget(box);
                line->addSpacing(10);
                boxes_.append({name, key, label, box});
            }
            line->addStretch(1);
            layout->addLayout(line);
            break;
        }
        case MouseRow::Kind::Picture: {
            auto *picture = new QLabel(column);
            picture->setObjectName(QStringLiteral("elevation"));
            picture->setFixedSize(200, 80);
            // Drawn at the device pixel ratio so the picture stays sharp on scaled screens; the
            // asset path is also stored as a property.
            picture->setPixmap(coverPicture(tavrik::pictures::rovaneElevation, picture->size(), devicePixelRatioF()));
            picture->setProperty("assetPath", tavrik::pictures::rovaneElevation);
            layout->addWidget(picture);
            break;
        }
        }
    }
    // A closing stretch in each column keeps its rows packed at the top.
    for (QVBoxLayout *layout : layouts)
        layout->addStretch(1);

    status_ = new StatusLine(16, 500, QColor::fromRgba(kRed), body);
    status_->setObjectName(QStringLiteral("statusText"));
    outer->addWidget(status_);
    outer->addStretch(1);
    setBody(body);
}

// Every value shown comes from the map, so a failed write shows the old one.
void MouseCursorSetting::refresh()
{
    const Translations &t = currentStrings();
    setTitle(t.mouse().title());
    osSetting_->setText(t.mouse().osSetting());
    const ParamMap &params = *state_->params();
    // Labels are set from their keys on each call, so a language or display mode change needs only
    // this call.
    for (const Heading &h : headings_)
        h.label->set(textOf(h.key), 16, 700, labelColor());
    for (const SliderRow &s : sliders_) {
        s.label->set(s.prefix + textOf(s.labelKey), kTextSize, 400, labelColor());
        // A name the map does not hold yet (the Sundra2 has no start value
        // for "tiltVel"; only its channel read brings one) shows the text of
        // where its slider stands, its lower end, as the sliders with a start
        // value of 0 do.
        const std::optional<int> v = params.value(s.name);
        // E.g. a missing tiltVel with its slider present shows plusOne(0) = "1"; a missing ballVel
        // whose range is 0 has no slider, so shown is empty and the value text is blank.
        const std::optional<int> shown = v ? v : s.slider ? std::optional<int>(0) : std::nullopt;
        s.value->set(shown ? s.valueText(*shown) : QString(), kTextSize, 400, labelColor());
        if (s.slider) {
            s.slider->setLabel(s.label->text(), textOf(s.headingKey));
            // The slider moves only when the map holds a value, so a missing name leaves it where
            // it stands.
            if (v)
                s.slider->setValue(*v);
        }
    }
    for (const Box &b : boxes_) {
        b.label->set(textOf(b.labelKey), kTextSize, 400, labelColor());
        b.box->setAccessibleName(b.label->text());
        // Only a stored 1 ticks a box; a missing name or any other value leaves it clear.
        b.box->setChecked(params.valueOr(b.name, 0) == 1);
        b.box->update();
    }
    status_->showMessage(state_->statusText());
}

// Linear search by parameter name; null for a name not on this page, and also for a shown row
// whose range is 0.
SliderDebounce *MouseCursorSetting::slider(const QString &name) const
{
    for (const SliderRow &s : sliders_)
        if (s.name == name)
            return s.slider;
    return nullptr;
}

TickBox *MouseCursorSetting::tickBox(const QString &name) const
{
    for (const Box &b : boxes_)
        if (b.name == name)
            return b.box;
    return nullptr;
}

// Unlike slider(), this finds the value text of a row that has no slider too.
TN *MouseCursorSetting::valueText(const QString &name) const
{
    for (const SliderRow &s : sliders_)
        if (s.name == name)
            return s.value;
    return nullptr;
}

// Null for a column number not shown for this profile.
QWidget *MouseCursorSetting::column(int number) const { return columns_.value(number); }
