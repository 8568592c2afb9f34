// The main window: its start-up steps, the preferences, the version notice,
// the busy overlay, the refresh button, the logo and the side panel's links.
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/async.h"
#include "common/theme.h"
#include "common/widget/dropdown_item.h"
#include <QAbstractItemView>
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "device_check.h"
#include "device_check_state.h"
#include "example_app.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"
#include "licence.h"
#include "main_entry.h"
#include "pointerEdit.h"
#include "support/capture.h"
#include "support/shell_rig.h"
#include "support/test_env.h"
#include "support/web_server.h"

using namespace shellrig;

namespace {

// Writes an int to the default QSettings and syncs it at once, so a window built right after this
// reads the value back from storage.
void store(const QString &key, int value)
{
    QSettings s;
    s.setValue(key, value);
    s.sync();
}

// Returns nullopt when the key was never written, so a test can tell "not stored" apart from a
// stored 0.
std::optional<int> stored(const QString &key)
{
    const QVariant v = QSettings().value(key);
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

class MainWindow : public ::testing::Test {
protected:
    // Each test starts from the same global state whatever ran before: the simulator must have
    // loaded, delays run at 0.05 of their length, English locale, display mode 0 and deepSeekMode
    // 0.
    void SetUp() override
    {
        ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
        tavrik::setDelayScale(0.05);
        LocaleSettings::setLocale(AppLocale::en);
        setDisplayMode(0);
        deepSeekMode = 0;
    }

    // The window after its start-up steps have run.
    void open(const QJsonArray &ports = {})
    {
        // The ports go into the simulator before the window is built, so the first scan sees them.
        // The helper then waits until that scan is no longer running and spins the event loop a
        // little more so queued updates land.
        ASSERT_TRUE(load(ports));
        window = std::make_unique<AppWindow>();
        // 1200 by 720 is the same size that setupWindow makes the minimum size in the StartUp
        // tests.
        window->resize(1200, 720);
        window->show();
        app = window->home();
        ASSERT_TRUE(waitFor([&] { return !state()->scanRunning(); }));
        testenv::spin(50);
    }

    ExampleAppState *state() const { return app->state(); }
    // std::all_of is true on an empty range, so this also holds while there are no cards at all.
    bool allIdentified() const
    {
        const auto &cards = state()->cards();
        return std::all_of(cards.begin(), cards.end(), [](const auto &c) { return c->identified(); });
    }
    // Buttons are matched on their "labelKey" property, not their text, because the text changes
    // with the language. Returns nullptr when no button carries that key.
    QPushButton *link(const QString &key) const
    {
        for (QPushButton *b : app->linkButtons())
            if (b->property("labelKey").toString() == key)
                return b;
        return nullptr;
    }

    // Local web server the tests fill with files. The side panel's first two links open addresses
    // under its url.
    testenv::WebServer server;
    std::unique_ptr<AppWindow> window;
    ExampleApp *app = nullptr;
};

// The one port here gets no writes at all, no overlay stays up, and the two no-device lines are
// shown instead of a card.
TEST_F(MainWindow, AFreshStartIsEnglishLightAndProbesNothing)
{
    open({QJsonObject{{"name", "/dev/cu.other"}, {"description", "USB-Serial"}, {"device", device("tavrik-gallix", 1, 0)}}});
    EXPECT_EQ(app->title(), QStringLiteral("Select the device."));
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::en);
    EXPECT_FALSE(isDarkMode());
    EXPECT_EQ(app->languageChooser()->shownText(), QStringLiteral("English"));
    EXPECT_EQ(app->displayModeChooser()->shownText(), QStringLiteral("Light"));
    EXPECT_EQ(deepSeekMode, 0);
    EXPECT_TRUE(sim().writes("/dev/cu.other").isEmpty());
    EXPECT_FALSE(app->overlay()->isLoading());
    EXPECT_EQ(app->noDeviceTexts()[0]->text(), QStringLiteral("No device was found."));
    EXPECT_EQ(app->noDeviceTexts()[1]->text(),
              QStringLiteral("If the device is connected to a USB hub, please try connecting it directly to the USB "
                             "port on your PC."));
    EXPECT_TRUE(app->noDeviceTexts()[0]->isVisible());
    EXPECT_FALSE(app->versionNotice()->isVisible());
    // The title stays empty because only setupWindow, tested further down, sets it.
    EXPECT_EQ(window->windowTitle(), QString());
}

TEST_F(MainWindow, StoredPreferencesAreApplied)
{
    // Each row pairs the stored language and mode values with what the window must show after a
    // fresh start.
    const struct {
        int language, displayMode;
        AppLocale locale;
        const char *languageShown, *modeShown, *title;
        bool dark;
    } cases[] = {
        {1, 1, AppLocale::ja, "日本語", "Dark", "接続するデバイスを選択してください。", true},
        {0, 0, AppLocale::en, "English", "Light", "Select the device.", false},
        // Values the program never stores: any language but 1 is English, any mode but 0 dark.
        {5, 7, AppLocale::en, "English", "Dark", "Select the device.", true},
        {-1, -1, AppLocale::en, "English", "Dark", "Select the device.", true},
    };
    // Both keys are written before each open, and the window is destroyed at the end of the pass
    // so the next row builds a new one.
    for (const auto &c : cases) {
        store("language", c.language);
        store("displayMode", c.displayMode);
        open();
        EXPECT_EQ(LocaleSettings::currentLocale(), c.locale) << c.language;
        EXPECT_EQ(app->languageChooser()->shownText(), QString::fromUtf8(c.languageShown)) << c.language;
        EXPECT_EQ(app->displayModeChooser()->shownText(), QString::fromUtf8(c.modeShown)) << c.displayMode;
        EXPECT_EQ(app->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(isDarkMode(), c.dark) << c.displayMode;
        const QColor side = app->sidePanel()->palette().color(QPalette::Window);
        // The side panel's background colour follows the dark flag of the row.
        EXPECT_EQ(side.rgba(), c.dark ? 0xFF2C2C2Cu : themecolor::blue) << c.displayMode;
        const QList<QFrame *> boxes = app->sidePanel()->findChildren<QFrame *>("chooserBox");
        // The side panel holds two framed chooser boxes, one for the language and one for the
        // display mode, and both take the row's background and text colours.
        EXPECT_EQ(boxes.size(), 2);
        for (QFrame *box : boxes) {
            EXPECT_TRUE(box->styleSheet().contains(cssColor(QColor::fromRgba(c.dark ? 0xFF2D2D2D : 0xFFFFFFFF))));
            EXPECT_TRUE(box->styleSheet().contains(
                cssColor(QColor::fromRgba(c.dark ? themecolor::white70 : themecolor::black87))));
        }
        EXPECT_EQ(app->noDeviceTexts()[0]->color().rgba(), c.dark ? 0xFFFFFFFFu : themecolor::black54);
        // The window is destroyed before the next row stores its values and opens again.
        window.reset();
    }
}

TEST_F(MainWindow, ChoicesAreStoredAndReadBack)
{
    open();
    // Emitting activated directly picks index 1 without opening the popup. As the first row of the
    // table above shows, language 1 is Japanese.
    emit app->languageChooser()->activated(1);
    // The test waits until the value is written instead of assuming the write happens before emit
    // returns.
    ASSERT_TRUE(waitFor([&] { return stored("language") == 1; }));
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::ja);
    EXPECT_EQ(app->title(), QStringLiteral("接続するデバイスを選択してください。"));
    EXPECT_EQ(link("main.officialWeb")->text(), QStringLiteral("公式Webサイト"));
    EXPECT_EQ(link("main.toolDownload")->text(), QStringLiteral("ツールダウンロード"));
    EXPECT_EQ(app->noDeviceTexts()[0]->text(), QStringLiteral("デバイスが接続されていません。"));
    // The fixed labels read the same in both languages.
    EXPECT_EQ(link("YouTube")->text(), QStringLiteral("YouTube"));
    EXPECT_EQ(link("X (Twitter)")->text(), QStringLiteral("X (Twitter)"));
    EXPECT_EQ(app->licencesLink()->text(), QStringLiteral("OSS Licences"));
    // Collects every TN text in the side panel, so the test can check the labels that do not
    // change, the version and the Japanese tool name.
    QStringList texts;
    for (TN *t : app->sidePanel()->findChildren<TN *>())
        texts << t->text();
    EXPECT_TRUE(texts.contains("Language/言語"));
    EXPECT_TRUE(texts.contains("Display Mode"));
    EXPECT_TRUE(texts.contains("ver. 24"));
    EXPECT_TRUE(texts.contains("設定ツール"));

    // Mode 1 is dark, as the table in StoredPreferencesAreApplied shows.
    emit app->displayModeChooser()->activated(1);
    ASSERT_TRUE(waitFor([&] { return stored("displayMode") == 1; }));
    // At once, without an animation.
    EXPECT_TRUE(isDarkMode());
    EXPECT_EQ(app->sidePanel()->palette().color(QPalette::Window).rgba(), 0xFF2C2C2Cu);
    EXPECT_EQ(app->displayModeChooser()->shownText(), QStringLiteral("Dark"));

    // A new start reads both back.
    window.reset();
    // The globals are set back to English and light, so whatever the next open shows can only come
    // from the stored settings.
    LocaleSettings::setLocale(AppLocale::en);
    setDisplayMode(0);
    open();
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::ja);
    EXPECT_TRUE(isDarkMode());

