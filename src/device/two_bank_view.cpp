/*
 * Builds the Qt screen for a TwoBankState: a fixed left column (device picture, preset panel, menu
 * heading and menu buttons) and a right column that is rebuilt whenever shape() gives a new value.
 * render() is the one refresh path. It runs on the state's changed signal, on locale and
 * display-mode changes and on show, and it copies key labels, drop-down values, the slider,
 * presets, menu texts, status and the loading overlay from the state into the widgets. User
 * actions start state operations detached. Dropdowns and preset actions hold the state weakly,
 * while key writes and the slider hold it strongly. Dialogs are lent to the state through
 * QPointer-bound services. build() has to run before the screen is shown, because render() uses
 * the preset panel and menu heading that buildLeft creates.
 */
#include "device/two_bank_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "common/async.h"
#include "common/const/option_lists.h"
#include "common/theme.h"
#include "common/widget/base_frame.h"
#include "common/widget/dialogs.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/tn.h"
#include "device/picture_paths.h"
#include "device/setting_page.h"
#include "device/view.h"
#include "i18n/locale_settings.h"
#include "keySelection.h"
#include "later_pages.h"

namespace {

// Every operation of the state keeps it alive until it ends, so the screen
// starts them without waiting and may go meanwhile.
template <typename T>
void start(const std::shared_ptr<TwoBankState> &, QCoro::Task<T> task, const QString &what)
{
    // The state argument goes unused; the task is detached here and nothing awaits its result.
    tavrik::startDetached(std::move(task), what);
}

// The state is taken by value so the coroutine frame holds it while the selection page is open;
// the stack is a QPointer because the page stack can go during that wait.
QCoro::Task<> pickAndWrite(QPointer<PageStack> stack, std::shared_ptr<TwoBankState> state, QString keyId)
{
    // PageStack::of gives null when the screen sits in no stack, and the QPointer is null once the
    // stack is deleted; either way nothing opens.
    if (!stack)
        co_return;
    // Arguments as locals: g++ 12 may destroy temporaries of a co_await twice.
    const QString initial = state->keys().valueOr(keyId, QString());
    const SharedParamMap params = state->params();
    const QString deviceName = state->deviceName();
    // The page offers the labels that the write encodes with.
    const QStringList keyList = state->keyList();
    // Suspends until the page closes; an empty optional means it was dismissed, and then nothing
    // is written.
    const std::optional<QString> text = co_await KeySelection::open(*stack, initial, params, deviceName, 0, keyList);
    // The write is started on its own rather than awaited, so this coroutine ends at once; single
    // is true because exactly one key is written.
    if (text)
        start(state, state->updateKey(keyId, *text, true), "key write");
}

// An empty optional means no widget was left to ask, which callers can tell apart from a false
// answer.
QCoro::Task<std::optional<bool>> confirmOn(QPointer<QWidget> context, QString message)
{
    if (!context)
        co_return std::nullopt;
    co_return co_await DialogUtilsGeneral::showEditingDialog(context, message);
}

// Same pattern as confirmOn: a gone widget gives an empty optional instead of a dialog.
QCoro::Task<std::optional<QString>> askOn(QPointer<QWidget> context, QString label, QString initial)
{
    if (!context)
        co_return std::nullopt;
    co_return co_await DialogUtils::showEditingDialog(context, label, initial);
}

// The slider's callback gets its task from here; the shared_ptr parameter lives in the coroutine
// frame, so the state stays alive for the whole write.
QCoro::Task<> writeMouseVelocity(std::shared_ptr<TwoBankState> state, double value)
{
    co_await state->changeMouseVelocity(value);
}

} // namespace

