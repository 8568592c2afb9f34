// What a screen reader hears on the real pages, in both languages: every
// control that takes the keyboard focus has a name, none is an internal key,
// and in Japanese no icon button keeps its English name; what it hears of a
// slider, a card's buttons and the modifiers matches the screen; and every
// focus ring shows.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QSlider>
#include <QHelpEvent>
#include <QToolTip>
#include <QJsonArray>
#include <QVBoxLayout>
#include <QTest>
#include <cmath>
#include <functional>
#include <map>

#include "channelList.h"
#include "common/const/key_catalogue.h"
#include "channel_list_state.h"
#include "common/widget/base_frame.h"
#include "common/widget/dialogs.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/status_line.h"
#include "common/widget/tick_box.h"
#include "common/widget/tn.h"
#include "device/device_registry.h"
#include "device/mouseCursorSetting.h"
#include "device/pirokSetting.h"
#include "device/preference.h"
#include "device/preference_state.h"
#include "device/mouse_cursor_setting_state.h"
#include "device/setting_page.h"
#include "device/view.h"
#include "device_check.h"
#include "device_check_state.h"
#include "example_app.h"
#include "example_app_state.h"
#include "firmUpdate.h"
#include "firm_update_state.h"
#include "i18n/locale_settings.h"
#include "input/key_button.h"
#include "keySelection.h"
#include "later_pages.h"
#include "macroEditor.h"
#include "macro_editor_state.h"
#include "licence.h"
#include "main_entry.h"
#include "stkAdjust.h"
#include "support/contrast.h"
#include "support/fake_frontmost.h"
#include "support/focus_ring.h"
#include "support/screen_rig.h"
#include "support/tuning_rig.h"
#include "support/web_server.h"

using namespace tuning;

namespace {

// A page shown in a window of its own, for as long as the holder lives.
struct Shown {
    std::shared_ptr<void> keep; // the window, or the rig holding it
    QWidget *page = nullptr;
};

// Lets a rebuild's new controls show and its old ones go: both are posted.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

// A window with a page stack whose second page is the page: its back arrow shows.
Shown pushed(QWidget *page)
{
    auto window = std::make_shared<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    auto *stack = new PageStack(window.get());
    column->addWidget(stack);
    stack->setRoot(new BaseFrame(QStringLiteral("Root")));
    stack->open(page);
    window->resize(1280, 800);
    window->show();
    return {window, page};
}

QString shownText(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    return {};
}

// The text of the label a screen reader reads for the control, or nothing.
QString labelOf(QAccessibleInterface *a)
{
    const auto relations = a->relations(QAccessible::Label);
    return relations.isEmpty() || !relations.first().first ? QString()
                                                            : relations.first().first->text(QAccessible::Name);
}

bool iconOnly(QWidget *w)
{
    auto *b = qobject_cast<QAbstractButton *>(w);
    // The device picture is named by its device and direction, the same in
    // both languages.
    return b && b->text().isEmpty() && !qobject_cast<DeviceView *>(w);
}

// Every list shown in the page shows the ring while it holds the focus.
void checkListRings(QWidget *page, const std::string &where)
{
    QList<QWidget *> focusable;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
            focusable << w;
    for (QWidget *w : focusable) {
        if (!qobject_cast<QAbstractItemView *>(w))
            continue;
        QWidget *other = nullptr;
        for (QWidget *o : focusable)
            if (o != w && !w->isAncestorOf(o) && !qobject_cast<QAbstractItemView *>(o))
                other = o;
        ASSERT_NE(other, nullptr) << where;
        const auto [before, after] = focusring::ringPixels(w, other);
        const std::string what = where + ": list \"" + w->objectName().toStdString() + "\"";
        ASSERT_GE(before, 0) << what;
        EXPECT_GT(after, before + 20) << what << " shows no ring";
    }
}

// Checks every focusable control shown in the page. In English the icon
// buttons' names are collected; in Japanese none may be among them.
QStringList checkNames(QWidget *page, const std::string &where, QSet<QString> &englishIconNames, bool japanese)
{
    settle();
    int controls = 0;
    QSet<QString> labels;
    // What a screen reader says of a control: two that say the same cannot be
    // told apart without the screen.
    QSet<QString> heard;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        ++controls;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        if (!a) {
            ADD_FAILURE() << where << ": " << w->metaObject()->className() << " has no accessible interface";
            continue;
        }
        const QString name = a->text(QAccessible::Name);
        const std::string what = where + ": " + w->metaObject()->className() + " \"" + w->objectName().toStdString()
                                 + "\" named \"" + name.toStdString() + "\"";
        EXPECT_FALSE(name.trimmed().isEmpty()) << what;
        const QString said =
            name + QLatin1Char('|') + labelOf(a) + QLatin1Char('|') + a->text(QAccessible::Description);
        EXPECT_FALSE(heard.contains(said)) << what << " sounds like another control of the page";
        heard.insert(said);
        // An internal name is no name, unless it is what the control shows.
        if (name == w->objectName()) {
            EXPECT_EQ(name, shownText(w)) << what;
        }
        if (auto *d = qobject_cast<DropdownItem *>(w)) {
            // With no value a screen reader reads the set name alone.
            const QString set = d->accessibleName();
            EXPECT_FALSE(set.trimmed().isEmpty()) << what;
            EXPECT_NE(set, d->name()) << what;
            EXPECT_NE(set, d->objectName()) << what;
        }
        if (qobject_cast<QComboBox *>(w)) {
            // Its name is the value it shows; what it chooses is its label.
            const QString label = labelOf(a);
            EXPECT_FALSE(label.trimmed().isEmpty()) << what << " has no label";
            EXPECT_NE(label, static_cast<QComboBox *>(w)->currentText()) << what;
            EXPECT_EQ(QString(label).replace('\n', ' '), w->accessibleName()) << what;
            EXPECT_FALSE(labels.contains(label)) << what << ": a second drop-down labelled " << label.toStdString();
            labels.insert(label);
        }
        if (iconOnly(w)) {
            if (japanese)
                EXPECT_FALSE(englishIconNames.contains(name)) << what << " is still English";
            else
                englishIconNames.insert(name);
        }
    }
    EXPECT_GT(controls, 0) << where;
    if (!japanese)
        checkListRings(page, where);
    return labels.values();
}

class AccessibleNames : public TuningTest {
protected:
    void SetUp() override
    {
        TuningTest::SetUp();
        fake = testenv::installFakeFrontmost();
        LocaleSettings::setLocale(AppLocale::en);
    }
    void TearDown() override
    {
        LocaleSettings::setLocale(AppLocale::en);
        fake.reset();
        TuningTest::TearDown();
    }
    testenv::WebServer server;
    static inline std::shared_ptr<testenv::FakeFrontmost> fake;
};

// The other settings' cells of a device, all within range.
QJsonObject goodSettingCells()
{
    return QJsonObject{
        {"cells", QJsonObject{{"0005", 50}, {"0007", 0}, {"0008", 20}, {"0009", 0}, {"0010", 20}}}};
}

// The Rovane's mouse page, with a few of its values set (some tick boxes ticked).
MouseCursorSetting *rovaneMousePage()
{
    EXPECT_TRUE(shellrig::load(QJsonArray{devicePort("tavrik-rovane")})) << shellrig::sim().lastError().toStdString();
    auto params = std::make_shared<ParamMap>();
    for (const char *name : {"channel", "ballVel", "wheelVel", "tiltVel", "invertX", "swapXY"})
        params->insert(name, 1);
    return new MouseCursorSetting(kPort, params, "tavrik-rovane");
}

