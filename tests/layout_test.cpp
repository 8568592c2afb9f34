// Every screen at the program's 1200 x 720 in both languages: nothing past the
// right edge (in a page's body, nothing in the room kept for a vertical bar),
// no sideways scrolling, no text wider than its box; and the screens' own
// placements: level drop-downs, steady neighbours on focus, the preset rows,
// the LED swatch, the button sizes, the step buttons, the hints; the two-bank
// menu heading following a switch of language or display mode.
// With TAVRIK_LAYOUT_SHOTS set to a folder, each screen is also saved there.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "common/async.h"
#include "common/theme.h"
#include "common/widget/base_frame.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/page_parts.h"
#include "common/widget/page_stack.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/tn.h"
#include "device/channel_screen.h"
#include "device/mouseCursorSetting.h"
#include "device/model_tables.h"
#include "device/preference.h"
#include "device/preference_state.h"
#include "device/two_bank_view.h"
#include "device_check.h"
#include "device_check_state.h"
#include "example_app.h"
#include "example_app_state.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"
#include "main_entry.h"
#include "support/fake_frontmost.h"
#include "support/screen_rig.h"
#include "support/shell_rig.h"
#include "support/test_env.h"
#include "support/web_server.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 720;
// Room kept for a vertical scroll bar of the page body.
constexpr int kBar = 8;

const QString kTwoBankPort = QStringLiteral("/dev/ttyLeo");

// Names a widget in failure messages: its object name, or its class name when it has none,
// followed by the quoted text of a label or button.
QString where(QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    if (auto *l = qobject_cast<QLabel *>(w))
        name += " \"" + l->text() + "\"";
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        name += " \"" + b->text() + "\"";
    return name;
}

// True when some ancestor below `top` is an item view; `problems` skips such widgets.
bool insideListView(QWidget *w, QWidget *top)
{
    for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView *>(p))
            return true;
    return false;
}

// Whether a text of lines fits a width, each line whole.
bool linesFit(const QFontMetrics &fm, const QString &text, int width)
{
    // Each '\n'-separated line is measured whole, so one overlong line fails even if the others
    // are short.
    for (const QString &line : text.split('\n'))
        if (fm.horizontalAdvance(line) > width)
            return false;
    return true;
}

// Whether a widget lies in a page's scrolled body (the holder included). The
// main window's body is laid out to the window and never scrolls (its device
// area does): it keeps no room for a bar.
bool inScrolledBody(QWidget *w, QWidget *top)
{
    // For each ancestor p, p's grandparent is tested as a BaseFrame whose scroll-area viewport is
    // p. The innermost such frame decides, and because the walk starts at the widget's parent, the
    // viewport's direct child (the holder) counts too. A frame that is the ExampleApp main window
    // gives false.
    for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto *frame = qobject_cast<BaseFrame *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            frame && frame->scrollArea()->viewport() == p)
            return !qobject_cast<ExampleApp *>(frame);
    return false;
}

