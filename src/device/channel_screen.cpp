/*
 * Hosts one channel-settings state on the shared SettingPage and turns the page's actions into
 * calls on that state. Each model's constructor creates its state, fills Parts with what differs
 * between models, and calls setUp. setUp creates the page, hands the state coroutines for key
 * selection, text entry and confirmation, and connects the state's changed signal to a coalesced
 * rebuild. Each rebuild copies the state's model, parameters, keys, presets and status into a
 * fresh SettingPageModel for page_->build. The first show runs the model's opening routine, and
 * the destructor closes the state.
 */
#include "device/channel_screen.h"
#include "device/channel_screen_parts.h"

#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "common/async.h"
#include "common/widget/dialogs.h"
#include "common/widget/page_stack.h"
#include "device/quimbelSetting.h"
#include "device/rovane2Setting.h"
#include "device/rp2354_setting_mixin.h"
#include "device/sundra2Setting.h"
#include "device/wenloSetting.h"
#include "i18n/locale_settings.h"
#include "keySelection.h"
#include "later_pages.h"

// The three identifiers are also set as dynamic properties, so they can be read by property name.
// The margin-less column stays empty until setUp adds the page.
ChannelScreen::ChannelScreen(const QString &deviceName, const QString &direction, const QString &address,
                             QWidget *parent)
    : QWidget(parent), deviceName_(deviceName), direction_(direction), address_(address)
{
    setProperty("deviceName", deviceName);
    setProperty("direction", direction);
    setProperty("address", address);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

// The null check covers a screen whose setUp never ran.
ChannelScreen::~ChannelScreen()
{
    // Running operations finish on the state without touching this screen.
    if (core_)
        core_->close();
}

// Must run once, from a subclass constructor after its state exists. rebuild returns early while
// page_ or core_ is null, so nothing is drawn before this point.
void ChannelScreen::setUp(std::shared_ptr<ChannelSettingCore> core, Parts parts)
{
    core_ = std::move(core);
    parts_ = std::move(parts);
    page_ = new SettingPage(actions(), this);
    layout()->addWidget(page_);

    // The pages and dialogs the state awaits, opened over this screen.
    QPointer<ChannelScreen> self(this);
    ScreenServices services;
    const SharedParamMap params = core_->params();
    const QString deviceName = deviceName_;
    const std::weak_ptr<ChannelSettingCore> weakCore = core_;
    // Captures a QPointer and a weak_ptr rather than this and core_, so a selection started after
    // the screen or the state is gone ends with nullopt instead of touching freed objects.
    services.selectKey = [self, params, deviceName, weakCore](QString initial) -> QCoro::Task<std::optional<QString>> {
        PageStack *stack = self ? PageStack::of(self) : nullptr;
        const auto state = weakCore.lock();
        // A destroyed screen, a screen hosted in no page stack, or a released state all end the
        // selection without opening a page.
        if (!stack || !state)
            co_return std::nullopt;
        // The page offers the labels that the write encodes with.
        const QStringList keyList = state->keyList();
        co_return co_await KeySelection::open(*stack, initial, params, deviceName, 0, keyList);
    };
    // Both dialogs resolve to nullopt when the screen is already gone; otherwise the dialog's own
    // result is passed through.
    services.askText = [self](QString label, QString initial) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await DialogUtils::showEditingDialog(self, label, initial);
    };
    services.confirm = [self](QString message) -> QCoro::Task<std::optional<bool>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await DialogUtilsGeneral::showEditingDialog(self, message);
    };
    core_->setServices(std::move(services));

    // Changes arrive in bursts (a dump's blocks): one build per turn of the loop.
    connect(core_.get(), &ChannelSettingCore::changed, this, [this] {
        // Coalesces a burst of changes: three changed signals in one turn post a single zero-delay
        // timer. The flag is cleared before rebuild, so a change raised during the build posts
        // another one.
        if (rebuildPosted_)
            return;
        rebuildPosted_ = true;
        QTimer::singleShot(0, this, [this] {
            rebuildPosted_ = false;
            rebuild();
        });
    });
    // A locale change rebuilds immediately, so the page is drawn again in the new language.
    onLocaleChanged(this, [this] { rebuild(); });
    // The first build uses whatever the state holds at construction, before any show or device
    // exchange.
    rebuild();
}