// The macro editor of a Gallix on no port.
MacroEditor *gallixMacroEditor()
{
    auto params = std::make_shared<ParamMap>();
    params->insert("keyboard", 0);
    params->insert("keyboardLength", 1);
    auto *page = qobject_cast<MacroEditor *>(makeMacroEditorPage(
        "/dev/ttyNone", "tavrik-gallix", *keycat::screenLabelList(KeyCatalogue::Extended, 0), params));
    EXPECT_NE(page, nullptr);
    return page;
}

QJsonObject pirokPort()
{
    const QJsonObject device{{"id", "tavrik-pirok"}, {"version", 41}, {"addressWidth", 3},
                             {"twoBank", QJsonObject{{"model", "pirok"}, {"hole", 1}}}};
    return QJsonObject{{"name", kPort}, {"product", "Arduino Leonardo"}, {"device", device}};
}

// The Pirok's settings screen on a page stack, its first read ended.
Shown pirokScreen()
{
    EXPECT_TRUE(shellrig::load(QJsonArray{pirokPort()})) << shellrig::sim().lastError().toStdString();
    auto *view = new PirokView("tavrik-pirok", "std", kPort);
    auto stack = std::make_shared<PageStack>();
    stack->resize(1400, 1000);
    stack->setRoot(view);
    stack->show();
    EXPECT_TRUE(shellrig::waitFor([&] { return shellrig::sim().writes(kPort).contains("read100;"); }));
    EXPECT_TRUE(shellrig::waitFor([&] { return !view->state().isReading(); }));
    return Shown{stack, view};
}

} // namespace

TEST_F(AccessibleNames, EveryFocusableControlIsNamedInBothLanguages)
{
    using Set = std::function<void(QWidget *)>;
    struct Case {
        std::string page;
        std::function<Shown()> open;
        // Further forms of the same page, each checked in turn.
        std::vector<std::pair<std::string, Set>> forms = {{"", [](QWidget *) {}}};
        // Icon buttons the page holds, in English.
        QSet<QString> icons = {};
        // The drop-downs' labels of the first form, in English and in Japanese.
        QStringList labelsEn = {}, labelsJa = {};
    };
    auto pirokMode = [](int mode) {
        return [mode](QWidget *page) {
            auto *view = static_cast<PirokView *>(page);
            view->state().params()->insert("mode", mode);
            view->render();
        };
    };
    const Case cases[] = {
        {"main window",
         [] {
             load(shellrig::port("/dev/cu.gallix", shellrig::device("tavrik-gallix", 3, 0)));
             auto window = std::make_shared<AppWindow>();
             window->resize(1200, 720);
             window->show();
             ExampleApp *app = window->home();
             EXPECT_TRUE(waitFor([&] {
                 const auto &cards = app->state()->cards();
                 return !app->state()->scanRunning() && cards.size() == 1 && cards[0]->identified();
             }));
             return Shown{window, app};
         },
         {{"", [](QWidget *) {}}},
         {"Reload"},
         {"Language/言語", "Display Mode"},
         {"Language/言語", "Display Mode"}},
        {"Gallix settings screen, Work",
         [] {
             std::shared_ptr<screenrig::Rig> rig = screenrig::open("gallix", "std", 1);
             return Shown{rig, rig ? rig->stack->top() : nullptr};
         }},
        {"Gallix settings screen, Game",
         [] {
             std::shared_ptr<screenrig::Rig> rig = screenrig::open("gallix", "std", 0);
             return Shown{rig, rig ? rig->stack->top() : nullptr};
         },
         {{"", [](QWidget *) {}}},
         {},
         {"Channel", "Mode", "Keyboard Layout", "Fwd2 Sensitivity", "Fwd Sensitivity", "Left Sensitivity",
          "Bwd Sensitivity", "Right Sensitivity"},
         {"チャンネル", "モード", "キーボードレイアウト", "Fwd2 感度", "Fwd 感度", "Left 感度", "Bwd 感度",
          "Right 感度"}},
        {"channel table page",
         [] {
             fake->running = QStringList{"Finder", "Mail", "Safari"};
             auto *page = new ChannelList(kPort, "tavrik-gallix");
             Shown shown = pushed(page);
             EXPECT_TRUE(waitFor([&] { return !page->state()->isLoading() && page->runningList()->count() == 3; }));
             page->state()->addToListB("Mail");
             page->state()->addToListB("Safari");
             return shown;
         },
         {{"", [](QWidget *) {}}},
         {"Reload", "Delete"},
         {"Default", "Mail", "Safari"},
         {"Default", "Mail", "Safari"}},
        {"licences page", [] { return pushed(new LicencePage); }},
        {"key selection page",
         [] {
             auto params = std::make_shared<ParamMap>();
             params->insert("keyboard", 0);
             params->insert("keyboardLength", 1);
             return pushed(new KeySelection(QString(), params, "tavrik-gallix", 0,
                                            *keycat::screenLabelList(KeyCatalogue::Extended, 0)));
         },
         {{"", [](QWidget *) {}}},
         {"Back"}},
        {"macro editor",
         [] {
             MacroEditor *page = gallixMacroEditor();
             if (!page)
                 return Shown{};
             Shown shown = pushed(page);
             EXPECT_TRUE(waitFor([&] { return !page->state().macroFolder().isEmpty(); }));
             return shown;
         },
         {{"", [](QWidget *) {}}},
         {"Back"}},
        {"Gallix settings screen, Pad",
         [] {
             std::shared_ptr<screenrig::Rig> rig = screenrig::open("gallix", "std", 3);
             return Shown{rig, rig ? rig->stack->top() : nullptr};
         }},
        {"Pirok settings screen",
         [] {
             return pirokScreen();
         },
         {{"Game", pirokMode(0)}, {"Mouse", pirokMode(2)}, {"Pad", pirokMode(3)}}},
        {"mouse page",
         [] { return pushed(rovaneMousePage()); },
         {{"", [](QWidget *) {}}},
         {"Back", "Decrease", "Increase"}},
        {"stick page",
         [] {
             load(devicePort("tavrik-gallix", QJsonObject{{"stick", QJsonObject{{"x", 512}, {"y", 512}}}}));
             auto *page = new StickAdjust(kPort, "tavrik-gallix", std::make_shared<ParamMap>());
             Shown shown = pushed(page);
             EXPECT_TRUE(waitFor([&] { return !page->rangeStatus()->text().isEmpty(); }));
             return shown;
         },
         {{"", [](QWidget *) {}}},
         {"Back"}},
    };
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    for (const Case &c : cases) {
        LocaleSettings::setLocale(AppLocale::en);
        const Shown shown = c.open();
        ASSERT_NE(shown.page, nullptr) << c.page;
        bool first = true;
        for (const auto &[form, set] : c.forms) {
            const std::string where = c.page + (form.empty() ? "" : ", " + form);
            LocaleSettings::setLocale(AppLocale::en);
            set(shown.page);
            QSet<QString> english;
            const QStringList labelsEn = checkNames(shown.page, where + " (en)", english, false);
            for (const QString &icon : c.icons)
                EXPECT_TRUE(english.contains(icon)) << where << ": no icon button named " << icon.toStdString();
            // The page rebuilds itself in the other language.
            LocaleSettings::setLocale(AppLocale::ja);
            const QStringList labelsJa = checkNames(shown.page, where + " (ja)", english, true);
            if (first && !c.labelsEn.isEmpty()) {
                EXPECT_EQ(sorted(labelsEn), sorted(c.labelsEn)) << where;
                EXPECT_EQ(sorted(labelsJa), sorted(c.labelsJa)) << where;
            }
            first = false;
        }
        LocaleSettings::setLocale(AppLocale::en);
    }
}