    // Both choices go back to 0, and the test waits until both keys hold 0 again.
    emit app->languageChooser()->activated(0);
    emit app->displayModeChooser()->activated(0);
    ASSERT_TRUE(waitFor([&] { return stored("language") == 0 && stored("displayMode") == 0; }));
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::en);
    EXPECT_FALSE(isDarkMode());
}

TEST(ToolVersionFile, SecondLineNamesTheLatestTool)
{
    // The rows show what the parser accepts. The second line may end in \n, \r\n or a lone \r.
    // Spaces and a '+' around the number are allowed, a negative number is kept, and lines after
    // the second are ignored. With no second line, no colon or non-digit characters, the result is
    // nullopt.
    const struct {
        const char *text;
        std::optional<int> version;
    } cases[] = {
        {"tool\nVER:25", 25},   {"tool\r\nVER: +26 \r\nmore", 26}, {"tool\rVER:-1", -1},
        {"tool\nVER:24\n", 24}, {"one line", std::nullopt},        {"tool\nVER", std::nullopt},
        {"tool\nVER:2a", std::nullopt}, {"tool\n", std::nullopt},   {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(latestToolVersionFrom(QString::fromLatin1(c.text)), c.version) << c.text;
}

TEST_F(MainWindow, ANewerToolIsAnnounced)
{
    // The latest version the program keeps once it has read the file (1: none read).
    struct Case {
        const char *file;
        bool shown;
        int latest;
    };
    // The running tool reports ver. 24 in the side panel. So 25 shows the notice, 24 does not, and
    // a file without a second line leaves latestToolVersion at 1.
    for (const auto &[file, shown, latest] : {Case{"tool\nVER:25", true, 25}, Case{"tool\nVER:24", false, 24},
                                              Case{"only one line", false, 1}}) {
        server.set("/product/setting-tool/update.dat", QByteArray(file));
        open();
        // The test first waits until the server has been asked for the file, then until the state
        // holds the parsed version.
        ASSERT_TRUE(waitFor([&] { return server.count("/product/setting-tool/update.dat") > 0; }));
        ASSERT_TRUE(waitFor([&, latest = latest] { return state()->latestToolVersion() == latest; })) << file;
        // The result of this wait is not asserted. The spin and the EXPECT below check the
        // visibility after a further pause, so a notice that shows up late is still caught.
        waitFor([&, shown = shown] { return app->versionNotice()->isVisible() == shown; });
        testenv::spin(100);
        EXPECT_EQ(app->versionNotice()->isVisible(), shown) << file;
        EXPECT_EQ(state()->newerToolAvailable(), shown) << file;
        if (shown) {
            EXPECT_EQ(app->versionNotice()->text(), QStringLiteral("Latest version is 25.\nPlease update to the latest."));
        }
        window.reset();
    }
}

TEST_F(MainWindow, TheOverlayComesDownWithTheFirstCard)
{
    // The slow device keeps its identity back until the test hands it over.
    QJsonObject held = device("tavrik-corvel", 5, 0);
    held["replies"] = QJsonObject{{"ready;", QJsonValue::Null}};
    // Three ports: a fast device, the held one, and a third whose card exists but ends up hidden
    // once all cards are identified.
    open({port("/dev/cu.fast", device("tavrik-gallix", 3, 0)), port("/dev/cu.slow", held),
          port("/dev/cu.quimbel", device("tavrik-quimbel", 1, 0), "Raspberry Pi", "Pico2")});
    ASSERT_EQ(app->deviceCards().size(), 3);
    // The overlay must be gone while the second card is still unidentified, so the overlay waits
    // only for the first card.
    ASSERT_TRUE(waitFor([&] { return state()->cards()[0]->identified(); }));
    ASSERT_TRUE(waitFor([&] { return !app->overlay()->isLoading(); }));
    EXPECT_FALSE(state()->cards()[1]->identified());

    // The slow card is still listening for its "ready;" answer.
    ASSERT_TRUE(waitFor([&] { return sim().writes("/dev/cu.slow").contains("ready;"); }));
    // Hands over the held identity as the reply to the "ready;" the card is waiting on.
    ASSERT_TRUE(sim().pushReply("/dev/cu.slow", "tavrik-corvel"));
    ASSERT_TRUE(waitFor([&] { return allIdentified(); }));
    const QList<DeviceCheck *> cards = app->deviceCards();
    EXPECT_TRUE(cards[0]->isVisible());
    EXPECT_TRUE(cards[1]->isVisible());
    EXPECT_FALSE(cards[2]->isVisible());
    // The heading is built from the device name and its version 5 given to device() above.
    EXPECT_EQ(cards[1]->headingText()->text(), QStringLiteral("TAVRIK-CORVEL-(STD) ver.5"));
}

TEST_F(MainWindow, RefreshScansAgainButNotWhileAScanRuns)
{
    // deepSeekMode is stored as 1 before the window opens. With it, the silent port is written to
    // during this scan, unlike the port in the first test.
    store("deepSeekMode", 1);
    open({port("/dev/cu.gallix", device("tavrik-gallix", 3, 0)),
          port("/dev/cu.silent", {}, "FTDI", "FT232R", "USB-Serial")});
    ASSERT_TRUE(waitFor([&] { return allIdentified(); }));
    // The gallix port has been probed once, by the start-up scan.
    EXPECT_EQ(sim().writes("/dev/cu.gallix").count("ready;"), 1);
    // The capture starts after the start-up scan, so only the log lines from the refresh are
    // counted.
    testenv::Capture capture;

    QTest::mouseClick(app->refreshButton(), Qt::LeftButton);
    // The cards go at once and the overlay shows.
    EXPECT_TRUE(app->deviceCards().isEmpty());
    EXPECT_TRUE(app->overlay()->isLoading());
    // A second press while the scan waits for the probe starts nothing.
    ASSERT_TRUE(waitFor([&] { return sim().writes("/dev/cu.silent").size() == 1; }));
    EXPECT_TRUE(state()->scanRunning());
    QTest::mouseClick(app->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !state()->scanRunning(); }));
    // Only the gallix port gives a card. The silent port leaves none.
    ASSERT_TRUE(waitFor([&] { return state()->cards().size() == 1 && allIdentified(); }));
    testenv::spin(100);
    // Across both clicks the silent port got a single "ready;" and gallix got one more, start plus
    // one refresh, which shows the second click started no scan.
    EXPECT_EQ(sim().writes("/dev/cu.silent"), QStringList{"ready;"});
    EXPECT_EQ(capture.linesStarting("/dev/cu.silent might be for MPU").size(), 1);
    EXPECT_EQ(sim().writes("/dev/cu.gallix").count("ready;"), 2);
    EXPECT_FALSE(app->overlay()->isLoading());
}