// What does not fit in the window: controls past its right edge (in a page's
// body, past the room kept for a vertical bar), text wider than its box, a
// page body that scrolls sideways.
QStringList problems(QWidget *window)
{
    // Every widget visible to the window is checked against the window's right edge, and
    // text-bearing widgets are also checked against their own width. Widgets that are hidden, are
    // their own window, sit in an item view or have no width are skipped.
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || insideListView(w, window) || w->width() <= 0)
            continue;
        const QPoint at = w->mapTo(window, QPoint(0, 0));
        // In a scrolled body the limit at 1200 wide is 1200 − 8 = 1192; elsewhere it is the full
        // 1200.
        const int right = inScrolledBody(w, window) ? window->width() - kBar : window->width();
        if (at.x() + w->width() > right)
            out << QStringLiteral("%1 ends at %2").arg(where(w)).arg(at.x() + w->width());
        if (qobject_cast<KeyButton *>(w))
            continue; // elides its assignment, with the whole text as its tooltip
        // Only non-empty plain-text labels are measured. The room is the contents width less both
        // margins and any positive indent; a negative indent counts as 0.
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty() && l->textFormat() == Qt::PlainText) {
            const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
            if (!l->wordWrap()) {
                if (!linesFit(l->fontMetrics(), l->text(), room))
                    out << QStringLiteral("%1 is wider than its %2").arg(where(l)).arg(room);
            } else {
                // Wrapped: no word is cut and every line has its height.
                for (const QString &word : l->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    if (l->fontMetrics().horizontalAdvance(word) > room)
                        out << QStringLiteral("%1: \"%2\" is wider than %3").arg(where(l), word).arg(room);
                // A wrapped label whose height for its own width exceeds its actual height has its
                // last lines cut off.
                if (l->heightForWidth(l->width()) > l->height())
                    out << QStringLiteral("%1 is cut below").arg(where(l));
            }
        } else if (auto *d = qobject_cast<DropdownItem *>(w)) {
            if (d->width() < d->sizeHint().width())
                out << QStringLiteral("%1 is narrower than its entries").arg(where(d));
        } else if (auto *c = qobject_cast<QCheckBox *>(w); c && !c->text().isEmpty()) {
            if (c->width() < c->sizeHint().width())
                out << QStringLiteral("%1 is narrower than its text").arg(where(c));
        } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty()) {
            // A button's text room is its width less 4, and less a further icon width + 4 when it
            // shows an icon. For example, a 100-wide button with a 16 px icon leaves 100 − 4 − 20
            // = 76. '&' mnemonic markers are removed before measuring.
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            if (!linesFit(b->fontMetrics(), QString(b->text()).remove('&'), b->width() - 4 - icon))
                out << QStringLiteral("%1 is wider than its button").arg(where(b));
        }
    }
    // A frame whose horizontal scroll bar has a nonzero maximum can be scrolled sideways, which
    // counts as a problem even when no single widget overflows.
    for (BaseFrame *frame : window->findChildren<BaseFrame *>()) {
        if (frame->isVisibleTo(window) && frame->scrollArea()->horizontalScrollBar()->maximum() != 0)
            out << QStringLiteral("%1 scrolls sideways by %2")
                       .arg(where(frame))
                       .arg(frame->scrollArea()->horizontalScrollBar()->maximum());
    }
    return out;
}

// Four rounds, each of which spins the event loop, flushes deferred deletes and activates every
// layout. The flush removes widgets dropped on a rebuild, so later findChildren calls no longer
// see them, and the activation brings geometry up to date before anything is measured.
void settle(QWidget *window)
{
    for (int i = 0; i < 4; ++i) {
        testenv::spin(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->layout())
                w->layout()->activate();
    }
}

// Saves the window when the shots are asked for.
void shoot(QWidget *window, const QString &name)
{
    // Does nothing unless the variable names a folder. The file name carries the locale and
    // display mode, as in "main-ja-dark.png".
    const QString folder = qEnvironmentVariable("TAVRIK_LAYOUT_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString suffix = QStringLiteral("-%1-%2").arg(LocaleSettings::currentLocale() == AppLocale::ja ? "ja" : "en",
                                                        isDarkMode() ? "dark" : "light");
    window->grab().save(folder + "/" + name + suffix + ".png");
}

// One language with one display mode, where mode 0 is light and 1 is dark.
struct Look {
    AppLocale locale;
    int mode;
};
// Each language is paired with both modes. The order starts from English light, which is also the
// look that SetUp and TearDown apply.
const Look kLooks[] = {{AppLocale::en, 0}, {AppLocale::ja, 1}, {AppLocale::ja, 0}, {AppLocale::en, 1}};

void apply(const Look &look)
{
    LocaleSettings::setLocale(look.locale);
    setDisplayMode(look.mode);
}

QString lookName(const Look &look)
{
    return QStringLiteral("%1/%2").arg(look.locale == AppLocale::ja ? "ja" : "en", look.mode ? "dark" : "light");
}

// Checks the window in every language and display mode.
void checkEveryLook(QWidget *window, const QString &name, const std::function<void()> &rebuild = {})
{
    // For each look: apply it, rebuild the screen if asked, settle, and expect an empty problem
    // list, with the screen name and look in any failure. The shot is saved after the check.
    for (const Look &look : kLooks) {
        apply(look);
        if (rebuild)
            rebuild();
        settle(window);
        EXPECT_EQ(problems(window).join("\n").toStdString(), "") << name.toStdString() << " " << lookName(look).toStdString();
        shoot(window, name);
    }
}

// The widget's rectangle expressed in the coordinates of `in`.
QRect rectIn(QWidget *w, QWidget *in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); }