// The busy overlay takes the keyboard: while it shows, it is a named busy
// indicator in the tree; hidden, it is neither shown nor busy.
TEST_F(AccessibleNames, TheBusyOverlayIsABusyIndicatorWhileItShows)
{
    QWidget host;
    host.resize(400, 300);
    auto *overlay = new OverlayLoading(&host);
    host.show();
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(&host);
    ASSERT_NE(tree, nullptr);
    auto indicator = [&]() -> QAccessibleInterface * {
        for (int i = 0; i < tree->childCount(); ++i)
            if (QAccessibleInterface *c = tree->child(i); c && c->object() == overlay)
                return c;
        return nullptr;
    };
    const struct {
        const char *what;
        std::function<void()> set;
        bool shown;
        QString name, value;
    } cases[] = {
        {"turning", [&] { overlay->setState(true); }, true, "Processing...", ""},
        {"at 43 %", [&] { overlay->setState(true, 43.0, std::nullopt, QStringLiteral("Writing")); }, true, "Writing",
         "43%"},
        {"hidden", [&] { overlay->setState(false); }, false, "", ""},
    };
    for (const auto &c : cases) {
        c.set();
        QAccessibleInterface *a = indicator();
        ASSERT_NE(a, nullptr) << c.what;
        EXPECT_EQ(a->role(), QAccessible::ProgressBar) << c.what;
        EXPECT_EQ(a->state().busy, c.shown) << c.what;
        EXPECT_EQ(a->state().invisible, !c.shown) << c.what;
        if (c.shown) {
            EXPECT_EQ(a->text(QAccessible::Name), c.name) << c.what;
            EXPECT_EQ(a->text(QAccessible::Value), c.value) << c.what;
            EXPECT_FALSE(a->text(QAccessible::Description).isEmpty()) << c.what;
        }
    }
    LocaleSettings::setLocale(AppLocale::ja);
    overlay->setState(true);
    EXPECT_EQ(indicator()->text(QAccessible::Description), QStringLiteral("処理中"));
}

// The "Save as" field is named by its prompt, in the language it is shown in.
TEST_F(AccessibleNames, TheSaveAsFieldIsNamedByItsPrompt)
{
    for (AppLocale locale : {AppLocale::en, AppLocale::ja}) {
        LocaleSettings::setLocale(locale);
        const QString prompt = currentStrings().main2().inputFileName();
        TextEditingDialog dialog(QStringLiteral("preset"), prompt);
        dialog.show();
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(dialog.field());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name), prompt);
        EXPECT_EQ(labelOf(field), prompt);
    }
}

namespace {

// What a screen reader hears as a slider's value: its text, and the number
// its value interface tells.
struct Heard {
    QString text;
    double value = -1;
};

Heard heard(QSlider *slider)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(slider);
    if (!a || !a->valueInterface())
        return {};
    return {a->text(QAccessible::Value), a->valueInterface()->currentValue().toDouble()};
}

// The number at the start of a shown text ("300.0 ms": 300).
double leadingNumber(const QString &shown) { return shown.section(QLatin1Char(' '), 0, 0).toDouble(); }

} // namespace

// Each slider tells the value shown beside it, in the units shown, not the
// place of its thumb.
TEST_F(AccessibleNames, EachSliderTellsTheValueItShows)
{
    struct Shown {
        std::string what;
        QSlider *slider;
        TN *text;
    };
    struct Case {
        std::string page;
        // Opens the page (held by keep) and lists its sliders.
        std::function<std::vector<Shown>(std::shared_ptr<QWidget> &keep)> open;
        // Texts that must be among those shown, so the case covers what it names.
        QStringList among;
    };
    const Case cases[] = {
        {"Sundra2 mouse page",
         [](std::shared_ptr<QWidget> &keep) {
             load(devicePort("tavrik-sundra2"));
             auto params = std::make_shared<ParamMap>(DeviceRegistry::get("tavrik-sundra2")->defaultParams);
             // Every slider a little way along: its position and its value differ.
             auto probe = std::make_unique<MouseCursorSetting>(kPort, params, "tavrik-sundra2");
             for (SliderDebounce *s : probe->findChildren<SliderDebounce *>())
                 params->insert(s->objectName(), std::min(19, int(s->max())));
             probe.reset();
             auto page = std::make_shared<MouseCursorSetting>(kPort, params, "tavrik-sundra2");
             keep = page;
             std::vector<Shown> out;
             for (SliderDebounce *s : page->findChildren<SliderDebounce *>())
                 out.push_back({s->objectName().toStdString(), s->slider(), page->valueText(s->objectName())});
             return out;
         },
         {"20"}},
        {"Other Setting page",
         [](std::shared_ptr<QWidget> &keep) {
             // Read before the device has answered: the page shows the values it was given.
             load(devicePort("tavrik-gallix", goodSettingCells()));
             auto params = std::make_shared<ParamMap>();
             for (const auto &[name, v] : {std::pair{"debounceTime", 20}, std::pair{"releaseWait", 50},
                                           std::pair{"tapHoldThreshold", 30}, std::pair{"doubleTapThreshold", 25}})
                 params->insert(name, v);
             auto page = std::make_shared<Preference>(kPort, params, "tavrik-gallix");
             keep = page;
             std::vector<Shown> out;
             for (const char *name : {"debounceTime", "releaseWait", "tapHoldThreshold", "doubleTapThreshold"})
                 if (SliderDebounce *s = page->slider(name))
                     out.push_back({name, s->slider(), page->valueText(name)});
             return out;
         },
         {"300.0 ms", "50 ms"}},
        {"LED colour rows",
         [](std::shared_ptr<QWidget> &keep) {
             auto holder = std::make_shared<QWidget>();
             keep = holder;
             auto *column = new QVBoxLayout(holder.get());
             std::vector<Shown> out;
             // A stored value past the thumb's end is shown as it is.
             for (const auto &[component, stored] :
                  {std::pair{"ledR", 255}, std::pair{"ledG", 64}, std::pair{"ledB", 127}}) {
                 auto *row = new LedSliderRow(component, 127, holder.get());
                 column->addWidget(row);
                 row->setStored(stored);
                 out.push_back({component, row->slider(), row->valueText()});
             }
             return out;
         },
         {"255", "64"}},
    };
    for (const Case &c : cases) {
        std::shared_ptr<QWidget> keep;
        const std::vector<Shown> sliders = c.open(keep);
        ASSERT_FALSE(sliders.empty()) << c.page;
        QStringList shownTexts;
        for (const Shown &s : sliders) {
            ASSERT_NE(s.text, nullptr) << c.page << ": " << s.what;
            const std::string where = c.page + ": " + s.what + " shows \"" + s.text->text().toStdString() + "\"";
            shownTexts << s.text->text();
            const Heard h = heard(s.slider);
            EXPECT_EQ(h.text, s.text->text()) << where;
            EXPECT_EQ(h.value, leadingNumber(s.text->text())) << where;
        }
        for (const QString &t : c.among)
            EXPECT_TRUE(shownTexts.contains(t)) << c.page << ": none shows " << t.toStdString();
        if (auto *page = qobject_cast<Preference *>(keep.get())) {
            // The page's own reads end before the next case.
            EXPECT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
        }
    }
}

namespace {

// What a reader is told of a slider's ends.
std::pair<double, double> toldEnds(QSlider *slider)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(slider);
    if (!a || !a->valueInterface())
        return {-1, -1};
    return {a->valueInterface()->minimumValue().toDouble(), a->valueInterface()->maximumValue().toDouble()};
}

} // namespace