TEST_F(MainWindow, TheTwentiethLogoTapOpensTheRawRecordPage)
{
    open();
    // Nineteen taps open nothing. Depth 1 is the home page alone.
    for (int i = 1; i <= 19; ++i)
        QTest::mouseClick(app->logo(), Qt::LeftButton);
    EXPECT_EQ(window->stack()->depth(), 1);
    // The count survives rebuilds.
    LocaleSettings::setLocale(AppLocale::ja);
    // The twentieth tap opens the page even though the locale change in between rebuilt the home
    // page.
    QTest::mouseClick(app->logo(), Qt::LeftButton);
    ASSERT_EQ(window->stack()->depth(), 2);
    auto *page = qobject_cast<PointerEdit *>(window->stack()->top());
    ASSERT_NE(page, nullptr);
    // The title reads in English even though the locale was just set to Japanese.
    EXPECT_EQ(page->title(), QStringLiteral("Record Modification"));
    window->stack()->close(page);
    // After the page is closed, a twenty-first tap opens nothing. The count keeps rising past 20,
    // so only the twentieth tap opens the page.
    QTest::mouseClick(app->logo(), Qt::LeftButton);
    EXPECT_EQ(window->stack()->depth(), 2);
    EXPECT_EQ(app->logo()->state().tapCount(), 21);
}