// A key's face: the button less its margin.
QRect faceIn(KeyButton *k, QWidget *in)
{
    // Each side is shrunk by KeyButton::margin, so centres compare against the drawn face rather
    // than the whole button.
    return rectIn(k, in).adjusted(KeyButton::margin, KeyButton::margin, -KeyButton::margin, -KeyButton::margin);
}

// Simulator configuration with one port at kTwoBankPort whose device has id "tavrik-<model>", the
// given version and a twoBank block naming the model.
QByteArray twoBankConfig(const QString &model, int version)
{
    const QJsonObject device{{"id", "tavrik-" + model}, {"version", version}, {"addressWidth", 3},
                             {"cells", QJsonObject{}}, {"twoBank", QJsonObject{{"model", model}, {"hole", 1}}}};
    const QJsonObject port{{"name", kTwoBankPort}, {"product", "Arduino Leonardo"}, {"device", device}};
    return QJsonDocument(QJsonObject{{"ports", QJsonArray{port}}}).toJson();
}

// SetUp requires the simulator to have loaded, installs the fake frontmost handle and starts in
// English light. TearDown returns to that look so that the next test begins from it.
class Layout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shellrig::sim().ok()) << shellrig::sim().loadError().toStdString();
        fake = testenv::installFakeFrontmost();
        apply(kLooks[0]);
    }
    void TearDown() override { apply(kLooks[0]); }

    // A window of the program's size with a page stack.
    void makeWindow(QWidget *root)
    {
        // The window owns the stack, and zero margins let the stack span the full 1200 px. The
        // window is resized before being shown and then settled.
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        stack = new PageStack(window.get());
        column->addWidget(stack);
        stack->setRoot(root);
        window->resize(kWidth, kHeight);
        window->show();
        settle(window.get());
    }

    // A two-bank screen on its simulated device, its first read over.
    TwoBankView *openTwoBank(const QString &model, int version, const QString &direction)
    {
        // Tables and the simulator are reset and the configuration is loaded before the
        // DeviceSetting is built, so the screen opens onto the simulated device. On any failure
        // this returns nullptr after reporting, and the caller's ASSERT_TRUE then stops the test.
        resetModelTables();
        tavrik::setDelayScale(0.25);
        shellrig::sim().shareWithProgram();
        if (!shellrig::sim().reset() || !shellrig::sim().loadConfig(twoBankConfig(model, version))) {
            ADD_FAILURE() << "simulated " << model.toStdString() << ": " << shellrig::sim().lastError().toStdString();
            return nullptr;
        }
        makeWindow(new DeviceSetting(QStringLiteral("tavrik-") + model, direction, kTwoBankPort));
        auto *view = window->findChild<TwoBankView *>();
        // The view is measured only after its first read has ended.
        if (!view || !shellrig::waitFor([&] { return !view->state().isReading(); })) {
            ADD_FAILURE() << model.toStdString() << ": the first read did not end";
            return nullptr;
        }
        return view;
    }

    // The maker's server, here: no page reaches out.
    testenv::WebServer server;
    // Held for the fixture's lifetime so the installed fake stays in place for every test.
    std::shared_ptr<testenv::FakeFrontmost> fake;
    // Owning pointer to the current window. Tests reset it before opening the next screen so that
    // only one screen exists at a time.
    std::unique_ptr<QWidget> window;
    PageStack *stack = nullptr;
};

// ---------------------------------------------------------------- the whole screens

TEST_F(Layout, ChannelScreensFitInEveryModeAndDirection)
{
    // Every model is checked in every direction and every mode it lists, and in at least mode 0
    // when it lists none. The rebuild callback re-creates the screen for each look.
    for (const QString &model : screenrig::models()) {
        for (const QString &direction : screenrig::directions(model)) {
            auto rig = screenrig::open(model, direction, 0);
            ASSERT_TRUE(rig) << model.toStdString();
            rig->window->resize(kWidth, kHeight);
            const QStringList modes = DeviceRegistry::get("tavrik-" + model)->modes;
            for (int mode = 0; mode < std::max<int>(1, int(modes.size())); ++mode) {
                rig->core()->params()->insert("mode", mode);
                // The longest value the lock duration can show, and a message in the status line.
                rig->core()->params()->insert("ballScrLockDuration", 255);
                const QString name = model + "-" + direction + "-" + QString::number(mode);
                checkEveryLook(rig->window.get(), name, [&] { rig->rebuild(); });
            }
        }
    }
}