namespace twobankchoice {
// Each Choice maps a drop-down's (item name, chosen text) to one state operation; choice() starts
// the task it returns.
Choice ledCondition()
{
    return [](TwoBankState &s, QString n, QString t) { return s.ledUpdate(n, t); };
}
Choice keyboardLayout()
{
    return [](TwoBankState &s, QString n, QString t) { return s.keyboardUpdate(n, t); };
}
// The chosen text is passed as the bank argument of changeChannel.
Choice bank()
{
    return [](TwoBankState &s, QString n, QString t) { return s.changeChannel(n, t); };
}
Choice mode()
{
    return [](TwoBankState &s, QString n, QString t) { return s.changeMode(n, t); };
}
Choice ledColor()
{
    return [](TwoBankState &s, QString n, QString t) { return s.ledColorUpdate(n, t); };
}
Choice wheelSpeed()
{
    return [](TwoBankState &s, QString n, QString t) { return s.changeWheelVelocity(n, t); };
}
Choice sense()
{
    return [](TwoBankState &s, QString n, QString t) { return s.changeSense(n, t); };
}
Choice fwd2Sense()
{
    return [](TwoBankState &s, QString n, QString t) { return s.changeFwd2Sense(n, t); };
}
Choice stick()
{
    return [](TwoBankState &s, QString n, QString t) { return s.changeStick(n, t); };
}
} // namespace twobankchoice

// Only the outer frame is made here: a row with the left column and a right holder that contains
// rightLayout_ (where rebuildRight puts each right column) above the status line.
TwoBankView::TwoBankView(std::shared_ptr<TwoBankState> state, QWidget *parent)
    : QWidget(parent), state_(std::move(state))
{
    const QPointer<QWidget> self(this);
    ScreenServices services;
    // The services capture a QPointer to this screen, so a dialog asked for after it is deleted
    // yields an empty optional.
    services.confirm = [self](QString message) { return confirmOn(self, message); };
    services.askText = [self](QString label, QString initial) { return askOn(self, label, initial); };
    state_->setServices(std::move(services));
    // Every state change goes through render, which rebuilds the right column only when its shape
    // differs.
    connect(state_.get(), &TwoBankState::changed, this, &TwoBankView::render);
    // The columns, named from the catalogue, are made anew in the other language and look.
    onLocaleChanged(this, [this] { render(); });
    onDisplayModeChanged(this, [this] { render(); });
    // What the settings frame and the tests read of any screen.
    setProperty("deviceName", state_->deviceName());
    setProperty("direction", state_->direction());
    setProperty("address", state_->address());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(24);
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    row->addLayout(left);
    auto *rightHolder = new QVBoxLayout;
    rightHolder->setSpacing(8);
    rightLayout_ = new QVBoxLayout;
    rightLayout_->setContentsMargins(0, 0, 0, 0);
    rightHolder->addLayout(rightLayout_);
    status_ = new StatusLine(16, 400, QColor(Qt::red), this);
    status_->setObjectName(QStringLiteral("statusLine"));
    keepStatusRoom(status_);
    rightHolder->addWidget(status_);
    rightHolder->addStretch(1);
    row->addLayout(rightHolder);
    row->addStretch(1);
    // Kept for build(); the left column is filled there, not in the constructor.
    left_ = left;
}

// Separate from the constructor; it fills the left column and draws the first time.
void TwoBankView::build()
{
    buildLeft(left_);
    render();
}

TwoBankView::~TwoBankView()
{
    // The state may outlive the screen while an operation runs; it draws no more.
    state_->setShown(false);
    state_->setServices({});
    // With the signal cut, a state that outlives the screen can no longer call render on a
    // destroyed widget.
    disconnect(state_.get(), nullptr, this, nullptr);
}