TEST_F(MainWindow, TheSidePanelsSizesAndTexts)
{
    server.set("/product/setting-tool/update.dat", QByteArray("tool\nVER:25"));
    open();
    // The test waits for the newer version, so the notice text is among the TN widgets collected
    // next.
    ASSERT_TRUE(waitFor([&] { return state()->newerToolAvailable(); }));
    EXPECT_EQ(app->sidePanel()->width(), 250);
    EXPECT_EQ(app->logo()->size(), QSize(180, 30));
    EXPECT_FALSE(app->logo()->pixmap().isNull());
    // Keyed by text. If two labels had the same text, only the last one would be kept.
    QMap<QString, TN *> texts;
    for (TN *t : app->sidePanel()->findChildren<TN *>())
        texts.insert(t->text(), t);
    const struct {
        const char *text;
        qreal size;
        int weight;
        QRgb colour;
    } cases[] = {
        {"Setting Tool", 18, 400, 0xFFFFFFFF},
        {"ver. 24", 16, 400, 0xFFFFFFFF},
        {"Latest version is 25.\nPlease update to the latest.", 14, 400, 0xFFFFEB3B},
        {"Language/言語", 12, 600, 0xFFFFFFFF},
        {"Display Mode", 12, 600, 0xFFFFFFFF},
    };
    for (const auto &c : cases) {
        TN *t = texts.value(QString::fromUtf8(c.text));
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_EQ(t->fontSize(), c.size) << c.text;
        EXPECT_EQ(t->fontWeight(), c.weight) << c.text;
        EXPECT_EQ(t->color().rgba(), c.colour) << c.text;
    }
    // Every link button is 200 by 35 and styled with the subtitle button colour.
    for (QPushButton *b : app->linkButtons()) {
        EXPECT_EQ(b->size(), QSize(200, 35)) << b->text().toStdString();
        EXPECT_TRUE(b->styleSheet().contains(cssColor(AppTheme::subTitleButtonColor())));
    }
    EXPECT_EQ(app->licencesLink()->font(), TN::standardFont(10, 600));
}