// Each of the three two-bank models is checked in both directions and in modes 0 to 3. Each screen
// is rendered again for each look.
TEST_F(Layout, TwoBankScreensFit)
{
    const struct {
        const char *model;
        int version;
    } cases[] = {{"pirok", 41}, {"corvel", 6}, {"sundra", 5}};
    for (const auto &c : cases) {
        for (const QString direction : {"std", "flip"}) {
            TwoBankView *view = openTwoBank(c.model, c.version, direction);
            ASSERT_TRUE(view);
            // The drop-downs with their longest entries.
            const std::pair<const char *, int> shown[] = {{"senseFwd", 4}, {"senseLeft", 4}, {"senseBwd", 4},
                                                          {"senseRight", 4}, {"senseFwd2", 5}, {"stickMode", 2}};
            for (const auto &[param, value] : shown)
                view->state().params()->insert(param, value);
            for (int mode = 0; mode < 4; ++mode) {
                view->state().params()->insert("mode", mode);
                checkEveryLook(window.get(), QStringLiteral("%1-%2-%3").arg(c.model, direction).arg(mode),
                               [&] { view->render(); });
            }
            // The screen is destroyed before the next direction or model opens its own.
            window.reset();
        }
    }
}

TEST_F(Layout, TuningAndDevicePagesFit)
{
    const struct {
        const char *model;
        bool stick;
    } models[] = {{"rovane", false}, {"fenrik", false}, {"rovane2", false}, {"gallix", true},
                  {"wenlo", true},   {"sundra2", false}};
    // The stick page is opened only for models marked with a stick. Each page is closed and
    // settled before the next one opens.
    for (const auto &m : models) {
        auto rig = screenrig::open(m.model, screenrig::directions(m.model).first(), 0);
        ASSERT_TRUE(rig) << m.model;
        rig->window->resize(kWidth, kHeight);
        const QString device = QStringLiteral("tavrik-") + m.model;
        SharedParamMap params = rig->core()->params();
        params->insert("ballScrLockDuration", 255);
        params->insert("ballVel", 255);
        const std::pair<QString, std::function<QWidget *()>> pages[] = {
            {"mouse", [&] { return makeMouseCursorSettingPage(screenrig::portName, params, device); }},
            {"preference", [&] { return makePreferencePage(screenrig::portName, params, device); }},
            {"macro", [&] { return makeMacroEditorPage(screenrig::portName, device, rig->core()->keyList(), params); }},
            {"stick", [&] { return makeStickAdjustPage(screenrig::portName, device, params); }},
            {"firmware", [&] { return makeFirmUpdatePage(screenrig::portName, device); }},
            {"channels", [&] { return makeChannelListPage(screenrig::portName, device); }},
            {"control", [&] { return makeDeviceControlPage(screenrig::portName, device); }},
        };
        for (const auto &[name, make] : pages) {
            if (name == "stick" && !m.stick)
                continue;
            // The cells are set before the page is made, so the page's reads on opening get these
            // values.
            if (name == "preference") {
                // The device's answers to the page's reads, the longest value texts.
                const std::pair<const char *, int> cells[] = {{"0005", 200}, {"0007", 0}, {"0008", 50},
                                                              {"0009", 0},   {"0010", 50}, {"0011", 200}};
                for (const auto &[cell, value] : cells)
                    ASSERT_TRUE(shellrig::sim().setCell(screenrig::portName, cell, value));
            }
            QWidget *page = make();
            rig->stack->open(page);
            // The preference page is measured only after it has finished loading and its overlay
            // is hidden, as the existing comment requires.
            if (auto *preference = qobject_cast<Preference *>(page)) {
                // Looked at once the device's values are in and the overlay is down.
                ASSERT_TRUE(shellrig::waitFor([&] { return !preference->state()->isLoading(); })) << m.model;
                settle(rig->window.get());
                ASSERT_FALSE(preference->overlay()->isVisible()) << m.model;
            }
            settle(rig->window.get());
            checkEveryLook(rig->window.get(), name + "-" + m.model);
            PageStack::closePage(page);
            screenrig::Rig::settle();
        }
    }
}