// A stored value past a slider's end is shown as it is: the reader hears
// that value, not the clamped place of the thumb, while the ends it is told
// stay those of the track.
TEST_F(AccessibleNames, ASliderTellsAStoredValuePastItsEndAsShown)
{
    struct Slider {
        std::string what;
        QSlider *slider;
        TN *text;
    };
    struct Case {
        std::string page;
        // Opens the page (held by keep) with every slider's value stored as v.
        std::function<std::vector<Slider>(std::shared_ptr<QWidget> &keep, int v)> open;
        int past;         // a stored value past every slider's end
        double trackEnd;  // the upper end told of every slider, or -1 to take the in-range one
    };
    auto mousePage = [](const char *device) {
        return [device](std::shared_ptr<QWidget> &keep, int v) {
            load(devicePort(device));
            auto params = std::make_shared<ParamMap>(DeviceRegistry::get(device)->defaultParams);
            auto probe = std::make_unique<MouseCursorSetting>(kPort, params, device);
            for (SliderDebounce *s : probe->findChildren<SliderDebounce *>())
                params->insert(s->objectName(), v);
            probe.reset();
            auto page = std::make_shared<MouseCursorSetting>(kPort, params, device);
            keep = page;
            std::vector<Slider> out;
            for (SliderDebounce *s : page->findChildren<SliderDebounce *>())
                out.push_back({s->objectName().toStdString(), s->slider(), page->valueText(s->objectName())});
            return out;
        };
    };
    const Case cases[] = {
        {"Sundra2 mouse page", mousePage("tavrik-sundra2"), 255, -1},
        {"Gallix mouse page", mousePage("tavrik-gallix"), 255, -1},
        {"LED colour rows",
         [](std::shared_ptr<QWidget> &keep, int v) {
             auto holder = std::make_shared<QWidget>();
             keep = holder;
             auto *column = new QVBoxLayout(holder.get());
             std::vector<Slider> out;
             for (const char *component : {"ledR", "ledG", "ledB"}) {
                 auto *row = new LedSliderRow(component, 127, holder.get());
                 column->addWidget(row);
                 row->setStored(v);
                 out.push_back({component, row->slider(), row->valueText()});
             }
             return out;
         },
         255, 127},
    };
    for (const Case &c : cases) {
        // The ends told while every value lies within them.
        std::map<std::string, std::pair<double, double>> ends;
        {
            std::shared_ptr<QWidget> keep;
            for (const Slider &s : c.open(keep, 0))
                ends[s.what] = toldEnds(s.slider);
        }
        std::shared_ptr<QWidget> keep;
        const std::vector<Slider> sliders = c.open(keep, c.past);
        ASSERT_FALSE(sliders.empty()) << c.page;
        for (const Slider &s : sliders) {
            ASSERT_NE(s.text, nullptr) << c.page << ": " << s.what;
            const std::string where = c.page + ": " + s.what + " shows \"" + s.text->text().toStdString() + "\"";
            // The thumb stands at its end, and the text beyond it.
            ASSERT_EQ(s.slider->value(), s.slider->maximum()) << where;
            const Heard h = heard(s.slider);
            EXPECT_EQ(h.text, s.text->text()) << where;
            EXPECT_EQ(h.value, leadingNumber(s.text->text())) << where;
            const auto told = toldEnds(s.slider);
            EXPECT_EQ(told, ends[s.what]) << where;
            EXPECT_LT(told.second, h.value) << where;
            if (c.trackEnd >= 0) {
                EXPECT_EQ(told.second, c.trackEnd) << where;
            }
        }
    }
}

namespace {

// The object's interface, found from the top down as a reader walks the tree.
QAccessibleInterface *foundInTree(QAccessibleInterface *from, QObject *object)
{
    if (!from)
        return nullptr;
    if (from->object() == object)
        return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QAccessibleInterface *found = foundInTree(from->child(i), object))
            return found;
    return nullptr;
}

} // namespace

// Every page's status line is in the tree as a status bar holding the message
// it shows, and each message reaches a reader as it shows: a new name, and an
// alert for an error.
TEST_F(AccessibleNames, EveryPagesMessageIsHeardAsItShows)
{
    using Show = std::function<void(const QString &)>;
    struct Opened {
        Shown shown;
        StatusLine *line = nullptr;
        Show show;
    };
    struct Message {
        QString text;
        bool error;
    };
    struct Case {
        std::string page;
        std::function<Opened()> open;
        std::vector<Message> messages;
    };
    const Case cases[] = {
        {"Gallix settings screen",
         [] {
             std::shared_ptr<screenrig::Rig> rig = screenrig::open("gallix", "std", 0);
             if (!rig || !rig->waitLoaded())
                 return Opened{};
             return Opened{{rig, rig->stack->top()}, rig->page()->statusLine(),
                           [core = rig->core()](const QString &m) { core->textUpdate(m); }};
         },
         {{"Preset file loaded.", false}, {"Error:Select target file.", true}}},
        {"Pirok settings screen",
         [] {
             const Shown shown = pirokScreen();
             auto *view = static_cast<PirokView *>(shown.page);
             return Opened{shown, view->statusLine(), [view](const QString &m) { view->state().textUpdate(m); }};
         },
         {{textOf("main2.presetLoaded"), false}, {textOf("main2.readError"), true}}},
        {"macro editor",
         [] {
             MacroEditor *page = gallixMacroEditor();
             if (!page)
                 return Opened{};
             const Shown shown = pushed(page);
             return Opened{shown, page->statusLine(), [page](const QString &m) { page->state().textUpdate(m, 5); }};
         },
         {{"Macro has been written.", false}, {textOf("macro.errFile"), true}}},
        {"firmware update page",
         [] {
             load(devicePort("tavrik-gallix"));
             auto *page = qobject_cast<FirmUpdate *>(makeFirmUpdatePage(kPort, "tavrik-gallix"));
             if (!page)
                 return Opened{};
             const Shown shown = pushed(page);
             return Opened{shown, page->statusLine(), [page](const QString &m) { page->state()->textUpdate(m, 10); }};
         },
         {{"No boot drive found.", true}, {textOf("firm.completeUpdate"), false}}},
        {"mouse page",
         [] {
             MouseCursorSetting *page = rovaneMousePage();
             const Shown shown = pushed(page);
             return Opened{shown, page->statusLine(), [page](const QString &m) { page->state()->textUpdate(m); }};
         },
         {{textOf("main2.writeError"), true}}},
    };
    for (const Case &c : cases) {
        const Opened opened = c.open();
        ASSERT_NE(opened.line, nullptr) << c.page;
        settle();
        for (const Message &m : c.messages) {
            const std::string where = c.page + ": \"" + m.text.toStdString() + "\"";
            QList<QAccessible::Event> told;
            const QMetaObject::Connection watch =
                QObject::connect(opened.line, &StatusLine::told, [&](QAccessible::Event e) { told << e; });
            opened.show(m.text);
            ASSERT_TRUE(waitFor([&] { return opened.line->text() == m.text; })) << where;
            ASSERT_TRUE(opened.line->isVisible()) << where;
            QAccessibleInterface *a =
                foundInTree(QAccessible::queryAccessibleInterface(opened.line->window()), opened.line);
            ASSERT_NE(a, nullptr) << where << " is not in the tree";
            EXPECT_EQ(a->role(), m.error ? QAccessible::AlertMessage : QAccessible::StatusBar) << where;
            EXPECT_EQ(a->text(QAccessible::Name), QString(m.text).replace('\n', ' ')) << where;
            QObject::disconnect(watch);
            EXPECT_TRUE(told.contains(QAccessible::NameChanged)) << where << " not told";
            EXPECT_EQ(told.contains(QAccessible::Alert), m.error) << where;
        }
        // The line empties when its time is up, and is a status bar again.
        opened.show(QString());
        ASSERT_TRUE(waitFor([&] { return opened.line->text().isEmpty(); })) << c.page;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(opened.line)->role(), QAccessible::StatusBar) << c.page;
        if (auto *page = qobject_cast<MacroEditor *>(opened.shown.page)) {
            EXPECT_TRUE(waitFor([&] { return !page->state().isLoading(); }));
        }
    }
}