TEST_F(MainWindow, LinksOpenTheMakersPages)
{
    testenv::BrowserStub browser;
    open();
    // The order of linkButtons is the order of the URLs checked below: site root, download page,
    // YouTube, then X.
    ASSERT_EQ(app->linkButtons().size(), 4);
    for (QPushButton *b : app->linkButtons())
        QTest::mouseClick(b, Qt::LeftButton);
    // The test waits because the browser stub may record the URLs after the clicks return.
    ASSERT_TRUE(waitFor([&] { return browser.opened().size() == 4; }));
    EXPECT_EQ(browser.opened()[0].toString(), server.url() + "/");
    EXPECT_EQ(browser.opened()[1].toString(), server.url() + "/download/");
    EXPECT_EQ(browser.opened()[2].host(), QStringLiteral("www.youtube.com"));
    EXPECT_EQ(browser.opened()[3].host(), QStringLiteral("x.com"));
}

TEST_F(MainWindow, TheLicencesLinkOpensTheAboutPage)
{
    open();
    QTest::mouseClick(app->licencesLink(), Qt::LeftButton);
    auto *page = qobject_cast<LicencePage *>(window->stack()->top());
    ASSERT_NE(page, nullptr);
    QStringList names;
    for (const ComponentLicence &c : LicencePage::components())
        names << c.name;
    // The components are listed in a fixed order, and the page builds one card for each.
    EXPECT_EQ(names, (QStringList{"Qt", "QCoro", "libserialport", "libarchive", "Noto Sans CJK", "Font Awesome Free",
                                  "GoogleTest"}));
    EXPECT_EQ(page->cards().size(), names.size());
    QStringList texts;
    for (TN *t : page->findChildren<TN *>())
        texts << t->text();
    EXPECT_TRUE(texts.contains("Tavrik-Device Key Setting Tool"));
    // The about page writes the version as "ver24", without the dot and space the side panel uses.
    EXPECT_TRUE(texts.contains("ver24"));
    // Pressing back pops the page and leaves only the home page on the stack.
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(window->stack()->depth(), 1);
}

