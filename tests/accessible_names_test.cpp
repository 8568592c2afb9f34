// What a screen reader hears on the real pages, in both languages: every
// control that takes the keyboard focus has a name, none is an internal key,
// and in Japanese no icon button keeps its English name.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QJsonArray>
#include <QVBoxLayout>
#include <QTest>
#include <functional>

#include "channelList.h"
#include "common/const/key_catalogue.h"
#include "channel_list_state.h"
#include "common/widget/base_frame.h"
#include "common/widget/dialogs.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/tn.h"
#include "device/mouseCursorSetting.h"
#include "device/pirokSetting.h"
#include "device_check_state.h"
#include "example_app.h"
#include "example_app_state.h"
#include "i18n/locale_settings.h"
#include "keySelection.h"
#include "later_pages.h"
#include "macroEditor.h"
#include "macro_editor_state.h"
#include "licence.h"
#include "main_entry.h"
#include "stkAdjust.h"
#include "support/fake_frontmost.h"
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
    return b && b->text().isEmpty();
}

// Checks every focusable control shown in the page. In English the icon
// buttons' names are collected; in Japanese none may be among them.
QStringList checkNames(QWidget *page, const std::string &where, QSet<QString> &englishIconNames, bool japanese)
{
    settle();
    int controls = 0;
    QSet<QString> labels;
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

QJsonObject pirokPort()
{
    const QJsonObject device{{"id", "tavrik-pirok"}, {"version", 41}, {"addressWidth", 3},
                             {"twoBank", QJsonObject{{"model", "pirok"}, {"hole", 1}}}};
    return QJsonObject{{"name", kPort}, {"product", "Arduino Leonardo"}, {"device", device}};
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
             auto params = std::make_shared<ParamMap>();
             params->insert("keyboard", 0);
             params->insert("keyboardLength", 1);
             auto *page = qobject_cast<MacroEditor *>(makeMacroEditorPage(
                 "/dev/ttyNone", "tavrik-gallix", *keycat::screenLabelList(KeyCatalogue::Extended, 0), params));
             EXPECT_NE(page, nullptr);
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
             load(pirokPort());
             auto *view = new PirokView("tavrik-pirok", "std", kPort);
             auto stack = std::make_shared<PageStack>();
             stack->resize(1400, 1000);
             stack->setRoot(view);
             stack->show();
             EXPECT_TRUE(waitFor([&] { return sim().writes(kPort).contains("read100;"); }));
             EXPECT_TRUE(waitFor([&] { return !view->state().isReading(); }));
             return Shown{stack, view};
         },
         {{"Game", pirokMode(0)}, {"Mouse", pirokMode(2)}, {"Pad", pirokMode(3)}}},
        {"mouse page",
         [] {
             load(devicePort("tavrik-rovane"));
             auto params = std::make_shared<ParamMap>();
             for (const char *name : {"channel", "ballVel", "wheelVel", "tiltVel", "invertX", "swapXY"})
                 params->insert(name, 1);
             return pushed(new MouseCursorSetting(kPort, params, "tavrik-rovane"));
         },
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
