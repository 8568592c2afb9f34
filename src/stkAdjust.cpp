/*
 * Builds the stick calibration page as a column of sections (heading, wrapped hint, an optional
 * status line and a button), then a red status line and a row with the reset and back buttons. The
 * widgets are built once; every text and colour is set by refresh, which runs on each change of
 * the shared StickAdjustState and on each locale or display-mode change. Button clicks start the
 * state's coroutines through a weak pointer, so a click after the state is gone does nothing. The
 * range section is built only when the state reports isLong, and refresh touches it only when
 * range_ is set.
 */
#include "stkAdjust.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async.h"
#include "common/theme.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_button.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"
#include "stick_adjust_state.h"

namespace {
// kRed colours the status line and the reset button; kGreen colours the three calibration buttons
// and the calibrated status.
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kGreen = 0xFF4CAF50;

// The countdown line holds the keyboard focus while the recording runs, so it
// shows the focus ring then; its room is kept at all times, so the text never moves.
class FocusLine : public TN {
public:
    FocusLine(qreal fontSize, int fontWeight, const QColor &color, QWidget *parent)
        : TN(QString(), fontSize, fontWeight, color, parent)
    {
        setContentsMargins(4, 2, 4, 2);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TN::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter p(this);
        // Drawn after the text so the ring lies over it, and only while the line has the focus.
        paintFocusRing(p, QRectF(rect()), 3);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        TN::focusInEvent(event);
        // The ring depends on hasFocus, so each focus change repaints the line.
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        TN::focusOutEvent(event);
        update();
    }
};
} // namespace

QWidget *makeStickAdjustPage(const QString &address, const QString &deviceName, SharedParamMap params)
{
    // The state is created inside the constructor; the caller gets the page as a plain QWidget.
    return new StickAdjust(address, deviceName, std::move(params));
}

StickAdjust::StickAdjust(QString address, QString deviceName, SharedParamMap params, QWidget *parent)
    : BaseFrame(QString(), nullptr, nullptr, {}, parent),
      state_(StickAdjustState::create(std::move(address), std::move(deviceName), std::move(params)))
{
    setObjectName(QStringLiteral("StickAdjust"));
    build();
    // Both this connection and the first refresh come before initState, so whatever the state
    // changes at once reaches widgets that already exist and show their texts.
    connect(state_.get(), &PageState::changed, this, &StickAdjust::refresh);
    onLocaleChanged(this, [this] { refresh(); });
    onDisplayModeChanged(this, [this] { refresh(); });
    refresh();
    state_->initState();
}

// The state is shared (state() hands it out, clicks lock it), so the page detaches from it rather
// than relying on its end.
StickAdjust::~StickAdjust() { state_->detach(); }

void StickAdjust::build()
{
    auto *body = new QWidget;
    auto *outer = new QHBoxLayout(body);
    outer->setContentsMargins(24, 16, 24, 16);
    auto *page = new QWidget(body);
    // At least 480; wider when a hint's line needs it.
    page->setMinimumWidth(480);
    // Aligned to the top, with the stretch after it, so the column keeps its own width at the
    // left.
    outer->addWidget(page, 0, Qt::AlignTop);
    outer->addStretch(1);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Handlers hold only a weak pointer: they keep no state alive, and a click after it is gone
    // starts nothing.
    const std::weak_ptr<StickAdjustState> weak = state_;
    auto start = [weak](QCoro::Task<> (StickAdjustState::*action)(), const char *what) {
        return [weak, action, what] {
            if (auto s = weak.lock())
                tavrik::startDetached((s.get()->*action)(), QString::fromLatin1(what));
        };
    };
    // Adds the heading, then a row with the hint (and the status line, when asked for) taking the
    // spare width and the button beside it, then 16 px before the next section.
    auto section = [&](Section &s, QPushButton *button, TN **statusLine) {
        s.heading = new TN(QString(), 18, 700, AppTheme::textColor(), page);
        column->addWidget(s.heading);
        auto *line = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        s.hint = new TN(QString(), 13, 400, AppTheme::textColor(), page);
        s.hint->setWordWrap(true);
        texts->addWidget(s.hint);
        if (statusLine) {
            *statusLine = new FocusLine(13, 500, AppTheme::textColor(), page);
            (*statusLine)->setObjectName(QStringLiteral("rangeStatus"));
            texts->addWidget(*statusLine);
        }
        line->addLayout(texts, 1);
        line->addWidget(button, 0, Qt::AlignVCenter);
        column->addLayout(line);
        column->addSpacing(16);
    };

    calibration_ = makePageButton(QStringLiteral("calibration"), page);
    connect(calibration_, &QPushButton::clicked, this, start(&StickAdjustState::neutralAdjust, "neutralAdjust"));
    section(neutral_, calibration_, nullptr);
    // Without the range section, range_ and rangeStatus_ stay null; rangeButton() then returns
    // nullptr.
    if (state_->isLong()) {
        range_ = makePageButton(QStringLiteral("rangeCalibrate"), page);
        connect(range_, &QPushButton::clicked, this,
                start(&StickAdjustState::startRangeCalibration, "startRangeCalibration"));
        section(rangeSection_, range_, &rangeStatus_);
    }
    setAngle_ = makePageButton(QStringLiteral("setAngle"), page);
    connect(setAngle_, &QPushButton::clicked, this, start(&StickAdjustState::angleAdjust, "angleAdjust"));
    section(angle_, setAngle_, nullptr);

    // Starts red; refresh only hands it the message text.
    status_ = new StatusLine(14, 500, QColor::fromRgba(kRed), page);
    status_->setObjectName(QStringLiteral("statusText"));
    status_->setWordWrap(true);
    column->addWidget(status_);

    auto *last = new QHBoxLayout;
    last->addStretch(1);
    setDefault_ = makePageButton(QStringLiteral("setDefault"), page);
    connect(setDefault_, &QPushButton::clicked, this, start(&StickAdjustState::defaultSet, "defaultSet"));
    last->addWidget(setDefault_);
    backHome_ = makePageButton(QStringLiteral("backHome"), page);
    connect(backHome_, &QPushButton::clicked, this, [this] { PageStack::closePage(this); });
    last->addWidget(backHome_);
    column->addLayout(last);
    column->addStretch(1);
    setBody(body);
}