// Which texts are errors: the catalogue's error texts in both languages and
// the texts marked as errors; nothing else.
TEST_F(AccessibleNames, AStatusLineTellsErrorsFromOtherMessages)
{
    const struct {
        QString text;
        bool error;
    } cases[] = {
        {"Error:Select target file.", true},
        {"Error:\nThe preset file is not for this device.", true},
        {QStringLiteral("エラー:ファイルを選択してください。"), true},
        {"Fail to write, Please retry.", true},
        {QStringLiteral("読み込みに失敗しました。再度読み込んでください。"), true},
        {"Angle Range Error.", true},
        {"Preset file loaded.", false},
        {"Macro has been written.", false},
        {"Done.", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatusLine::isErrorText(c.text), c.error) << c.text.toStdString();
}

// A dialog is heard as a dialog named by its question or title (a notice as
// an alert), and the button that takes the focus is described by it.
TEST_F(AccessibleNames, ADialogIsNamedByItsQuestionAndDescribesItsButtons)
{
    struct Case {
        std::string what;
        std::function<QWidget *()> make;
        QString name;
        QAccessible::Role role;
    };
    for (AppLocale locale : {AppLocale::en, AppLocale::ja}) {
        LocaleSettings::setLocale(locale);
        const QString question = currentStrings().dialogDelete();
        const QString prompt = currentStrings().main2().inputFileName();
        const Case cases[] = {
            {"delete confirmation", [&] { return new GeneralDialog(question); }, question, QAccessible::Dialog},
            {"Save as", [&] { return new TextEditingDialog(QStringLiteral("preset"), prompt); }, prompt,
             QAccessible::Dialog},
            {"notice", [] { return new MessageDialog(QStringLiteral("Log Exported"), QStringLiteral("/tmp/log.txt")); },
             QStringLiteral("Log Exported"), QAccessible::AlertMessage},
        };
        for (const Case &c : cases) {
            const std::string where = c.what + (locale == AppLocale::ja ? " (ja)" : " (en)");
            QWidget window;
            window.resize(800, 600);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << where;
            QWidget *panel = c.make();
            bool closed = false;
            auto run = [](QWidget *context, QWidget *panel, bool *closed) -> QCoro::Task<> {
                co_await ModalBarrier::show(context, panel);
                *closed = true;
            };
            QCoro::Task<> task = run(&window, panel, &closed);
            settle();
            QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(panel);
            ASSERT_NE(dialog, nullptr) << where;
            EXPECT_EQ(dialog->role(), c.role) << where;
            EXPECT_EQ(dialog->text(QAccessible::Name), QString(c.name).replace('\n', ' ')) << where;
            // What a reader hears on the dialog's first button.
            auto *ok = panel->findChild<QPushButton *>();
            ASSERT_NE(ok, nullptr) << where;
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(ok);
            EXPECT_EQ(button->text(QAccessible::Name), "OK") << where;
            EXPECT_EQ(button->text(QAccessible::Description), QString(c.name).replace('\n', ' ')) << where;
            QAccessibleInterface *up = button->parent();
            while (up && up->object() != panel)
                up = up->parent();
            EXPECT_NE(up, nullptr) << where << ": the button is not within the dialog";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return closed; })) << where;
        }
    }
    LocaleSettings::setLocale(AppLocale::en);
}

namespace {

// The main window with a card for each of the devices, all identified.
std::shared_ptr<AppWindow> cardsWindow(const QJsonArray &ports)
{
    if (!shellrig::load(ports))
        return nullptr;
    auto window = std::make_shared<AppWindow>();
    window->resize(1200, 720);
    window->show();
    ExampleApp *app = window->home();
    const bool identified = shellrig::waitFor([&] {
        const auto &cards = app->state()->cards();
        return !app->state()->scanRunning() && cards.size() == ports.size()
               && std::all_of(cards.begin(), cards.end(), [](const auto &c) { return c->identified(); });
    }, 30000);
    settle();
    return identified ? window : nullptr;
}

// The nearest ancestor a reader names, and its name.
QString namedAncestor(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(p); a && !a->text(QAccessible::Name).isEmpty())
            return a->text(QAccessible::Name);
    return {};
}

} // namespace

// Every card has buttons of the same names: each is told apart by its card's
// heading and port, in its description and in the card around it.
TEST_F(AccessibleNames, EachCardsButtonsCarryTheirDevice)
{
    const QJsonArray ports{shellrig::port("/dev/cu.gallix", shellrig::device("tavrik-gallix", 3, 0)),
                           shellrig::port("/dev/cu.rovane", shellrig::device("tavrik-rovane", 3, 0)),
                           shellrig::port("/dev/cu.sundra2", shellrig::device("tavrik-sundra2", 3, 0))};
    for (AppLocale locale : {AppLocale::en, AppLocale::ja}) {
        LocaleSettings::setLocale(locale);
        const std::shared_ptr<AppWindow> window = cardsWindow(ports);
        ASSERT_NE(window, nullptr);
        settle();
        // The window is heard as one, and each card as a panel of it, named by its heading.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(window.get())->role(), QAccessible::Window);
        QSet<QString> heardAs;
        int cards = 0;
        for (DeviceCheck *card : window->findChildren<DeviceCheck *>()) {
            if (!card->isVisible())
                continue;
            ++cards;
            const QString heading = card->headingText()->text();
            const QString port = card->state()->address();
            QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(card);
            EXPECT_EQ(panel->role(), QAccessible::Pane) << port.toStdString();
            EXPECT_TRUE(panel->text(QAccessible::Name).startsWith(heading)) << port.toStdString();
            for (const QString &label : card->buttonLabels()) {
                QPushButton *b = card->button(label);
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
                ASSERT_NE(a, nullptr);
                const std::string where = port.toStdString() + ": " + label.toStdString();
                const QString description = a->text(QAccessible::Description);
                EXPECT_TRUE(description.contains(heading)) << where << " described as " << description.toStdString();
                EXPECT_TRUE(description.contains(port)) << where << " described as " << description.toStdString();
                const QString around = namedAncestor(b);
                EXPECT_TRUE(around.contains(heading) && around.contains(port)) << where << " in " << around.toStdString();
                const QString heard = a->text(QAccessible::Name) + QLatin1Char('|') + description;
                EXPECT_FALSE(heardAs.contains(heard)) << where << " sounds like another card's";
                heardAs.insert(heard);
            }
        }
        EXPECT_EQ(cards, ports.size());
    }
}