// Nine devices (Gallix twice) are served on ports /dev/cu.usbmodem1101 to 1109. The window is
// measured only once all nine cards exist and are identified. After that, the page body must not
// scroll vertically while the device area must. Scrolling the device area to its end must leave
// the side panel in place, with the side panel's bottom at the bottom of the body's viewport.
TEST_F(Layout, MainWindowWithNineCardsFitsAndOnlyTheDeviceAreaScrolls)
{
    const QStringList ids{"gallix", "rovane", "fenrik", "pirok", "corvel", "sundra", "rovane2", "sundra2", "gallix"};
    QJsonArray ports;
    for (int i = 0; i < ids.size(); ++i)
        ports.append(shellrig::port(QStringLiteral("/dev/cu.usbmodem%1").arg(1101 + i),
                                    shellrig::device("tavrik-" + ids[i], 5, 0)));
    tavrik::setDelayScale(0.05);
    ASSERT_TRUE(shellrig::load(ports));
    auto app = std::make_unique<AppWindow>();
    app->resize(kWidth, kHeight);
    app->show();
    ExampleApp *home = app->home();
    ASSERT_TRUE(shellrig::waitFor([&] {
        const auto &cards = home->state()->cards();
        return cards.size() == 9 && std::all_of(cards.begin(), cards.end(), [](const auto &c) { return c->identified(); });
    }));
    settle(app.get());
    checkEveryLook(app.get(), "main");

    // The page body itself does not scroll; the device area does, the side panel stays.
    QScrollArea *body = home->scrollArea();
    EXPECT_EQ(body->verticalScrollBar()->maximum(), 0);
    QScrollArea *area = home->deviceArea();
    ASSERT_TRUE(area);
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    const QRect side = rectIn(home->sidePanel(), app.get());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    settle(app.get());
    EXPECT_EQ(rectIn(home->sidePanel(), app.get()), side);
    EXPECT_EQ(side.bottom(), rectIn(body->viewport(), app.get()).bottom());
    EXPECT_TRUE(home->languageChooser()->isVisible());
    shoot(app.get(), "main-scrolled");
}

// ---------------------------------------------------------------- the placements

TEST_F(Layout, GallixFitsBesideAVerticalBarAndKeepsTheStatusLinesRoom)
{
    // The status line is set to a message and then cleared. Neither step may change the vertical
    // bar's visibility, the holder's size or the key area's place, so the line's room is already
    // kept when it is empty. The holder also stays within 1192 px.
    auto rig = screenrig::open("gallix", "std", 0);
    ASSERT_TRUE(rig);
    rig->window->resize(kWidth, kHeight);
    settle(rig->window.get());
    auto *frame = rig->window->findChild<DeviceSetting *>();
    ASSERT_TRUE(frame);
    QScrollArea *body = frame->scrollArea();
    EXPECT_LE(body->widget()->width(), kWidth - kBar);
    const bool bar = body->verticalScrollBar()->isVisible();
    const QRect keys = rectIn(rig->page()->keyArea(), rig->window.get());
    const QSize holder = body->widget()->size();
    for (const QString &text : {QStringLiteral("Fail to write, Please retry."), QString()}) {
        rig->core()->textUpdate(text);
        settle(rig->window.get());
        EXPECT_EQ(body->verticalScrollBar()->isVisible(), bar) << text.toStdString();
        EXPECT_EQ(body->widget()->size(), holder) << text.toStdString();
        EXPECT_EQ(rectIn(rig->page()->keyArea(), rig->window.get()), keys) << text.toStdString();
    }
}