// Parts::open runs only on the first show, so a screen that is built but never shown starts no
// opening exchange. opened_ is set before the call, so a show triggered inside open does not run
// it twice.
void ChannelScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (opened_ || !parts_.open)
        return;
    opened_ = true;
    parts_.open();
}

// Dereferences core_ unchecked, so it may only be called after setUp. The key-area builders reach
// it through Parts::keyArea, which rebuild calls only once core_ is set.
KeyAreaContext ChannelScreen::areaContext() const
{
    KeyAreaContext ctx;
    ctx.direction = direction_;
    ctx.params = core_->params().get();
    ctx.modes = core_->model().modes;
    ctx.stickModes = core_->model().stickModes;
    return ctx;
}

// Builds the whole page from scratch each time: the Parts options are fixed, everything else is
// read from the state at this moment, and keyArea keeps its default when the model gives none.
void ChannelScreen::rebuild()
{
    if (!page_ || !core_)
        return;
    SettingPageModel m;
    m.deviceName = deviceName_;
    m.direction = direction_;
    m.pictureBox = parts_.pictureBox;
    m.stickAdjustment = parts_.stickAdjustment;
    m.channelAndModeInOneRow = parts_.channelAndModeInOneRow;
    m.ledMax = parts_.ledMax;
    m.swatchFactor = parts_.swatchFactor;
    m.channels = core_->model().channels;
    m.modes = core_->model().modes;
    m.params = core_->params().get();
    m.keys = core_->keys().get();
    m.presetNames = core_->presetFileNames();
    m.selectedPreset = core_->selectedPreset();
    m.statusText = core_->statusText();
    m.isLoading = core_->isLoading();
    if (parts_.keyArea)
        m.keyArea = parts_.keyArea();
    page_->build(m);
}

// Takes ownership of page: it goes to the hosting stack, or is deleted when the screen sits in no
// stack.
void ChannelScreen::openPage(QWidget *page)
{
    if (PageStack *stack = PageStack::of(this))
        stack->open(page);
    else
        delete page;
}

// Starts the task detached; what labels the operation for tavrik::startDetached.
void ChannelScreen::start(QCoro::Task<> &&task, const QString &what) { tavrik::startDetached(std::move(task), what); }

// Every action captures this; the page holding them is a child of this screen, so it is destroyed
// with it.
SettingPageActions ChannelScreen::actions()
{
    SettingPageActions a;
    // Names other than channel, mode and keyboard go to Parts::areaDropdown. With the stateParts
    // handler, stick and senseFwd2 get their own writes and every other name is written as a
    // sensitivity.
    a.dropdown = [this](const QString &name, const QString &text) {
        // The channel and the layout are stored before their exchanges and
        // shown at once; the others show once their write succeeded.
        if (name == QLatin1String("channel")) {
            start(core_->changeChannel(name, text), QStringLiteral("channel load"));
            core_->rebuild();
        } else if (name == QLatin1String("mode")) {
            start(core_->changeMode(name, text), QStringLiteral("mode write"));
        } else if (name == QLatin1String("keyboard")) {
            start(core_->keyboardUpdate(name, text), QStringLiteral("layout write"));
            core_->rebuild();
        }
        else if (parts_.areaDropdown)
            parts_.areaDropdown(name, text);
    };
    a.ledDrag = [this](const QString &component, double value) {
        // Halves away from zero; the release writes it.
        core_->params()->insert(component, int(std::lround(value)));
        // Rebuilding through the state shows the dragged value at once, for example 63.5 stored as
        // 64; nothing reaches the device until ledRelease.
        core_->rebuild();
    };
    // Passes the slider's value unrounded to ledColorUpdate.
    a.ledRelease = [this](const QString &component, double value) {
        start(core_->ledColorUpdate(component, value), QStringLiteral("LED write"));
    };
    a.keyPressed = [this](const QString &keyId) { start(core_->editKey(keyId), QStringLiteral("key edit")); };
    a.button = [this](const QString &action) {
        if (parts_.areaButton)
            parts_.areaButton(action);
    };
    a.presetSelect = [this](int i) { core_->selectPreset(i); };
    // Selecting only marks the preset. Activating also starts Parts::readPreset when the model has
    // one, then rebuilds at once so the selection shows while the read runs.
    a.presetActivate = [this](int i) {
        core_->selectPreset(i);
        if (parts_.readPreset)
            start(parts_.readPreset(), QStringLiteral("preset apply"));
        core_->rebuild();
    };
    // Turns a pointer to one Parts preset routine into an action that starts it only when it is
    // set, so for a model lacking that routine the button does nothing.
    auto preset = [this](std::function<QCoro::Task<>()> Parts::*member, const char *what) {
        return [this, member, what] {
            if (parts_.*member)
                start((parts_.*member)(), QString::fromLatin1(what));
        };
    };
    a.save = preset(&Parts::savePreset, "preset save");
    a.saveAs = preset(&Parts::saveAsPreset, "preset save as");
    a.remove = preset(&Parts::deletePreset, "preset delete");
    a.allKeyClear = [this] { start(core_->allKeyClear(), QStringLiteral("all key clear")); };
    // Each press makes a fresh page from the screen's address and device name and hands it to
    // openPage, which owns it from then on.
    a.firmwareUpdate = [this] { openPage(makeFirmUpdatePage(address_, deviceName_)); };
    a.stickAdjustment = [this] { openPage(makeStickAdjustPage(address_, deviceName_, core_->params())); };
    a.macroEditor = [this] {
        openPage(makeMacroEditorPage(address_, deviceName_, core_->keyList(), core_->params()));
    };
    a.mouseSetting = [this] { openPage(makeMouseCursorSettingPage(address_, core_->params(), deviceName_)); };
    a.otherSetting = [this] { openPage(makePreferencePage(address_, core_->params(), deviceName_)); };
    return a;
}