// Buttons a reader cannot tell by their names alone are described by what
// stands beside them: the macro editor's numbered write buttons by their
// heading. A key button's name says it all: its description, if any, adds
// to it, while the pointer still gets the whole label as a tooltip.
TEST_F(AccessibleNames, ButtonsAreDescribedByWhatStandsBesideThemNotByTheirNames)
{
    for (AppLocale locale : {AppLocale::en, AppLocale::ja}) {
        LocaleSettings::setLocale(locale);
        const std::string language = locale == AppLocale::en ? "en" : "ja";
        MacroEditor *editor = gallixMacroEditor();
        ASSERT_NE(editor, nullptr);
        const Shown shown = pushed(editor);
        settle();
        const QList<QPushButton *> writes = editor->macroButtons();
        ASSERT_EQ(writes.size(), 60) << language;
        for (QPushButton *b : writes) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
            EXPECT_EQ(a->text(QAccessible::Description), currentStrings().macro().write())
                << language << ": write button " << b->text().toStdString();
        }
        EXPECT_TRUE(waitFor([&] { return !editor->state().macroFolder().isEmpty(); }));

        std::shared_ptr<screenrig::Rig> rig = screenrig::open("gallix", "std", 1);
        ASSERT_NE(rig, nullptr) << language;
        const QList<KeyButton *> keys = rig->stack->top()->findChildren<KeyButton *>();
        ASSERT_FALSE(keys.isEmpty()) << language;
        for (KeyButton *k : keys) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(k);
            const QString name = a->text(QAccessible::Name);
            EXPECT_EQ(name, KeyButton::label(k->keyId(), k->assignment())) << language;
            EXPECT_NE(a->text(QAccessible::Description), name) << language << ": key " << k->keyId().toStdString();
        }
        KeyButton *key = keys.first();
        QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), key->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(key, &hover);
        EXPECT_EQ(QToolTip::text(), KeyButton::label(key->keyId(), key->assignment())) << language;
        QToolTip::hideText();
    }
}

// The modifier rows hold buttons of the same names: each row is named by its
// heading, and the modifiers the assignment holds are checked.
TEST_F(AccessibleNames, TheModifierRowsAreNamedAndTheAppliedModifiersChecked)
{
    struct Case {
        QString assignment;
        QString press;       // a modifier pressed on it, or nothing
        QString checked1, checked2; // the checked modifier of row 1 and row 2 afterwards
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"a", "", "", ""},
        {"L-Ctrl + a", "", "L-Ctrl", ""},
        {"L-Alt + L-Ctrl + a", "", "L-Ctrl", "L-Alt"},
        {"L-Ctrl + a", "KBC0:R-Shift", "R-Shift", ""},
        {"L-Ctrl + a", "KBC1:R-Alt", "L-Ctrl", "R-Alt"},
    };
    for (AppLocale locale : {AppLocale::en, AppLocale::ja}) {
        LocaleSettings::setLocale(locale);
        const QString title = currentStrings().input().combiKey();
        for (const Case &c : cases) {
            const std::string where = (c.assignment + " " + c.press).toStdString();
            auto params = std::make_shared<ParamMap>();
            params->insert("keyboard", 0);
            params->insert("keyboardLength", 1);
            auto *page = new KeySelection(c.assignment, params, "tavrik-gallix", 0,
                                          *keycat::screenLabelList(KeyCatalogue::Extended, 0));
            const Shown shown = pushed(page);
            settle();
            if (!c.press.isEmpty()) {
                auto *b = page->panel()->findChild<QAbstractButton *>(c.press);
                ASSERT_NE(b, nullptr) << where;
                b->click();
                settle();
            }
            const QList<CombinationKeyButton *> modifiers = page->panel()->findChildren<CombinationKeyButton *>();
            ASSERT_EQ(modifiers.size(), 16) << where;
            for (CombinationKeyButton *m : modifiers) {
                const std::string what = where + ", row " + std::to_string(m->row() + 1) + " " + m->label().toStdString();
                EXPECT_EQ(namedAncestor(m), title + QStringLiteral(" %1").arg(m->row() + 1)) << what;
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(m);
                ASSERT_NE(a, nullptr) << what;
                EXPECT_TRUE(a->state().checkable) << what;
                EXPECT_EQ(bool(a->state().checked), m->label() == (m->row() == 0 ? c.checked1 : c.checked2)) << what;
            }
        }
    }
}

// Tab on the channel table page stops only at named controls: no empty
// panel comes before the rows.
TEST_F(AccessibleNames, EveryTabStopOfTheChannelTableIsANamedControl)
{
    fake->running = QStringList{"Finder", "Mail"};
    auto *page = new ChannelList(kPort, "tavrik-gallix");
    const Shown shown = pushed(page);
    ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && page->runningList()->count() == 2; }));
    page->state()->addToListB("Mail");
    settle();
    ASSERT_FALSE(page->rows().isEmpty());
    QWidget *window = page->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    page->reloadButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> stops;
    QWidget *first = QApplication::focusWidget();
    ASSERT_EQ(first, page->reloadButton());
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *w = QApplication::focusWidget();
        if (!w || w == first || !page->isAncestorOf(w))
            break;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        const std::string what = std::string(w->metaObject()->className()) + " \"" + w->objectName().toStdString() + "\"";
        stops << w;
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty()) << what;
        // A panel holds controls; it is none itself.
        EXPECT_FALSE(qobject_cast<QScrollArea *>(w)) << what;
        EXPECT_NE(a->role(), QAccessible::Client) << what;
    }
    // The row's controls are reached.
    EXPECT_TRUE(stops.contains(page->rows().last().remove));
    EXPECT_TRUE(stops.contains(page->rows().last().channel));
}

namespace {

// A focus ring as drawn: its colour (the commonest pixel that focus
// changes), what lies around the control and the control's own colour, each
// the commonest pixel of its part of the picture.
struct Ring {
    QRgb ring = 0, around = 0, control = 0;
    int pixels = 0;
    // The ring's area where its colour stands 3:1 from what was there; a
    // pixel at its smoothed edge counts by the share of the ring it took.
    double area = 0;
};

QRgb commonest(const QHash<QRgb, int> &counts)
{
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

std::optional<Ring> measureRing(QWidget *w, QWidget *other)
{
    QWidget *win = w->window();
    win->show();
    win->activateWindow();
    if (!QTest::qWaitForWindowActive(win))
        return std::nullopt;
    // Taken from the window, so that every background under the control is drawn.
    constexpr int kMargin = 4;
    const QRect box = QRect(w->mapTo(win, QPoint(0, 0)), w->size()).adjusted(-kMargin, -kMargin, kMargin, kMargin);
    auto picture = [&] { return win->grab(box).toImage().convertToFormat(QImage::Format_RGB32); };
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage before = picture();
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (!w->hasFocus())
        return std::nullopt;
    const QImage after = picture();
    // The control in the picture, and within it the part inside the ring's room.
    const QRect control(kMargin, kMargin, w->width(), w->height());
    const QRect inner = control.adjusted(3, 3, -3, -3);
    QHash<QRgb, int> ring, around, face;
    Ring r;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb was = before.pixel(x, y) & 0xFFFFFF, now = after.pixel(x, y) & 0xFFFFFF;
            if (was != now) {
                ++ring[now];
                ++r.pixels;
            }
            if (!control.contains(x, y))
                ++around[was];
            else if (inner.contains(x, y))
                ++face[was];
        }
    r.ring = commonest(ring);
    r.around = commonest(around);
    r.control = commonest(face);
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb was = before.pixel(x, y), now = after.pixel(x, y);
            if ((was & 0xFFFFFF) == (now & 0xFFFFFF) || contrast::ratio(was, r.ring) < 3.0)
                continue;
            const int dr = qRed(r.ring) - qRed(was), dg = qGreen(r.ring) - qGreen(was),
                      db = qBlue(r.ring) - qBlue(was);
            const double share = double((qRed(now) - qRed(was)) * dr + (qGreen(now) - qGreen(was)) * dg
                                        + (qBlue(now) - qBlue(was)) * db)
                                 / (dr * dr + dg * dg + db * db);
            r.area += std::clamp(share, 0.0, 1.0);
        }
    return r;
}

QString rgb(QRgb c) { return QColor(c).name(); }