// Each sensitivity drop-down's vertical centre must equal its key's face centre, and the game mode
// adds the Fwd2 pair. In mode 3, the drop-downs are matched instead to the labels with the exact
// texts "X ", "Y ", "Z " and "Rz".
TEST_F(Layout, SensitivityDropdownsStandLevelWithTheirKeys)
{
    const struct {
        const char *model;
        int game, work;
        const char *modeKey;
    } cases[] = {{"gallix", 0, 1, "P1"}, {"quimbel", 1, 0, "P2"}, {"wenlo", 0, 1, "P1"}};
    for (const auto &c : cases) {
        for (const QString &direction : screenrig::directions(c.model)) {
            auto rig = screenrig::open(c.model, direction, c.game);
            ASSERT_TRUE(rig) << c.model;
            for (int mode : {c.game, c.work}) {
                rig->core()->params()->insert("mode", mode);
                rig->rebuild();
                settle(rig->window.get());
                QWidget *in = rig->window.get();
                QStringList pairs{"Fwd:senseFwd", "Left:senseLeft", "Bwd:senseBwd", "Right:senseRight"};
                if (mode == c.game)
                    pairs << "Fwd2:senseFwd2";
                for (const QString &pair : pairs) {
                    const QStringList kd = pair.split(':');
                    KeyButton *key = rig->page()->keyButton(kd[0]);
                    DropdownItem *drop = rig->page()->areaDropdown(kd[1]);
                    ASSERT_TRUE(key && drop) << c.model << " " << pair.toStdString();
                    EXPECT_EQ(rectIn(drop, in).center().y(), faceIn(key, in).center().y())
                        << c.model << " " << direction.toStdString() << " mode " << mode << " " << pair.toStdString();
                }
            }
            // Pad: each label level with its drop-down.
            rig->core()->params()->insert("mode", 3);
            rig->rebuild();
            settle(rig->window.get());
            const std::pair<const char *, const char *> rows[] = {
                {"X ", "senseFwd"}, {"Y ", "senseLeft"}, {"Z ", "senseBwd"}, {"Rz", "senseRight"}};
            for (const auto &[text, name] : rows) {
                DropdownItem *drop = rig->page()->areaDropdown(name);
                TN *label = nullptr;
                for (TN *t : rig->page()->keyArea()->findChildren<TN *>())
                    if (t->text() == QString::fromLatin1(text))
                        label = t;
                ASSERT_TRUE(drop && label) << c.model << " " << text;
                const QFontMetrics fm(label->font());
                const QRect r = rectIn(label, rig->window.get());
                // The glyph box is the text's advance by the font height, placed by the label's
                // own alignment inside its rectangle. Its centre is compared with the drop-down's
                // centre.
                const QRect glyphs = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                                         QSize(fm.horizontalAdvance(label->text()), fm.height()), r);
                // Within the pixel that an odd line height leaves.
                EXPECT_LE(std::abs(glyphs.center().y() - rectIn(drop, rig->window.get()).center().y()), 1)
                    << c.model << " " << text;
            }
        }
    }
}

TEST_F(Layout, TwoBankSensitivityDropdownsStandLevelWithTheirKeys)
{
    // Pirok from version 38 on: Game with Fwd2, Work; below 38 Game looks as
    // Work. Corvel: Game and Work alike.
    const struct {
        const char *model;
        int version;
        std::vector<std::pair<int, bool>> modes; // mode, with Fwd2
    } cases[] = {{"pirok", 41, {{0, true}, {1, false}}},
                 {"pirok", 37, {{0, false}}},
                 {"corvel", 6, {{0, false}, {1, false}}}};
    for (const auto &c : cases) {
        for (const QString direction : {"std", "flip"}) {
            TwoBankView *view = openTwoBank(c.model, c.version, direction);
            ASSERT_TRUE(view);
            // For each listed mode, the drop-downs must stand level with their key faces, and the
            // Fwd2 drop-down must exist exactly when the case expects it.
            for (const auto &[mode, fwd2] : c.modes) {
                view->state().params()->insert("mode", mode);
                view->render();
                settle(window.get());
                QStringList pairs{"Fwd:senseFwd", "Left:senseLeft", "Bwd:senseBwd", "Right:senseRight"};
                if (fwd2)
                    pairs << "Fwd2:senseFwd2";
                const std::string what = QStringLiteral("%1 %2 %3 mode %4")
                                             .arg(c.model)
                                             .arg(c.version)
                                             .arg(direction)
                                             .arg(mode)
                                             .toStdString();
                for (const QString &pair : pairs) {
                    const QStringList kd = pair.split(':');
                    KeyButton *key = view->keyButton(kd[0]);
                    DropdownItem *drop = view->dropdown(kd[1]);
                    ASSERT_TRUE(key && drop) << what << " " << pair.toStdString();
                    EXPECT_EQ(rectIn(drop, window.get()).center().y(), faceIn(key, window.get()).center().y())
                        << what << " " << pair.toStdString();
                }
                EXPECT_EQ(view->dropdown("senseFwd2") != nullptr, fwd2) << what;
            }
            window.reset();
        }
    }
}