// ---------------------------------------------------------------- the RP2354 screens


Sundra2View::Sundra2View(const QString &deviceName, const QString &direction, const QString &address,
                         QWidget *parent)
    : ChannelScreen(deviceName, direction, address, parent),
      state_(Sundra2ViewState::create(deviceName, direction, address))
{
    setObjectName(QStringLiteral("Sundra2View"));
    // The RP2354 parts supply the presets, the stick and sensitivity drop-downs, initSetting as
    // the opening, and the stick adjustment button only when the profile has a stick format.
    Parts p = screenparts::rp2354Parts(state_);
    // `Sundra2ViewState::build`: the page with the keys tab.
    p.keyArea = [] { return sundra2area::buildKeysTab(); };
    // This key area is built without areaContext, so it does not follow the state's modes or
    // parameters.
    setUp(state_, std::move(p));
}

Rovane2View::Rovane2View(const QString &deviceName, const QString &direction, const QString &address,
                         QWidget *parent)
    : ChannelScreen(deviceName, direction, address, parent),
      state_(Rovane2ViewState::create(deviceName, direction, address))
{
    setObjectName(QStringLiteral("Rovane2View"));
    Parts p = screenparts::rp2354Parts(state_);
    // The area is rebuilt from areaContext on every rebuild, so it follows the current modes and
    // parameters.
    p.keyArea = [this] { return rovane2area::buildKeyLayout(areaContext()); };
    setUp(state_, std::move(p));
}

QuimbelView::QuimbelView(const QString &deviceName, const QString &direction, const QString &address,
                         QWidget *parent)
    : ChannelScreen(deviceName, direction, address, parent),
      state_(QuimbelViewState::create(deviceName, direction, address))
{
    setObjectName(QStringLiteral("QuimbelView"));
    Parts p = screenparts::rp2354Parts(state_);
    // Adds the state's selected tab to the context, so the built layout depends on which tab is
    // selected.
    p.keyArea = [this] {
        KeyAreaContext ctx = areaContext();
        ctx.selectedTab = state_->selectedTab();
        return quimbelarea::buildKeyLayout(ctx);
    };
    // Any action other than quimbelarea::dialsTab selects tab 0.
    p.areaButton = [this](const QString &action) {
        // Switching tabs sends nothing to the device.
        state_->setSelectedTab(action == quimbelarea::dialsTab ? 1 : 0);
    };
    setUp(state_, std::move(p));
}

WenloView::WenloView(const QString &deviceName, const QString &direction, const QString &address,
                     QWidget *parent)
    : ChannelScreen(deviceName, direction, address, parent),
      state_(WenloViewState::create(deviceName, direction, address))
{
    setObjectName(QStringLiteral("WenloView"));
    Parts p = screenparts::rp2354Parts(state_);
    // Like Rovane2, the layout is remade from areaContext at each rebuild.
    p.keyArea = [this] { return wenloarea::buildKeyLayout(areaContext()); };
    setUp(state_, std::move(p));
}