TEST(LicencePage, FollowsTheDisplayModeWhenBuilt)
{
    // The page reads the display mode when it is built, so the mode is set before each page is
    // made. Each tuple holds the mode and the expected window, title bar and card colours.
    for (const auto &[mode, background, bar, card] :
         {std::tuple{0, 0xFFFFFFFFu, themecolor::blue, 0xFFF5F5F5u}, std::tuple{1, 0xFF333333u, 0xFF1F1F1Fu, 0xFF444444u}}) {
        setDisplayMode(mode);
        LicencePage page;
        EXPECT_EQ(page.palette().color(QPalette::Window).rgba(), background) << mode;
        QWidget *titleBar = page.findChild<QWidget *>("titleBar");
        ASSERT_NE(titleBar, nullptr);
        EXPECT_EQ(titleBar->palette().color(QPalette::Window).rgba(), bar) << mode;
        ASSERT_FALSE(page.cards().isEmpty());
        for (QWidget *c : page.cards())
            EXPECT_TRUE(c->styleSheet().contains(cssColor(QColor::fromRgba(card)))) << mode;
    }
    // This plain TEST has no fixture SetUp to restore the mode, so it puts mode 0 back itself.
    setDisplayMode(0);
}

TEST(StartUp, WindowSetUp)
{
    AppWindow window;
    setupWindow(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tavrik-Device Key Setting Tool"));
    EXPECT_EQ(window.minimumSize(), QSize(1200, 720));
    EXPECT_EQ(window.maximumSize(), QSize(6000, 3600));
    // The window size is 1200 by 720 times the screen's devicePixelRatio, so a ratio of 2 gives
    // 2400 by 1440.
    EXPECT_EQ(window.size(), QSize(1200, 720) * window.screen()->devicePixelRatio());
    EXPECT_EQ(window.geometry().center(), window.screen()->geometry().center());
    ASSERT_NE(window.home(), nullptr);
    EXPECT_EQ(window.stack()->depth(), 1);
}

TEST(StartUp, FirstFrameIsCentredAndScaled)
{
    // The frame is centred in the given screen rectangle after scaling. For 1920 by 1080 at ratio
    // 1: x = (1920-1200)/2 = 360 and y = (1080-720)/2 = 180. At ratio 2 on 3840 by 2160 the frame
    // is 2400 by 1440 at (720, 360). A screen starting at x 1920 shifts x to 1920+360 = 2280.
    EXPECT_EQ(firstWindowFrame(QRect(0, 0, 1920, 1080), 1), QRect(360, 180, 1200, 720));
    EXPECT_EQ(firstWindowFrame(QRect(0, 0, 3840, 2160), 2), QRect(720, 360, 2400, 1440));
    EXPECT_EQ(firstWindowFrame(QRect(1920, 0, 1920, 1080), 1), QRect(2280, 180, 1200, 720));
}

TEST(StartUp, SetUpFolderMoveAndWatchComeBeforeTheMainWindowScreen)
{
    // Without the fixture, the test checks the simulator and loads the port itself.
    ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
    ASSERT_TRUE(load({port("/dev/cu.gallix", device("tavrik-gallix", 3, 0))}));
    // Creates a firmware folder in the data folder. Start-up is expected to move it under user/.
    ASSERT_TRUE(QDir().mkpath(testenv::dataFolder() + "/firmware"));
    LocaleSettings::setLocale(AppLocale::ja);
    testenv::Capture capture;
    const std::unique_ptr<AppWindow> window = startMainWindow();
    // The Japanese locale set just before is replaced by English during start-up.
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::en);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavrik-Device Key Setting Tool"));
    ASSERT_NE(window->home(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(TranslationProvider::of(window->home()), nullptr);

    const QStringList lines = capture.console();
    // Returns the index of the first captured line that starts with the prefix, or -1 when none
    // does.
    auto first = [&lines](const QString &prefix) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(prefix))
                return i;
        return qsizetype(-1);
    };
    const qsizetype scale = first("textScaleFactor=");
    const qsizetype move = first(QStringLiteral("フォルダを移動します:firmware"));
    const qsizetype scan = first("/dev/cu.gallix is for MPU for Tavrik-Device.");
    ASSERT_GE(scale, 0) << lines.join('\n').toStdString();
    // The text scale line must come first, then the line for moving the firmware folder, then the
    // scan's identification line. A missing line gives -1 and fails these comparisons.
    EXPECT_LT(scale, move) << lines.join('\n').toStdString();
    EXPECT_LT(move, scan) << lines.join('\n').toStdString();
    EXPECT_TRUE(QDir(testenv::dataFolder() + "/user/firmware").exists());
    // The test waits for the scan to finish before the window is destroyed at the end of scope.
    ASSERT_TRUE(waitFor([&] { return !window->home()->state()->scanRunning(); }));
}

} // namespace