void TwoBankView::buildLeft(QVBoxLayout *column)
{
    auto *picture = new DeviceView(state_->deviceName(), state_->direction(), this);
    picture->setFixedSize(DeviceView::panelWidth, DeviceView::panelHeight);
    column->addWidget(picture, 0, Qt::AlignLeft);

    // The preset actions hold the state weakly: they do nothing once it is gone and never keep it
    // alive.
    const std::weak_ptr<TwoBankState> weak = state_;
    PresetPanel::Actions actions;
    actions.select = [weak](int i) {
        if (auto s = weak.lock())
            s->setSelectedPreset(i);
    };
    actions.activate = [this, weak](int i) {
        auto s = weak.lock();
        if (!s)
            return;
        s->setSelectedPreset(i);
        // Shows the new selection before the load starts.
        render();
        start(s, s->readPresetFile(), "preset load");
        // Runs again once start has returned, so whatever the load set up to its first suspension
        // (such as the loading flag) is shown.
        render();
    };
    actions.save = [weak] {
        if (auto s = weak.lock())
            start(s, s->savePresetFile(), "preset save");
    };
    actions.saveAs = [weak] {
        if (auto s = weak.lock())
            start(s, s->saveAsPresetFile(), "preset save as");
    };
    actions.remove = [weak] {
        if (auto s = weak.lock())
            start(s, s->deletePresetFile(), "preset delete");
    };
    presets_ = new PresetPanel(std::move(actions), this);
    column->addWidget(presets_, 0, Qt::AlignLeft);
    // Its text and colour are set at every redraw.
    menuHeading_ = heading(QString(), 16);
    column->addWidget(menuHeading_);
    buildMenu(column);
    column->addStretch(1);
}

// The object name is the last dot-separated part of the catalogue key, e.g. "main2.allClear" gives
// "allClear", which button() finds. The fill is kept as a property and the key in menuTexts_, so
// render can restyle and retranslate the button.
QPushButton *TwoBankView::menuButton(const QString &catalogueKey, std::function<void()> onClick, const QColor &fill)
{
    auto *b = new QPushButton(textOf(catalogueKey), this);
    b->setObjectName(catalogueKey.section(QLatin1Char('.'), -1));
    b->setProperty("fill", fill);
    styleButton(b, fill.isValid() ? fill : AppTheme::primaryButtonColor(), 12);
    connect(b, &QPushButton::clicked, this, std::move(onClick));
    menuTexts_.emplace_back(b, catalogueKey);
    return b;
}

void TwoBankView::openFirmwareUpdate() { push(makeFirmUpdatePage(address(), deviceName())); }

void TwoBankView::openStickAdjust() { push(makeStickAdjustPage(address(), deviceName(), state_->params())); }

void TwoBankView::openMacroEditor()
{
    push(makeMacroEditorPage(address(), deviceName(), state_->keyList(), state_->params()));
}

void TwoBankView::clearAllKeys() { start(state_, state_->allKeyClear(), "all key clear"); }

// A page that finds no stack is deleted here, since nothing else would own it.
void TwoBankView::push(QWidget *page)
{
    if (PageStack *stack = PageStack::of(this))
        stack->open(page);
    else
        delete page;
}

// PageStack::of may be null here; pickAndWrite then returns without opening anything.
void TwoBankView::pressKey(const QString &keyId)
{
    tavrik::startDetached(pickAndWrite(PageStack::of(this), state_, keyId), "key selection");
}

// The button starts with the state's current label for its id. A second button with the same id
// replaces the map entry, so render then updates only the later one.
KeyButton *TwoBankView::key(const QString &keyId, const QColor &color, int width, int height)
{
    auto *b = new KeyButton(keyId, color, width, height);
    b->setAssignment(state_->keys().valueOr(keyId, QString()));
    connect(b, &QPushButton::clicked, this, [this, keyId] { pressKey(keyId); });
    keys_.insert(keyId, b);
    return b;
}

// The initial entry is the one the parameter's current value selects. The object name is the
// parameter name, which dropdown() looks up, and choices_ records it for render.
DropdownItem *TwoBankView::choice(const QString &itemName, const QStringList &items, const QString &param,
                                  Choice handler, bool underline)
{
    const std::weak_ptr<TwoBankState> weak = state_;
    auto *d = new DropdownItem(
        [weak, handler](const QString &name, const QString &text) {
            if (auto s = weak.lock())
                start(s, handler(*s, name, text), "setting write");
        },
        itemName, items, options::entryAt(items, state_->param(param)), underline);
    d->setObjectName(param);
    choices_.push_back({d, param});
    return d;
}