namespace {
// A hint breaks only where its lines end: Japanese has no spaces, so a wrap
// at the box's edge would fall inside a word.
void setHint(TN *hint, const QString &text, const QColor &colour)
{
    // The font is set first, so the metrics below measure the text as it will be drawn.
    hint->set(text, 13, 400, colour);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, hint->fontMetrics().horizontalAdvance(line));
    // The widest line decides: lines of 300 and 512 px give a minimum of 513, which pushes the
    // page past its 480.
    hint->setMinimumWidth(widest + 1);
}
} // namespace

void StickAdjust::refresh()
{
    // Texts and colours are taken fresh on each call, which is what lets locale and display-mode
    // changes simply call refresh.
    const Translations &t = currentStrings();
    const QColor text = AppTheme::textColor();
    setTitle(t.stk().title());
    neutral_.heading->set(t.stk().neutralAdjustment(), 18, 700, text);
    setHint(neutral_.hint, t.stk().removeFinger(), text);
    angle_.heading->set(t.stk().angleAdjustment(), 18, 700, text);
    setHint(angle_.hint, t.stk().inputFwd(), text);
    const QColor green = QColor::fromRgba(kGreen);
    calibration_->setText(t.stk().calibration());
    colourPageButton(calibration_, green);
    setAngle_->setText(t.stk().setAngle());
    colourPageButton(setAngle_, green);
    setDefault_->setText(t.stk().setDefault());
    colourPageButton(setDefault_, QColor::fromRgba(kRed));
    backHome_->setText(t.backHome());
    colourPageButton(backHome_, AppTheme::secondaryButtonColor());
    if (range_) {
        rangeSection_.heading->set(t.stk().rangeAdjustment(), 18, 700, text);
        setHint(rangeSection_.hint, t.stk().rangeExp(), text);
        range_->setText(t.stk().rangeCalibrate());
        colourPageButton(range_, green);
        // A countdown of 1 or more means a recording is running; 0 or less means none.
        const bool recording = state_->rangeCountdown() >= 1;
        const std::optional<bool> calibrated = state_->rangeCalibrated();
        // Recording wins over the stored result: a countdown of 3 shows the prompt, two spaces and
        // "3" in blue; otherwise true, false and unknown give the green, plain and empty texts.
        if (recording)
            rangeStatus_->set(t.stk().rangeRotateNow() + QStringLiteral("  ") + QString::number(state_->rangeCountdown()),
                              13, 500, QColor::fromRgba(themecolor::blue));
        else if (calibrated == true)
            rangeStatus_->set(t.stk().rangeStatusCalibrated(), 13, 500, green);
        else if (calibrated == false)
            rangeStatus_->set(t.stk().rangeStatusNotCalibrated(), 13, 500, text);
        else
            rangeStatus_->set(QString(), 13, 500, text);
        // A disabled button hands its focus on to the next one, "Set Angle",
        // which a second Space meant for the recording would start: the focus
        // waits on the countdown line instead, and comes back once it is over.
        if (recording && window()->focusWidget() == range_)
            rangeStatus_->setFocus(Qt::OtherFocusReason);
        // Disabled only after the focus has moved off the button, so it has nothing to hand on.
        range_->setEnabled(!recording);
        // The focus returns only once loading has also ended, and only if it still rests on the
        // countdown line, so focus moved elsewhere meanwhile stays there.
        if (!recording && !state_->isLoading() && window()->focusWidget() == rangeStatus_)
            range_->setFocus(Qt::OtherFocusReason);
    }
    status_->showMessage(state_->statusText());
    // The busy overlay follows the state's loading flag on every refresh.
    overlay()->setState(state_->isLoading());
}