TEST_F(Layout, TheTwoBankDeviceMenuHeadingFollowsTheLanguageAndTheDisplayMode)
{
    const QString en = QStringLiteral("Device Menu");
    const QString ja = QString::fromUtf8("デバイスメニュー");
    const std::pair<const char *, int> models[] = {{"pirok", 41}, {"corvel", 6}, {"sundra", 5}};
    // After each switch, exactly one visible heading must show the expected language's text in
    // black (light) or white (dark), and no visible heading may show the other language's text.
    // The steps end back at English light.
    for (const auto &[model, version] : models) {
        TwoBankView *view = openTwoBank(model, version, "std");
        ASSERT_TRUE(view);
        // The headings shown with a text: one, and none with the other language's.
        auto shown = [&](const QString &text) {
            QList<TN *> out;
            for (TN *t : view->findChildren<TN *>())
                if (t->isVisibleTo(window.get()) && t->text() == text)
                    out << t;
            return out;
        };
        const struct {
            AppLocale locale;
            int mode;
            QString text, other;
            QColor color;
        } steps[] = {{AppLocale::en, 0, en, ja, Qt::black},
                     {AppLocale::ja, 0, ja, en, Qt::black},
                     {AppLocale::ja, 1, ja, en, Qt::white},
                     {AppLocale::en, 1, en, ja, Qt::white},
                     {AppLocale::en, 0, en, ja, Qt::black}};
        for (const auto &step : steps) {
            // The screen follows the switch by itself: no redraw is asked for.
            LocaleSettings::setLocale(step.locale);
            setDisplayMode(step.mode);
            EXPECT_TRUE(shellrig::waitFor([&] {
                const QList<TN *> now = shown(step.text);
                return now.size() == 1 && now.first()->color() == step.color && shown(step.other).isEmpty();
            })) << model << " " << step.text.toStdString() << " mode " << step.mode;
        }
        window.reset();
    }
}

// The window is activated first so that setFocus takes effect. The rectangle of each visible push
// button is recorded, then each button is focused in turn, and no button may move. The two named
// setting buttons must be exactly 100 × 35.
TEST_F(Layout, FocusMovesNoNeighbourAndTheSettingButtonsAre100By35)
{
    auto rig = screenrig::open("quimbel", "std", 0);
    ASSERT_TRUE(rig);
    SettingPage *page = rig->page();
    QWidget *in = rig->window.get();
    rig->window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig->window.get()));
    const QList<QPushButton *> buttons = page->findChildren<QPushButton *>(Qt::FindChildrenRecursively);
    QMap<QPushButton *, QRect> at;
    for (QPushButton *b : buttons)
        if (b->isVisible())
            at.insert(b, rectIn(b, in));
    for (QPushButton *focused : at.keys()) {
        focused->setFocus(Qt::TabFocusReason);
        settle(in);
        for (auto it = at.begin(); it != at.end(); ++it)
            EXPECT_EQ(rectIn(it.key(), in), it.value())
                << "focus on " << where(focused).toStdString() << " moved " << where(it.key()).toStdString();
    }
    for (const char *name : {"mouseRelatedSetting", "preference"})
        EXPECT_EQ(page->button(name)->size(), QSize(100, 35)) << name;
}