// The area a ring must cover: a band 2 px wide along the inside of the
// control's rounded edge (its perimeter times 2, less what the corners' curve
// takes), less half a pixel along the corners' arcs, where a smoothed edge
// shares its pixels with what was there.
double perimeterBand(const QSizeF &size, qreal radius)
{
    const double perimeter = 2 * (size.width() + size.height()) - (8 - 2 * M_PI) * radius;
    return 2 * perimeter - 4 * M_PI - M_PI * radius;
}

// Where a ring stands: between the control's face and what is around it,
// on what is around it alone, or on the face alone.
enum class Stands { edge, around, onFace };

// One visible key of each colour among the keys.
template <typename Key>
std::vector<Key *> oneKeyOfEachColour(const QList<Key *> &keys)
{
    std::vector<Key *> out;
    QSet<QRgb> seen;
    for (Key *k : keys)
        if (k->isVisible() && !seen.contains(k->color().rgb())) {
            seen.insert(k->color().rgb());
            out.push_back(k);
        }
    return out;
}

} // namespace

// Every focus ring stands at 3:1 or more against what surrounds the control
// and against the control it rings, in the light and the dark look, as the
// pixels show it.
TEST_F(AccessibleNames, EveryFocusRingStandsOutFromItsSurroundingsAndItsControl)
{
    struct Control {
        std::string what;
        QWidget *w, *other;
        Stands stands = Stands::edge;
        // The control's face within the widget, and the radius of its corners.
        QMargins room = {};
        qreal radius = 4;
    };
    struct Case {
        std::string page;
        std::function<std::vector<Control>(std::shared_ptr<void> &keep)> open;
    };
    std::vector<Case> cases = {
        {"main window",
         [](std::shared_ptr<void> &keep) {
             const int mode = currentDisplayMode;
             std::shared_ptr<AppWindow> window =
                 cardsWindow({shellrig::port("/dev/cu.gallix", shellrig::device("tavrik-gallix", 3, 0))});
             keep = window;
             std::vector<Control> out;
             if (!window)
                 return out;
             // The window starts in the stored mode; the cards follow the one asked for.
             setDisplayMode(mode);
             settle();
             DeviceCheck *card = window->findChild<DeviceCheck *>();
             for (const char *label : {"Setting", "Manual"})
                 out.push_back({label, card->button(label), card->button("Control")});
             ExampleApp *app = window->home();
             QPushButton *web = app->linkButtons().value(0);
             EXPECT_NE(web, nullptr);
             out.push_back({"OSS Licences", app->licencesLink(), web});
             out.push_back({"a link", web, app->licencesLink()});
             out.push_back({"reload", app->findChild<QPushButton *>("refreshButton"), web, Stands::edge, {}, 28});
             return out;
         }},
        {"channel table",
         [](std::shared_ptr<void> &keep) {
             fake->running = QStringList{"Mail"};
             auto *page = new ChannelList(kPort, "tavrik-gallix");
             const Shown shown = pushed(page);
             keep = shown.keep;
             EXPECT_TRUE(waitFor([&] { return !page->state()->isLoading() && page->runningList()->count() == 1; }));
             page->state()->addToListB("Mail");
             settle();
             const ChannelList::Row row = page->rows().last();
             return std::vector<Control>{
                 {"reload", page->reloadButton(), page->runningList(), Stands::edge, {}, 6},
                 {"delete", row.remove, page->runningList(), Stands::edge, {}, 6},
                 {"channel drop-down", row.channel, page->runningList()},
                 {"Enable Auto Channel", page->findChild<QWidget *>("enableAutoChannel"), page->runningList()}};
         }},
        {"mouse page",
         [](std::shared_ptr<void> &keep) {
             MouseCursorSetting *page = rovaneMousePage();
             keep = pushed(page).keep;
             settle();
             QWidget *slider = page->slider("wheelVel")->slider();
             return std::vector<Control>{{"tick box", page->tickBox("invertY"), slider, Stands::edge, {}, 5},
                                         {"ticked box", page->tickBox("swapXY"), slider, Stands::edge, {}, 5},
                                         {"mouse settings of the system", page->findChild<QWidget *>("osSetting"), slider},
                                         {"back", page->findChild<QWidget *>("backButton"), slider, Stands::edge, {}, 24}};
         }},
        {"macro editor",
         [](std::shared_ptr<void> &keep) {
             MacroEditor *page = gallixMacroEditor();
             if (!page)
                 return std::vector<Control>{};
             keep = pushed(page).keep;
             settle();
             QWidget *files = page->findChild<QWidget *>("fileList");
             QWidget *save = page->findChild<QWidget *>("saveButton");
             return std::vector<Control>{{"Save", save, files, Stands::edge, {}, 5}, {"file list", files, save}};
         }},
        {"settings screen",
         [](std::shared_ptr<void> &keep) {
             std::shared_ptr<screenrig::Rig> rig = screenrig::open("gallix", "std", 0);
             keep = rig;
             if (!rig)
                 return std::vector<Control>{};
             return std::vector<Control>{
                 {"device picture", rig->page()->picture(), rig->page()->presets()->list(), Stands::around}};
         }},
        {"key selection page",
         [](std::shared_ptr<void> &keep) {
             auto *page = new KeySelection("a", std::make_shared<ParamMap>(), "tavrik-gallix");
             const Shown shown = pushed(page);
             keep = shown.keep;
             settle();
             QWidget *ok = page->findChild<QWidget *>("okButton");
             return std::vector<Control>{{"tab", page->findChild<QWidget *>("tabButton0"), ok, Stands::edge, {}, 5},
                                         {"Clear", page->findChild<QWidget *>("clearButton"), ok, Stands::edge, {}, 5},
                                         {"Cancel", page->findChild<QWidget *>("cancelButton"), ok, Stands::edge, {}, 5}};
         }},
        {"stick page",
         [](std::shared_ptr<void> &keep) {
             load(devicePort("tavrik-gallix", QJsonObject{{"stick", QJsonObject{{"x", 512}, {"y", 512}}}}));
             auto *page = new StickAdjust(kPort, "tavrik-gallix", std::make_shared<ParamMap>());
             const Shown shown = pushed(page);
             keep = shown.keep;
             EXPECT_TRUE(waitFor([&] { return !page->rangeStatus()->text().isEmpty(); }));
             page->rangeStatus()->setFocusPolicy(Qt::StrongFocus);
             return std::vector<Control>{{"countdown line", page->rangeStatus(), page->calibrationButton()},
                                         // Its green is the same in both looks: in the dark one
                                         // it is too light to stand 3:1 from a white ring, which
                                         // therefore stands on the page beside it.
                                         {"Calibration", page->calibrationButton(), page->rangeStatus(),
                                          Stands::around}};
         }},
    };
    // Every settings screen's keys, one of each colour, with the buttons and
    // drop-downs beside them.
    QSet<QRgb> keyColours;
    auto screenControls = [&keyColours](SettingPage *page, QWidget *keys) {
        std::vector<Control> out;
        QWidget *list = page ? page->presets()->list() : nullptr;
        if (page) {
            out.push_back({"Macro Editor", page->button("macroEditor"), list});
            out.push_back({"channel drop-down", page->channelDropdown(), list});
        }
        for (KeyButton *k : oneKeyOfEachColour(keys->findChildren<KeyButton *>())) {
            keyColours.insert(k->color().rgb());
            out.push_back({"key " + k->keyId().toStdString() + " in " + k->color().name().toStdString(), k,
                           list ? list : keys->findChild<DropdownItem *>(), Stands::onFace,
                           QMargins(KeyButton::margin, KeyButton::margin, KeyButton::margin, KeyButton::margin), 5});
        }
        return out;
    };
    std::vector<std::pair<QString, int>> screens;
    for (const QString &model : screenrig::models())
        screens.push_back({model, 0});
    screens.push_back({"gallix", 3});
    for (const auto &screen : screens)
        cases.push_back({(screen.first + " settings screen, mode " + QString::number(screen.second)).toStdString(),
                         [&, model = screen.first, mode = screen.second](std::shared_ptr<void> &keep) {
                             std::shared_ptr<screenrig::Rig> rig =
                                 screenrig::open(model, screenrig::directions(model).first(), mode);
                             keep = rig;
                             return rig ? screenControls(rig->page(), rig->view) : std::vector<Control>{};
                         }});
    cases.push_back({"Pirok settings screen", [&](std::shared_ptr<void> &keep) {
                         load(pirokPort());
                         auto *view = new PirokView("tavrik-pirok", "std", kPort);
                         auto stack = std::make_shared<PageStack>();
                         keep = stack;
                         stack->resize(1400, 1000);
                         stack->setRoot(view);
                         stack->show();
                         EXPECT_TRUE(waitFor([&] { return sim().writes(kPort).contains("read100;"); }));
                         EXPECT_TRUE(waitFor([&] { return !view->state().isReading(); }));
                         settle();
                         return screenControls(nullptr, view);
                     }});
    // The key selection page's keys, tab by tab.
    QSet<QRgb> pickColours;
    // A layout and its catalogue: without them the keyboard's keys offer nothing.
    auto layout = [] {
        auto params = std::make_shared<ParamMap>();
        params->insert("keyboard", 0);
        params->insert("keyboardLength", 1);
        return params;
    };
    const int tabs = [&] {
        KeySelection probe("a", layout(), "tavrik-gallix");
        int n = 0;
        while (probe.findChild<QWidget *>(QStringLiteral("tabButton%1").arg(n)))
            ++n;
        return n;
    }();
    for (int tab = 0; tab < tabs; ++tab)
        cases.push_back({"key selection page, tab " + std::to_string(tab), [&, tab](std::shared_ptr<void> &keep) {
                             auto *page = new KeySelection("a", layout(), "tavrik-gallix");
                             keep = pushed(page).keep;
                             settle();
                             QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("tabButton%1").arg(tab)),
                                               Qt::LeftButton);
                             settle();
                             QWidget *ok = page->findChild<QWidget *>("okButton");
                             std::vector<Control> out;
                             for (KeyButtonBase *k : oneKeyOfEachColour(page->findChildren<KeyButtonBase *>())) {
                                 pickColours.insert(k->color().rgb());
                                 out.push_back({"key " + k->objectName().toStdString() + " in "
                                                    + k->color().name().toStdString(),
                                                k, ok, Stands::onFace,
                                                QMargins(keybutton::outerMargin, 0, 0, keybutton::outerMargin), 5});
                             }
                             return out;
                         }});
    for (const auto &[look, mode] : {std::pair{"light", 0}, std::pair{"dark", 1}}) {
        for (const Case &c : cases) {
            setDisplayMode(mode);
            std::shared_ptr<void> keep;
            const std::vector<Control> controls = c.open(keep);
            ASSERT_FALSE(controls.empty()) << look << ", " << c.page;
            // A page stands on the page background, which the main window paints.
            if (QWidget *win = controls.front().w ? controls.front().w->window() : nullptr;
                win && !qobject_cast<AppWindow *>(win)) {
                QPalette palette = win->palette();
                palette.setColor(QPalette::Window, AppTheme::pageBackgroundColor());
                win->setPalette(palette);
                win->setAutoFillBackground(true);
            }
            for (const Control &control : controls) {
                const std::string where = std::string(look) + ", " + c.page + ": " + control.what;
                ASSERT_NE(control.w, nullptr) << where;
                const std::optional<Ring> r = measureRing(control.w, control.other);
                ASSERT_TRUE(r) << where << " takes no focus";
                const std::string colours =
                    " (ring " + rgb(r->ring).toStdString() + ", around " + rgb(r->around).toStdString() + ", control "
                    + rgb(r->control).toStdString() + ")";
                EXPECT_GT(r->pixels, 20) << where << " shows no ring";
                const QSizeF face = control.w->rect().marginsRemoved(control.room).size();
                EXPECT_GE(r->area, perimeterBand(face, control.radius))
                    << where << ": too few pixels change by 3:1" << colours;
                if (control.stands != Stands::onFace) {
                    EXPECT_GE(contrast::ratio(r->ring, r->around), 3.0) << where << colours;
                }
                if (control.stands != Stands::around) {
                    EXPECT_GE(contrast::ratio(r->ring, r->control), 3.0) << where << colours;
                }
            }
        }
    }
    setDisplayMode(0);
    // The table holds every colour a key comes in.
    for (const QColor &c : {keycolor::indigo(), keycolor::green(), keycolor::orange(), keycolor::purple(),
                            keycolor::blueGrey(), keycolor::lightBlue(), keycolor::brown(), keycolor::pink()})
        EXPECT_TRUE(keyColours.contains(c.rgb())) << "no settings key in " << c.name().toStdString();
    for (const QColor &c : {keybutton::keyboardColor(), keybutton::numPadColor(), keybutton::mouseColor(),
                            keybutton::mediaColor(), keybutton::deviceColor(), keybutton::padColor(),
                            keybutton::macroColor(), keybutton::combinationColor()})
        EXPECT_TRUE(pickColours.contains(c.rgb())) << "no key selection key in " << c.name().toStdString();
}