QWidget *TwoBankView::labelled(const QString &label, QWidget *control)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *text = heading(label);
    row->addWidget(text);
    row->addWidget(control);
    // One named more fully than its label (a sensitivity) keeps that name.
    if (auto *dd = qobject_cast<DropdownItem *>(control); dd && dd->accessibleName().isEmpty())
        dd->setLabel(text);
    return w;
}

QColor TwoBankView::headingColor() { return isDarkMode() ? QColor(Qt::white) : QColor(Qt::black); }

QColor TwoBankView::panelTitleColor() { return isDarkMode() ? QColor(Qt::white) : QColor(0xFF795548u); }

TN *TwoBankView::heading(const QString &text, qreal size, const QColor &color)
{
    return new TN(text, size, 700, color.isValid() ? color : headingColor());
}

// Content is an out parameter set to the frame's layout. The ID selector limits the background to
// the frame itself, and WA_StyledBackground is what lets a plain QWidget paint a stylesheet
// background.
QWidget *TwoBankView::panel(QVBoxLayout *&content)
{
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("sensePanel"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#sensePanel { background: %1; border-radius: 6px; }")
                             .arg(cssColor(isDarkMode() ? QColor(0xFF795548u) : QColor(0xEF, 0xEB, 0xE9))));
    content = new QVBoxLayout(frame);
    content->setContentsMargins(8, 8, 8, 8);
    content->setSpacing(6);
    return frame;
}

// Range 0 to 100, starting from the stored "mouseVel". The callback holds the state strongly, and
// slider_ is kept so render can move the slider.
SliderDebounce *TwoBankView::makeMouseSlider()
{
    const std::shared_ptr<TwoBankState> state = state_;
    auto *s = new SliderDebounce(state_->param("mouseVel"), 0, 100, 100, AppTheme::primaryButtonColor(),
                                 AppTheme::secondaryButtonColor(),
                                 [state](double v) { return writeMouseVelocity(state, v); });
    s->setObjectName(QStringLiteral("mouseVel"));
    s->setLabel(textOf(QStringLiteral("main2.mouseSpeed")));
    s->setMinimumWidth(130);
    slider_ = s;
    return s;
}

QWidget *TwoBankView::stickPicture()
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("stickPicture"));
    label->setFixedSize(133, 83);
    // The resource path is tried first; if that gives no image, the plain path is loaded instead.
    QPixmap pm(tavrik::pictures::resource(tavrik::pictures::stickView));
    if (pm.isNull())
        pm = QPixmap(tavrik::pictures::stickView);
    label->setPixmap(pm.scaled(133, 83, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setAccessibleName(QStringLiteral("Stick"));
    return label;
}

// The closing stretch keeps the keys packed at the top; upDownColumn relies on it being the last
// item.
QWidget *TwoBankView::keyColumn(const QStringList &ids, const QColor &color, int width, int height)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (const QString &id : ids)
        col->addWidget(key(id, color, width, height));
    col->addStretch(1);
    return w;
}

QWidget *TwoBankView::mousePanel()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(heading(textOf(QStringLiteral("main2.mouseSpeed"))));
    col->addWidget(makeMouseSlider());
    col->addWidget(key(QStringLiteral("P1"), keycolor::orange(), 130, 35));
    col->addStretch(1);
    return w;
}

QWidget *TwoBankView::padPanel(const QStringList &stickItems)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(heading(textOf(QStringLiteral("main2.stickEmulation"))));
    DropdownItem *stick = choice(QStringLiteral("stick"), stickItems, QStringLiteral("stickMode"), twobankchoice::stick());
    stick->setLabel(textOf(QStringLiteral("main2.stickEmulation")));
    col->addWidget(stick);
    col->addWidget(key(QStringLiteral("P1"), keycolor::pink(), 140, 35));
    col->addStretch(1);
    return w;
}

QWidget *TwoBankView::gameKeys()
{
    return keyColumn({"P1", "Fwd2", "Fwd", "Left", "Bwd", "Right"}, keycolor::orange(), 150, kGameKeyHeight);
}