// Seven empty files are written into the preset folder and loaded, and preset 1 is selected; row 1
// of the list is read as that selection. In each display mode the focused list must not scroll
// sideways. Two pixels inside the row must be grey: 201 in light mode and 88 in dark. One is taken
// 4 px in from the viewport's right edge at the row's centre, and the other 2 px in from the row's
// top-left corner.
TEST_F(Layout, PresetRowsFitAndTheSelectionIsGreyWithFocus)
{
    auto rig = screenrig::open("gallix", "std", 0);
    ASSERT_TRUE(rig);
    for (const char *name : {"B_mixed", "F_15", "2", "10", "A", "B", "C"}) {
        QFile f(rig->core()->presetFolder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    testenv::run(rig->core()->presets().loadFiles());
    ASSERT_EQ(rig->core()->presetFileNames().size(), 7);
    rig->core()->selectPreset(1);
    for (int mode : {0, 1}) {
        setDisplayMode(mode);
        rig->rebuild();
        settle(rig->window.get());
        QListWidget *list = rig->page()->presets()->list();
        rig->window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(rig->window.get()));
        list->setFocus(Qt::TabFocusReason);
        settle(rig->window.get());
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        QWidget *win = rig->window.get();
        const QRect row =
            list->visualItemRect(list->item(1)).translated(list->viewport()->mapTo(win, QPoint(0, 0)));
        const QImage shot = win->grab().toImage();
        const int grey = mode ? 88 : 201;
        EXPECT_EQ(QColor(shot.pixel(rectIn(list->viewport(), win).right() - 4, row.center().y())), QColor(grey, grey, grey))
            << mode;
        EXPECT_EQ(QColor(shot.pixel(row.left() + 2, row.top() + 2)), QColor(grey, grey, grey)) << mode;
    }
}

// The label's text end is its left edge plus the text's advance. The swatch's left edge must lie
// exactly 6 px beyond it in both languages.
TEST_F(Layout, TheLedSwatchStandsSixAfterItsLabel)
{
    auto rig = screenrig::open("rovane2", "rh", 0);
    ASSERT_TRUE(rig);
    for (const AppLocale locale : {AppLocale::en, AppLocale::ja}) {
        LocaleSettings::setLocale(locale);
        rig->rebuild();
        settle(rig->window.get());
        TN *label = nullptr;
        for (TN *t : rig->page()->findChildren<TN *>())
            if (t->text() == textOf("main2.ledColor"))
                label = t;
        ASSERT_TRUE(label);
        const int textEnd = rectIn(label, rig->window.get()).left() + label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_EQ(rectIn(rig->page()->swatch(), rig->window.get()).left() - textEnd, 6) << int(locale);
    }
}

// At 0 the minus button is disabled. Its grab must contain more than 10 pixels of the mode's
// disabled grey, and in dark mode no pixel may be more than 8 lightness above that grey.
TEST_F(Layout, AStepButtonAtItsLimitLooksDisabledInBothModes)
{
    for (int mode : {0, 1}) {
        setDisplayMode(mode);
        SliderDebounce slider(0, 0, 10, 10, QColor::fromRgba(themecolor::blue), QColor::fromRgba(themecolor::grey),
                              [](double) -> QCoro::Task<> { co_return; }, true);
        fillBackground(&slider, AppTheme::pageBackgroundColor());
        slider.show();
        settle(&slider);
        // The minus button at 0: its glyph in the disabled grey of the mode;
        // on a dark page nothing of it brighter.
        const QColor off = mode ? QColor(0x61, 0x61, 0x61) : QColor(0xBD, 0xBD, 0xBD);
        ASSERT_FALSE(slider.minusButton()->isEnabled());
        const QImage img = slider.minusButton()->grab().toImage();
        int grey = 0, brighter = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                grey += c.rgb() == off.rgb();
                brighter += c.lightness() > off.lightness() + 8;
            }
        EXPECT_GT(grey, 10) << mode;
        if (mode) {
            EXPECT_EQ(brighter, 0);
        }
    }
}

// Hints are the word-wrapped texts that contain '\n'. Each of their lines must fit the contents
// width whole, so wrapping never breaks inside a line. There must be exactly three such hints in
// each language.
TEST_F(Layout, TheStickHintsBreakOnlyWhereTheirLinesEnd)
{
    auto rig = screenrig::open("wenlo", "std", 0);
    ASSERT_TRUE(rig);
    QWidget *page = makeStickAdjustPage(screenrig::portName, "tavrik-wenlo", rig->core()->params());
    rig->stack->open(page);
    for (const AppLocale locale : {AppLocale::en, AppLocale::ja}) {
        LocaleSettings::setLocale(locale);
        settle(rig->window.get());
        int hints = 0;
        for (TN *t : page->findChildren<TN *>()) {
            if (!t->wordWrap() || !t->text().contains('\n'))
                continue;
            ++hints;
            EXPECT_TRUE(linesFit(t->fontMetrics(), t->text(), t->contentsRect().width())) << t->text().toStdString();
        }
        EXPECT_EQ(hints, 3) << int(locale);
    }
    PageStack::closePage(page);
    screenrig::Rig::settle();
}

} // namespace