// The open list of a side-panel chooser covers its whole framed box.
TEST_F(MainWindow, AChoosersListIsAsWideAsItsBox)
{
    open();
    DropdownItem *chooser = app->languageChooser();
    QWidget *box = chooser->parentWidget();
    ASSERT_EQ(box->objectName(), QStringLiteral("chooserBox"));
    // The popup's width and left edge, mapped to global coordinates, must match the box that holds
    // the chooser.
    chooser->showPopup();
    ASSERT_TRUE(waitFor([&] { return chooser->view()->isVisible(); }));
    QWidget *popup = chooser->view()->window();
    EXPECT_EQ(popup->width(), box->width());
    EXPECT_EQ(popup->mapToGlobal(QPoint(0, 0)).x(), box->mapToGlobal(QPoint(0, 0)).x());
    chooser->hidePopup();
}

namespace {

// Whether the heading of the card that holds the control is inside the
// device area's viewport.
bool headingShown(QWidget *control, QScrollArea *area)
{
    DeviceCheck *card = nullptr;
    // Walks up the parents until it reaches a DeviceCheck. Returns false when the control is in no
    // card.
    for (QWidget *w = control; w && !card; w = w->parentWidget())
        card = qobject_cast<DeviceCheck *>(w);
    if (!card)
        return false;
    QWidget *heading = card->headingText();
    // The heading's whole rectangle, mapped into the viewport, must lie inside it. A part showing
    // is not enough.
    return area->viewport()->rect().contains(QRect(heading->mapTo(area->viewport(), QPoint(0, 0)), heading->size()));
}

} // namespace

// Tab from "Reload" enters the device cards scrolled out of view: the area
// brings each control the focus lands on into sight, its ring with it.
TEST_F(MainWindow, TheDeviceAreaScrollsTheFocusedControlIntoView)
{
    QJsonArray ports;
    // Nine cards overflow the device area, so the vertical scroll bar gets a maximum above 0.
    for (int i = 0; i < 9; ++i)
        ports.append(port(QStringLiteral("/dev/cu.usbmodem%1").arg(1101 + i), device("tavrik-gallix", 3, 0)));
    open(ports);
    ASSERT_TRUE(waitFor([&] { return state()->cards().size() == 9 && allIdentified(); }));
    testenv::spin(50);
    // The window must be active for key clicks to move the focus with Tab.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QScrollArea *area = app->deviceArea();
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    // Scrolling to the bottom puts the first cards out of view before tabbing starts.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());

    auto *reload = app->findChild<QPushButton *>(QStringLiteral("refreshButton"));
    ASSERT_NE(reload, nullptr);
    reload->setFocus(Qt::TabFocusReason);
    // Six Tab presses. Each control that lands inside the area must show whole in the viewport,
    // with its card's heading. Focus that lands in the side panel is skipped.
    for (int press = 1; press <= 6; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << press;
        if (!area->widget()->isAncestorOf(focused))
            continue; // the side panel
        const QRect shown(focused->mapTo(area->viewport(), QPoint(0, 0)), focused->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown))
            << "Tab " << press << ": " << focused->metaObject()->className() << " \""
            << focused->objectName().toStdString() << "\" at " << shown.y() << " in a viewport of "
            << area->viewport()->height();
        EXPECT_TRUE(headingShown(focused, area)) << "Tab " << press;
    }
    // The first Tab from "Reload" went into the area, back to the top: the
    // first card shows whole, its heading with it.
    reload->setFocus(Qt::TabFocusReason);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QTest::keyClick(reload, Qt::Key_Tab);
    EXPECT_TRUE(area->widget()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(headingShown(QApplication::focusWidget(), area));
    // A value of 0 means the area scrolled all the way back up.
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}