QWidget *TwoBankView::workKeys()
{
    return keyColumn({"P1", "Fwd", "Left", "Bwd", "Right"}, keycolor::orange(), 150, kWorkKeyHeight);
}

// "game" and "work" give the layout levelled with the key columns. "mouse" gives X and Y rows, and
// any other kind gives X, Y, Z and Rz, all bound to the four sense parameters in order.
QWidget *TwoBankView::sensePanel(const QString &kind)
{
    QVBoxLayout *col = nullptr;
    QWidget *frame = panel(col);
    const QString title = textOf(QStringLiteral("main2.sensitivity"));
    const bool game = kind == QLatin1String("game");
    // Beside the keys each one is named by its key: Fwd, Left, Bwd, Right.
    auto named = [&](DropdownItem *d, const QString &name) {
        static const QMap<QString, QString> keyOf = {{"senseFwd2", "Fwd2"}, {"senseFwd", "Fwd"},
                                                     {"senseLeft", "Left"}, {"senseBwd", "Bwd"},
                                                     {"senseRight", "Right"}};
        d->setLabel(keyOf.value(name) + QLatin1Char(' ') + title);
        return d;
    };
    if (game || kind == QLatin1String("work")) {
        // Level with the keys beside, as on the stick models' channel screens:
        // the title fills the room above the first drop-down. In Game the
        // Fwd2 drop-down and the four below it leave no room for a second
        // heading; the one above names the sensitivities.
        const LevelWithKeys at = levelWithKeys(1, game ? kGameKeyHeight : kWorkKeyHeight);
        col->setSpacing(0);
        TN *head = heading(game ? QStringLiteral("Fwd2 ") + title : title, 14, panelTitleColor());
        head->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        head->setFixedHeight(at.firstTop - col->contentsMargins().top());
        col->addWidget(head);
        // Game prepends senseFwd2, making five drop-downs; that one uses the Fwd2 sensitivity list
        // and handler.
        QStringList names{"senseFwd", "senseLeft", "senseBwd", "senseRight"};
        if (game)
            names.prepend(QStringLiteral("senseFwd2"));
        for (const QString &name : names) {
            const bool fwd2 = name == QLatin1String("senseFwd2");
            col->addWidget(named(fwd2 ? choice(name, arrayFwd2Sensitivity(), name, twobankchoice::fwd2Sense())
                                      : choice(name, arraySensitivity(), name, twobankchoice::sense()),
                                 name));
            col->addSpacing(at.below);
        }
        col->addStretch(1);
        return frame;
    }
    col->addWidget(heading(title, 14, panelTitleColor()));
    using Rows = QList<std::pair<QString, QString>>;
    const Rows rows = kind == QLatin1String("mouse")
                          ? Rows{{"X", "senseFwd"}, {"Y", "senseLeft"}}
                          : Rows{{"X ", "senseFwd"}, {"Y ", "senseLeft"}, {"Z ", "senseBwd"}, {"Rz", "senseRight"}};
    for (const auto &[label, name] : rows) {
        DropdownItem *d = choice(name, arraySensitivity(), name, twobankchoice::sense());
        // The padded labels ("X ", "Rz") line up the rows; the accessible label is trimmed, e.g.
        // "X Sensitivity".
        d->setLabel(label.trimmed() + QLatin1Char(' ') + title);
        col->addWidget(labelled(label, d));
    }
    col->addStretch(1);
    return frame;
}

QWidget *TwoBankView::upDownColumn(const QStringList &ids, bool stick)
{
    QWidget *w = keyColumn(ids, keycolor::purple(), 140, 35);
    if (stick) {
        auto *col = static_cast<QVBoxLayout *>(w->layout());
        // count() - 1 is the position of the closing stretch, so the picture goes below the keys
        // and above that stretch.
        col->insertWidget(col->count() - 1, stickPicture());
    }
    return w;
}