// A page that loads from a slow device shows the busy overlay in the tree,
// busy, for as long as the device has not answered.
TEST_F(AccessibleNames, TheBusyOverlayIsInTheTreeWhileASlowDeviceLoadsThePage)
{
    load(devicePort("tavrik-gallix", goodSettingCells()));
    // The first query waits for an answer that the test gives itself.
    ASSERT_TRUE(sim().addScript(kPort, QJsonObject{{"command", "valCheck5;"}, {"reply", QJsonValue::Null}}));
    auto params = std::make_shared<ParamMap>();
    auto *page = new Preference(kPort, params, "tavrik-gallix");
    OverlayLoading *overlay = page->overlay();
    bool shown = false;
    struct ShowWatch : QObject {
        bool *shown;
        explicit ShowWatch(bool *s) : shown(s) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Show)
                *shown = true;
            return false;
        }
    } watch(&shown);
    overlay->installEventFilter(&watch);
    const Shown holder = pushed(page);
    ASSERT_TRUE(waitFor([&] { return shown && sim().writes(kPort).contains("valCheck5;"); }));
    ASSERT_TRUE(page->state()->isLoading());

    // Found from the window down, as a reader walks the tree.
    std::function<QAccessibleInterface *(QAccessibleInterface *)> find = [&](QAccessibleInterface *a) {
        if (!a)
            return static_cast<QAccessibleInterface *>(nullptr);
        if (a->object() == overlay)
            return a;
        for (int i = 0; i < a->childCount(); ++i)
            if (QAccessibleInterface *f = find(a->child(i)))
                return f;
        return static_cast<QAccessibleInterface *>(nullptr);
    };
    QAccessibleInterface *indicator = find(QAccessible::queryAccessibleInterface(page->window()));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->role(), QAccessible::ProgressBar);
    EXPECT_TRUE(indicator->state().busy);
    EXPECT_FALSE(indicator->state().invisible);
    EXPECT_FALSE(indicator->text(QAccessible::Name).isEmpty());
    overlay->removeEventFilter(&watch);
    // The device still owes its answer: the page is waiting for it.
    EXPECT_TRUE(page->state()->isLoading());
    ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
    EXPECT_FALSE(overlay->isLoading());
}