QWidget *TwoBankView::numberRows(int rows, int width, int height)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (int r = 0; r < rows; ++r) {
        QList<QWidget *> row;
        for (int p = 0; p < 5; ++p)
            row << key(QString::number(flipped() ? 5 * r + 5 - p : 5 * r + p + 1), keycolor::indigo(), width, height);
        col->addWidget(rowOf(row));
    }
    return w;
}

QWidget *TwoBankView::rowOf(const QList<QWidget *> &widgets)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QWidget *c : widgets)
        row->addWidget(c, 0, Qt::AlignTop);
    row->addStretch(1);
    return w;
}

void TwoBankView::addRow(QVBoxLayout *column, const QList<QWidget *> &widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    column->addLayout(row);
}

// The display mode and the translated mode text both enter the shape, so a change of look or
// language forces a rebuild.
QString TwoBankView::commonShape() const
{
    return QString::number(currentDisplayMode) + QLatin1Char('|') + textOf(QStringLiteral("main2.mode"));
}

// The bindings are cleared first so render never updates widgets of the old column. deleteLater
// lets a widget of that column whose signal led here finish its handler. rightBuilds_ counts the
// rebuilds.
void TwoBankView::rebuildRight()
{
    keys_.clear();
    choices_.clear();
    slider_ = nullptr;
    if (right_) {
        // Out of sight at once: until it is deleted it would stand above the new one.
        right_->hide();
        right_->deleteLater();
    }
    right_ = new QWidget(this);
    right_->setObjectName(QStringLiteral("rightColumn"));
    auto *column = new QVBoxLayout(right_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    buildRight(column);
    rightLayout_->addWidget(right_);
    ++rightBuilds_;
}

void TwoBankView::render()
{
    const QString s = shape();
    // A missing right column (the first call) forces a build even when the shape matches.
    if (s != shape_ || !right_) {
        shape_ = s;
        rebuildRight();
    }
    // Entries are checked for null before use, since a button may already have been deleted.
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        if (it.value())
            it.value()->setAssignment(state_->keys().valueOr(it.key(), QString()));
    for (const ChoiceBinding &c : choices_)
        if (c.dropdown)
            c.dropdown->setValue(options::entryAt(c.dropdown->items(), state_->param(c.param)));
    if (slider_)
        slider_->setValue(state_->param("mouseVel"));
    presets_->setPresets(state_->presetFileNames(), state_->selectedPreset());
    menuHeading_->set(textOf(QStringLiteral("main2.deviceMenu")), 16, 700, headingColor());
    for (const auto &[b, k] : menuTexts_) {
        if (!b)
            continue;
        b->setText(textOf(k));
        const QColor fill = b->property("fill").value<QColor>();
        styleButton(b, fill.isValid() ? fill : AppTheme::primaryButtonColor(), 12);
    }
    status_->showMessage(state_->statusText());
    status_->setVisible(!state_->statusText().isEmpty());
    // The overlay exists only after the first show.
    if (overlay_)
        overlay_->setLoading(state_->isLoading());
}

// The overlay is made on first show. open() runs only once, on the first show, starting the read
// of bank A and the preset listing; later shows just mark the state shown and redraw.
void TwoBankView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!overlay_)
        overlay_ = pageOverlay(this);
    state_->setShown(true);
    if (!opened_) {
        opened_ = true;
        state_->open();
    }
    render();
}

KeyButton *TwoBankView::keyButton(const QString &keyId) const { return keys_.value(keyId); }

QList<KeyButton *> TwoBankView::keyButtons() const
{
    // Searches only the current right column, so buttons of a column awaiting deletion are not
    // returned.
    return right_ ? right_->findChildren<KeyButton *>() : QList<KeyButton *>();
}

DropdownItem *TwoBankView::dropdown(const QString &name) const
{
    return right_ ? right_->findChild<DropdownItem *>(name) : nullptr;
}

SliderDebounce *TwoBankView::mouseSlider() const { return slider_; }

// Searches the whole screen, so menu buttons are found by the object names menuButton gives them.
QPushButton *TwoBankView::button(const QString &objectName) const { return findChild<QPushButton *>(objectName); }
