// The device card: the identification of a simulated device, the firmware
// fetch from the test server, and what the card shows and opens.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "firmUpdate.h"
#include "common/async.h"
#include "common/firmware_names.h"
#include "common/theme.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "channelList.h"
#include "channel_list_state.h"
#include "deviceControl.h"
#include "device_check.h"
#include "device_check_state.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"
#include "support/capture.h"
#include "support/fake_frontmost.h"
#include "support/shell_rig.h"
#include "support/test_env.h"
#include "support/web_server.h"

using namespace shellrig;

namespace {

// Every test but the version-file and id tests simulates its device on this one port, so the
// simulator's write log and event list for it hold only the current identification's traffic.
const QString kPort = QStringLiteral("/dev/cu.usbmodemCARD");

// Fixture for the state-level tests: each test gets a fresh web server and an empty record of the
// busy callback's arguments, which the identify helper fills in.
class Card : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulator must have loaded its data; otherwise every test below would fail for an
        // unrelated reason, so the load error is printed instead.
        ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
        // Shrinks the library's timed waits so that whole identifications fit inside the waitFor
        // limits used below.
        tavrik::setDelayScale(0.05);
        // English is set first so that text checks such as "Manual", "None" or the manual_en.pdf
        // link do not depend on a locale left over from another test.
        LocaleSettings::setLocale(AppLocale::en);
    }

    // One port with the device; the card identifies it to the end.
    std::shared_ptr<DeviceCheckState> identify(const QJsonObject &dev,
                                               const QString &product = QStringLiteral("Arduino Leonardo"))
    {
        // The port is described as an Arduino with the given product name; the product chooses the
        // line settings that the first test checks.
        EXPECT_TRUE(load(QJsonArray{port(kPort, dev, "Arduino", product)}));
        // The callback records each busy flag the state reports, so tests can count how often
        // identification ended and whether it ever reported true.
        auto state = DeviceCheckState::create(kPort, PortHandle(kPort), [this](bool busy) { busyCalls << busy; });
        state->initState();
        // Identification runs asynchronously, so this waits up to 30 s for it; on timeout the
        // state is still returned, and the test's own checks then fail.
        EXPECT_TRUE(waitFor([&] { return state->identified(); }, 30000));
        return state;
    }

    // Builds the path where a downloaded firmware is expected, under user/firmware/<id>/ in the
    // test data folder, e.g. .../user/firmware/tavrik-gallix/Tavrik-Gallix-v13.bin.
    QString firmwareFile(const QString &id, const QString &name) const
    {
        return testenv::dataFolder() + "/user/firmware/" + id + "/" + name;
    }

    testenv::WebServer server;
    QList<bool> busyCalls;
};

TEST_F(Card, AsksReadyVersionDirectionWithTheLineSettingsOfTheProduct)
{
    // Each product is paired with the baud rate it must use and whether RTS is set: both Pico2 and
    // UNO R4 Minima use 115200 with RTS set, and the Leonardo uses 9600 without it.
    for (const auto &[product, baud, rtsSet] : {std::tuple{"Pico2", 115200, true},
                                                std::tuple{"UNO R4 Minima", 115200, true},
                                                std::tuple{"Arduino Leonardo", 9600, false}}) {
        auto state = identify(device("tavrik-gallix", 12, 0), product);
        // Exactly three commands are sent, in this order, and nothing else; a retry or an extra
        // query would break the equality.
        EXPECT_EQ(sim().writes(kPort), (QStringList{"ready;", "version;", "direction;"})) << product;
        const QList<devsim::Event> configs = sim().events(kPort, "config");
        // Three port configurations are expected, and all three must use the same line settings,
        // so no step may fall back to other ones.
        ASSERT_EQ(configs.size(), 3) << product;
        for (const devsim::Event &e : configs) {
            EXPECT_EQ(e.baud, baud) << product;
            EXPECT_EQ(e.bits, 8);
            EXPECT_EQ(e.parity, SP_PARITY_NONE);
            EXPECT_EQ(e.stopbits, 1);
            EXPECT_EQ(e.dtr, SP_DTR_ON);
            EXPECT_EQ(e.set.contains("rts"), rtsSet) << product;
        }
        // No port stays open.
        EXPECT_FALSE(sim().state(kPort).value("open").toBool());
    }
}

TEST_F(Card, IdentifiesModelsThroughTheRegistry)
{
    // One row per device: the raw simulator answers, followed by every value the identified state
    // must report for them.
    struct Case {
        QJsonObject dev;
        QString deviceName, direction, versionText;
        int minVersion;
        bool settingsAllowed, hardwareNotice;
        QString iconPath, heading;
    };
    QJsonObject mixedCase = device("tavrik-gallix", 12, 1);
    // The device answers "ready;" with an uppercase name, yet the expected device name stays
    // lowercase.
    mixedCase["replies"] = QJsonObject{{"ready;", "Tavrik-Gallix"}};
    const QList<Case> cases{
        {mixedCase, "tavrik-gallix", "flip", "12", 0, true, false, "asset/img/icon/tavrik-gallix.png",
         "TAVRIK-GALLIX-(FLIP) ver.12"},
        {device("tavrik-fenrik", 3, 1), "tavrik-fenrik", "lh", "3", 4, false, true, "asset/img/icon/tavrik-fenrik.png",
         "TAVRIK-FENRIK-(LH) ver.3"},
        {device("tavrik-rovane", 2, 0), "tavrik-rovane", "rh", "2", 0, true, false, "asset/img/icon/tavrik-rovane.png",
         "TAVRIK-ROVANE-(RH) ver.2"},
        {device("tavrik-pirok", 27, 0), "tavrik-pirok", "std", "27", 28, false, false,
         "asset/img/icon/tavrik-pirok.png", "TAVRIK-PIROK-(STD) ver.27"},
        {device("tavrik-unknown", 5, 1), "tavrik-unknown", "flip", "5", 0, true, false,
         "asset/img/icon/tavrik-unknown.png", "TAVRIK-UNKNOWN-(FLIP) ver.5"},
        // No answer to "version;" counts as no lower than any minimum.
        {QJsonObject{{"id", "tavrik-pirok"}, {"direction", 0}, {"replies", QJsonObject{{"ready;", "tavrik-pirok"}}}},
         "tavrik-pirok", "std", "65535", 28, true, false, "asset/img/icon/tavrik-pirok.png",
         "TAVRIK-PIROK-(STD) ver.65535"},
    };
    // Each case runs a full identification on the same port; the server serves no version file
    // here, so newerFirmware stays false for every row.
    for (const Case &c : cases) {
        auto s = identify(c.dev);
        const std::string what = c.deviceName.toStdString();
        EXPECT_EQ(s->deviceName(), c.deviceName) << what;
        EXPECT_EQ(s->direction(), c.direction) << what;
        EXPECT_EQ(s->versionText(), c.versionText) << what;
        EXPECT_EQ(s->minVersion(), c.minVersion) << what;
        EXPECT_EQ(s->settingsAllowed(), c.settingsAllowed) << what;
        EXPECT_EQ(s->hardwareNotice(), c.hardwareNotice) << what;
        EXPECT_EQ(s->iconPath(), c.iconPath) << what;
        EXPECT_EQ(s->heading(), c.heading) << what;
        EXPECT_FALSE(s->newerFirmware()) << what;
    }
    // Each identification reports busy exactly once, with false, and never true, so the list holds
    // one false per case.
    EXPECT_EQ(busyCalls, QList<bool>(cases.size(), false));
}

TEST_F(Card, ADeviceWithoutAnIdBuildsNoPath)
{
    // Silent to "ready;", and answers that are no safe name.
    QJsonObject silent{{"version", 7}, {"direction", 1}};
    // A name that climbs out of its folder, and next one that ends in a line break, stand for
    // answers that are no usable id; both must be treated like a silent device.
    QJsonObject climbing = device("../../secret", 7, 1);
    QJsonObject lineEnd = device("tavrik-gallix\r\n", 7, 1);
    for (const QJsonObject &dev : {silent, climbing, lineEnd}) {
        // For all three, the state falls back to the generic picture, no profile, the "flip"
        // direction and allowed settings.
        auto s = identify(dev);
        EXPECT_EQ(s->iconPath(), QStringLiteral("asset/img/no_image.png"));
        EXPECT_EQ(s->profile(), nullptr);
        EXPECT_EQ(s->direction(), QStringLiteral("flip"));
        EXPECT_TRUE(s->settingsAllowed());
        testenv::BrowserStub browser;
        // Opening the manual with such a name must open no browser page; the short spin gives any
        // queued open time to show up.
        s->manualAccess(s->deviceName());
        testenv::spin(20);
        EXPECT_TRUE(browser.opened().isEmpty());
    }
    // No request reaches the server and no firmware folder is created, so the bad name never ends
    // up in a URL or a path.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QDir(testenv::dataFolder() + "/user/firmware").exists());
    // Still one busy report per identification: three devices, three calls.
    EXPECT_EQ(busyCalls.size(), 3);
}

TEST(SafeDeviceId, AllTenIdsPassAndPathsDoNot)
{
    // The ten device ids the program knows, plus a plain name made of dots, underscores, digits
    // and a dash, must all be accepted.
    for (const char *id : {"tavrik-corvel", "tavrik-sundra", "tavrik-sundra2", "tavrik-pirok", "tavrik-rovane",
                           "tavrik-rovane2", "tavrik-quimbel", "tavrik-wenlo", "tavrik-fenrik", "tavrik-gallix",
                           "a.b_c-1"})
        EXPECT_TRUE(isSafeDeviceId(QString::fromLatin1(id))) << id;
    // Rejected: empty, dot names, anything with a slash, uppercase letters, spaces, line breaks
    // and URL characters such as ?, # and %.
    for (const char *id : {"", ".", "..", "../x", "a/b", "Tavrik-Gallix", "tavrik gallix", "tavrik-gallix\r\n",
                           "x?q=1", "x#y", "x%2F"})
        EXPECT_FALSE(isSafeDeviceId(QString::fromLatin1(id))) << id;
}

TEST(VersionFile, FirstLineNamesTheNewestFirmware)
{
    // Each row pairs a version-file text with the version expected from it, or none when the text
    // names no version.
    const struct {
        const char *text;
        std::optional<int> version;
    } cases[] = {
        {"", std::nullopt},
        {"short", std::nullopt},
        {"LATESTVER", std::nullopt},          // nine characters
        {"LATESTVER4", std::nullopt},         // nothing left once the last one is dropped
        {"LATESTVER45;", 45},
        {"LATESTVER 45 ;\r\nnotes", 45},
        {"LATESTVER45;\nLATESTVER99;", 45},
        {"LATESTVER-3;", -3},
        {"LATESTVER4x5;", std::nullopt},      // a digit, but no integer
        {"LATESTVERabc;", std::nullopt},
        {"<html>not found</html>", std::nullopt},
    };
    // The rows show the rule: only the first line counts; it must begin with LATESTVER, its last
    // character is dropped, and the rest must read as a whole integer. "LATESTVER 45 ;" gives 45,
    // and a second line naming 99 is ignored.
    for (const auto &c : cases)
        EXPECT_EQ(latestFirmwareFrom(QString::fromLatin1(c.text)), c.version) << c.text;
}

TEST_F(Card, NewerFirmwareIsFetchedAndSaved)
{
    // The length is given as 22 so the bytes after the embedded zero byte are kept: 1 + 18
    // characters + the zero + 2 more bytes.
    const QByteArray firmware("\x7f" "ELF firmware bytes\0\x01\x02", 22);
    // The device reports 12 and the file names 13, so a download must follow; the file is 21 bytes
    // long, which the expected log line "len:21" counts.
    server.set("/product/tavrik-gallix/update.dat", "LATESTVER13;\nchanges\n");
    server.set("/product/tavrik-gallix/firmware/Tavrik-Gallix-v13.bin", firmware);
    testenv::Capture capture;
    auto s = identify(device("tavrik-gallix", 12, 1));

    EXPECT_TRUE(s->newerFirmware());
    EXPECT_EQ(s->latestFirmwareVersion(), 13);
    // The firmware request must carry the query string shown; the full request list is printed
    // when it is missing.
    EXPECT_TRUE(server.requests().contains("/product/tavrik-gallix/firmware/Tavrik-Gallix-v13.bin?q={http}"))
        << server.requests().join(' ').toStdString();
    QFile saved(firmwareFile("tavrik-gallix", "Tavrik-Gallix-v13.bin"));
    // The saved file must equal the served bytes exactly, zero byte included.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), firmware);

    const QStringList expected{"DeviceName:tavrik-gallix", "DeviceVer:12", "DeviceDirection:1",
                               "Fetch update.dat start for tavrik-gallix", "Fetch update.dat done (len:21)",
                               "Download firmware start v13", "Download firmware done v13",
                               "deviceConfirm finalize for tavrik-gallix"};
    // Only lines that match an expected line are kept, so other logging can vary while these eight
    // must appear complete and in this order.
    QStringList mine;
    for (const QString &line : capture.log())
        if (std::any_of(expected.begin(), expected.end(), [&](const QString &e) { return line == e; }))
            mine << line;
    EXPECT_EQ(mine, expected);
}

TEST_F(Card, TheSameVersionDownloadsNothing)
{
    server.set("/product/tavrik-gallix/update.dat", "LATESTVER13;");
    // Device and server agree on 13: the newer flag is false, but the latest version is still
    // recorded, and the firmware is never requested.
    auto s = identify(device("tavrik-gallix", 13, 0));
    EXPECT_FALSE(s->newerFirmware());
    EXPECT_EQ(s->latestFirmwareVersion(), 13);
    EXPECT_EQ(server.count("/product/tavrik-gallix/firmware/Tavrik-Gallix-v13.bin"), 0);
}

TEST_F(Card, AFailedDownloadLeavesTheFolderAsItWas)
{
    // A firmware file with the same name already exists, so each failure can be checked against
    // content that must survive.
    const QString earlier = firmwareFile("tavrik-gallix", "Tavrik-Gallix-v13.bin");
    QDir().mkpath(QFileInfo(earlier).path());
    // Each case pairs a failing answer for the firmware with whether a "downloadLatestFirmware
    // error:" line must be logged; for the plain 404 and 500 no such line is expected.
    const struct {
        testenv::Route route;
        bool logged;
    } cases[] = {
        {testenv::Route{404, "missing"}, false},
        {testenv::Route{500, "broken"}, false},
        {testenv::Route{200, QByteArray(4000, 'x'), 0, true}, true}, // cut short
        // Stalls mid-body: the 10 s limit ends it.
        {testenv::Route{200, QByteArray(4000, 'x'), 0, false, false, 100}, true},
        // Larger than any firmware.
        {testenv::Route{200, QByteArray(64 * 1024 * 1024 + 1, 'x')}, true},
        // A redirect that ends in an error says so.
        {testenv::Route{302, "moved", 0, false, false, -1, "Location: file:///etc/passwd\r\n"}, true},
    };
    // The earlier file is rewritten before every case, so each case starts from the same content
    // whatever the previous one did.
    for (const auto &c : cases) {
        {
            QFile f(earlier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        server.set("/product/tavrik-gallix/update.dat", "LATESTVER13;");
        server.set("/product/tavrik-gallix/firmware/Tavrik-Gallix-v13.bin", c.route);
        testenv::Capture capture;
        auto s = identify(device("tavrik-gallix", 12, 0));
        // The newer version is still known from the version file even though its download failed.
        EXPECT_TRUE(s->newerFirmware());
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("earlier")) << c.route.status;
        // The folder holds only the earlier file afterwards, so a failed download leaves no
        // partial or extra file next to it.
        EXPECT_EQ(QDir(QFileInfo(earlier).path()).entryList(QDir::Files), QStringList{"Tavrik-Gallix-v13.bin"});
        EXPECT_EQ(!capture.linesStarting("downloadLatestFirmware error:").isEmpty(), c.logged) << c.route.status;
    }
}

TEST_F(Card, AFailedDownloadLeavesNoFolderItMade)
{
    const QString path = "/product/tavrik-gallix/firmware/Tavrik-Gallix-v13.bin";
    // The whole user folder is removed before each case, so anything found afterwards was made by
    // the download.
    const QString made = testenv::dataFolder() + "/user";
    const struct {
        const char *name;
        testenv::Route route;
    } cases[] = {
        {"404", testenv::Route{404, "missing"}},
        // Nobody listens on port 1 of the loopback host.
        {"unreachable", testenv::Route{302, "", 0, false, false, -1, "Location: http://127.0.0.1:1/x\r\n"}},
        // After the first bytes of the 200 answer, with the folder made.
        {"cut short", testenv::Route{200, QByteArray(4000, 'x'), 0, true}},
        // Announces no length, and grows past any firmware once its first bytes are in.
        {"oversized", testenv::Route{200, QByteArray(64 * 1024 * 1024 + 1, 'x'), 0, false, false, 10, {}, true}},
    };
    // Polls every 5 ms; once the download has created its firmware folder, the paused route is
    // resumed, so in the oversized case the body grows only after the folder exists.
    QTimer grow;
    QObject::connect(&grow, &QTimer::timeout, [&] {
        if (QFileInfo::exists(made + "/firmware/tavrik-gallix"))
            server.resume(path);
    });
    grow.start(5);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case without the user folder, so the check below shows whether the failed
        // download cleaned up what it made.
        QDir(made).removeRecursively();
        server.set("/product/tavrik-gallix/update.dat", "LATESTVER13;");
        server.set(path, c.route);
        testenv::Capture capture;
        auto s = identify(device("tavrik-gallix", 12, 0));
        EXPECT_TRUE(s->newerFirmware());
        // The download was really tried in every case, including the redirect to the closed port.
        EXPECT_TRUE(server.requests().contains(path + "?q={http}"));
        // After any of these failures, not even the user folder may remain.
        EXPECT_FALSE(QFileInfo::exists(made));
        // For the answer that announces no length, the limit is hit while reading; 64 × 1024 ×
        // 1024 = 67108864 bytes appears in the one logged error.
        if (c.route.noLength) {
            EXPECT_EQ(capture.linesStarting("downloadLatestFirmware error:"),
                      QStringList{"downloadLatestFirmware error:the file is larger than 67108864 bytes"});
        }
    }
}

TEST_F(Card, AnIdentificationAlwaysFinishes)
{
    // Version files that name nothing, and a server that is not there.
    for (const QByteArray &file : {QByteArray("short\nLATESTVER99;"), QByteArray("LATESTVER9x9;"), QByteArray()}) {
        server.set("/product/tavrik-pirok/update.dat", file);
        busyCalls.clear();
        // The device reports 30, so a version file naming nothing must not turn on the newer flag
        // or block the settings.
        auto s = identify(device("tavrik-pirok", 30, 0));
        EXPECT_FALSE(s->newerFirmware());
        EXPECT_TRUE(s->settingsAllowed());
        EXPECT_EQ(busyCalls, QList<bool>{false});
    }
    // Points the server setting at port 1 of the loopback host, where nothing listens, so the
    // fetch of the version file fails outright.
    qputenv("TAVRIK_SERVER_URL", "http://127.0.0.1:1");
    busyCalls.clear();
    auto s = identify(device("tavrik-pirok", 30, 0));
    // Even with the server unreachable, identification ends with exactly one busy report of false.
    EXPECT_EQ(busyCalls, QList<bool>{false});
}

TEST_F(Card, ACardThatWentAwayIsNotTouched)
{
    ASSERT_TRUE(load(QJsonArray{port(kPort, device("tavrik-gallix", 12, 0))}));
    auto state = DeviceCheckState::create(kPort, PortHandle(kPort), [this](bool busy) { busyCalls << busy; });
    int rebuilds = 0;
    // Counts every rebuild the state requests, to show that none arrives after the card is gone.
    QObject::connect(state.get(), &DeviceCheckState::changed, [&] { ++rebuilds; });
    state->initState();
    std::weak_ptr<DeviceCheckState> watch = state;
    // The state is detached from its card and the last outside owner is dropped, as happens when a
    // card is removed while its device is still being asked.
    state->detach();
    state.reset();
    // The identification holds the state until it ends.
    ASSERT_FALSE(watch.expired());
    // Waits until the identification either ends or lets the state go, then spins 50 ms for any
    // late callback.
    ASSERT_TRUE(waitFor([&] { return watch.expired() || watch.lock()->identified(); }));
    testenv::spin(50);
    // A detached state must call neither the busy callback nor its changed signal.
    EXPECT_TRUE(busyCalls.isEmpty());
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(Card, ManualAndNoticeOpenTheMakersPages)
{
    testenv::BrowserStub browser;
    auto s = identify(device("tavrik-gallix", 12, 0));
    // The same manual is opened twice: once in English, then after the switch to Japanese, which
    // gives the _jp file; the third link is the Fenrik notice page at the server root.
    s->manualAccess(s->deviceName());
    LocaleSettings::setLocale(AppLocale::ja);
    s->manualAccess(s->deviceName());
    s->hardwareNoticeAccess();
    // Pages open asynchronously, so this waits until all three have reached the browser stub
    // before checking their order.
    ASSERT_TRUE(waitFor([&] { return browser.opened().size() == 3; }));
    EXPECT_EQ(browser.opened()[0].toString(), server.url() + "/product/tavrik-gallix/document/manual_en.pdf");
    EXPECT_EQ(browser.opened()[1].toString(), server.url() + "/product/tavrik-gallix/document/manual_jp.pdf");
    EXPECT_EQ(browser.opened()[2].toString(), server.url() + "/tavrik-fenrik-hw-update/");
}

// The card widget on a page stack, as the main window shows it.
class CardView : public Card {
protected:
    // Identifies the device first, then places the card in a column on a fresh page stack; the
    // state, stack and card are kept so the test can click and inspect them.
    DeviceCheck *show(const QJsonObject &dev)
    {
        state = identify(dev);
        // A new stack each call replaces the one from the previous case.
        stack = std::make_unique<PageStack>();
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        card = new DeviceCheck(state, page);
        column->addWidget(card);
        column->addStretch(1);
        stack->setRoot(page);
        // A fixed 900-pixel width keeps the click points used below, such as x = 700, inside the
        // card.
        stack->resize(900, 300);
        stack->show();
        return card;
    }
    std::shared_ptr<DeviceCheckState> state;
    std::unique_ptr<PageStack> stack;
    DeviceCheck *card = nullptr;
};

TEST_F(CardView, ButtonsFollowTheProfile)
{
    // The server offers 13, so only the Gallix, which reports 12, also gets an update button.
    server.set("/product/tavrik-gallix/update.dat", "LATESTVER13;");
    const struct {
        QJsonObject dev;
        QStringList buttons;
    } cases[] = {
        {device("tavrik-corvel", 5, 0), {"Setting", "Manual"}},
        {device("tavrik-rovane", 5, 0), {"Setting", "Control", "AutoChannel", "Manual"}},
        {device("tavrik-unknown", 5, 0), {"Setting", "Manual"}},
        {device("tavrik-gallix", 12, 0), {"Setting", "Control", "AutoChannel", "Manual", "Firmware Update"}},
        {device("tavrik-fenrik", 3, 0), {"ハードウェア改修のお知らせ"}},
    };
    for (const auto &c : cases) {
        show(c.dev);
        EXPECT_EQ(card->buttonLabels(), c.buttons) << c.dev["id"].toString().toStdString();
    }
}

TEST_F(CardView, ShowsTheNewerFirmwareAndOpensTheUpdatePage)
{
    server.set("/product/tavrik-gallix/update.dat", "LATESTVER13;");
    show(device("tavrik-gallix", 12, 1));
    EXPECT_EQ(card->headingText()->text(), QStringLiteral("TAVRIK-GALLIX-(FLIP) ver.12"));
    ASSERT_NE(card->firmwareText(), nullptr);
    // The firmware line shows the version taken from the server's file, not the one the device
    // reported.
    EXPECT_EQ(card->firmwareText()->text(),
              QStringLiteral("Latest version is 13. Please update to the latest firmware."));
    EXPECT_EQ(card->portText()->text(), kPort);
    EXPECT_EQ(card->picture()->property("assetPath").toString(), QStringLiteral("asset/img/icon/tavrik-gallix.png"));
    EXPECT_FALSE(card->picture()->pixmap().isNull());

    // The update page opens on top of the card's page, so the stack grows to two, with the port
    // and the device name handed over.
    QTest::mouseClick(card->button("Firmware Update"), Qt::LeftButton);
    ASSERT_EQ(stack->depth(), 2);
    auto *page = qobject_cast<FirmUpdate *>(stack->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->address(), kPort);
    EXPECT_EQ(page->deviceName(), QStringLiteral("tavrik-gallix"));
}

TEST_F(CardView, SizesAndColoursFollowTheDisplayMode)
{
    server.set("/product/tavrik-gallix/update.dat", "LATESTVER13;");
    // Each mode is paired with its card background, grey text colour and red button colour; mode 0
    // and mode 1 differ in all three.
    for (const auto &[mode, background, grey, red] :
         {std::tuple{0, 0xFFF5F5F5u, themecolor::black54, 0xFFE57373u},
          std::tuple{1, 0xFF444444u, themecolor::white70, 0xFFEF5350u}}) {
        setDisplayMode(mode);
        // The card is shown again after the mode changes, so it is built with the new colours.
        show(device("tavrik-gallix", 12, 0));
        EXPECT_TRUE(card->styleSheet().contains(cssColor(QColor::fromRgba(background)))) << mode;
        EXPECT_TRUE(card->styleSheet().contains("border-radius: 5px")) << mode;
        EXPECT_EQ(card->headingText()->color().rgba(), grey) << mode;
        EXPECT_EQ(card->headingText()->font(), TN::standardFont(16, 500));
        EXPECT_EQ(card->portText()->color().rgba(), grey) << mode;
        EXPECT_EQ(card->portText()->font(), TN::standardFont(12, 400));
        // The orange of the firmware text and all the fonts are checked as the same in both modes.
        EXPECT_EQ(card->firmwareText()->color().rgba(), 0xFFFF9800u);
        EXPECT_EQ(card->firmwareText()->font(), TN::standardFont(12, 600));
        EXPECT_EQ(card->picture()->size(), QSize(100, 100));
        // AutoChannel is the one wider button of the four; the others share 100 by 30.
        for (const auto &[label, size] : {std::pair{"Setting", QSize(100, 30)}, std::pair{"Control", QSize(100, 30)},
                                          std::pair{"AutoChannel", QSize(130, 30)}, std::pair{"Manual", QSize(100, 30)}}) {
            QPushButton *b = card->button(label);
            ASSERT_NE(b, nullptr) << label;
            EXPECT_EQ(b->size(), size) << label;
            EXPECT_EQ(b->font(), TN::standardFont(14, 500)) << label;
            EXPECT_TRUE(b->styleSheet().contains(cssColor(AppTheme::primaryButtonColor()))) << label;
        }
        QPushButton *update = card->button("Firmware Update");
        ASSERT_NE(update, nullptr);
        EXPECT_EQ(update->size(), QSize(150, 35));
        EXPECT_EQ(update->font(), TN::standardFont(12, 500));
        EXPECT_TRUE(update->styleSheet().contains(cssColor(QColor::fromRgba(red)))) << mode;

        // The Fenrik card is built in the same mode to check its notice button, which uses the
        // same red as the update button.
        show(device("tavrik-fenrik", 3, 0));
        QPushButton *notice = card->button(QStringLiteral("ハードウェア改修のお知らせ"));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->size(), QSize(220, 40));
        EXPECT_EQ(notice->font(), TN::standardFont(14, 500));
        EXPECT_TRUE(notice->styleSheet().contains(cssColor(QColor::fromRgba(red)))) << mode;
    }
}

TEST_F(CardView, ControlAndAutoChannelOpenTheirPages)
{
    show(device("tavrik-rovane", 5, 0));
    // The fake frontmost hook is installed before the Control page opens.
    testenv::installFakeFrontmost();
    QTest::mouseClick(card->button("Control"), Qt::LeftButton);
    auto *control = qobject_cast<DeviceControl *>(stack->top());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->state().address(), kPort);
    EXPECT_EQ(control->state().deviceName(), QStringLiteral("tavrik-rovane"));
    // Each page is closed before the next click, so the top of the stack is always the page just
    // opened.
    stack->close(control);
    QTest::mouseClick(card->button("AutoChannel"), Qt::LeftButton);
    auto *channels = qobject_cast<ChannelList *>(stack->top());
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->state()->address(), kPort);
    EXPECT_EQ(channels->state()->deviceName(), QStringLiteral("tavrik-rovane"));
    stack->close(channels);
}

TEST_F(CardView, SettingOpensTheProfilesScreen)
{
    show(device("tavrik-gallix", 12, 1));
    QTest::mouseClick(card->button("Setting"), Qt::LeftButton);
    auto *page = qobject_cast<DeviceSetting *>(stack->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("TAVRIK-GALLIX"));
    EXPECT_EQ(page->body()->property("deviceName").toString(), QStringLiteral("tavrik-gallix"));
    EXPECT_EQ(page->body()->property("direction").toString(), QStringLiteral("flip"));
    EXPECT_EQ(page->body()->property("address").toString(), kPort);
    stack->close(page);

    // A tap on the card does the same.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(700, 20));
    EXPECT_NE(qobject_cast<DeviceSetting *>(stack->top()), nullptr);
}

TEST_F(CardView, WithoutAProfileTheSettingsPageSaysNone)
{
    show(device("tavrik-unknown", 5, 1));
    QTest::mouseClick(card->button("Setting"), Qt::LeftButton);
    auto *page = qobject_cast<DeviceSetting *>(stack->top());
    ASSERT_NE(page, nullptr);
    // With no profile, the body is a single text widget instead of a profile screen.
    auto *none = qobject_cast<TN *>(page->body());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("None"));
}

TEST_F(CardView, BelowTheMinimumSettingAsksForAnUpdate)
{
    // Version 27 is below this device's minimum of 28, so settings are not allowed.
    show(device("tavrik-pirok", 27, 0));
    EXPECT_EQ(card->messageText(), nullptr);
    QTest::mouseClick(card->button("Setting"), Qt::LeftButton);
    // Instead of opening a page, the click shows a message on the card, and a tap on the card
    // opens nothing either.
    EXPECT_EQ(stack->depth(), 1);
    ASSERT_NE(card->messageText(), nullptr);
    EXPECT_EQ(card->messageText()->text(), QStringLiteral("Update firmware before setting."));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(700, 20));
    EXPECT_EQ(stack->depth(), 1);
}

TEST_F(CardView, TheFenrikNoticeIsAllItShows)
{
    testenv::BrowserStub browser;
    show(device("tavrik-fenrik", 3, 1));
    EXPECT_EQ(card->headingText()->text(), QStringLiteral("TAVRIK-FENRIK-(LH) ver.3"));
    // The Fenrik card has no port or firmware line, and a tap on it opens nothing.
    EXPECT_EQ(card->portText(), nullptr);
    EXPECT_EQ(card->firmwareText(), nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_EQ(stack->depth(), 1);
    QTest::mouseClick(card->button("ハードウェア改修のお知らせ"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return browser.opened().size() == 1; }));
    EXPECT_EQ(browser.opened()[0].path(), QStringLiteral("/tavrik-fenrik-hw-update/"));
}

TEST_F(CardView, TabFollowsTheCardsOrderAfterAnIdentification)
{
    // Two cards made while their devices are still asked; the first one then
    // finishes and builds its buttons anew.
    const QString second = QStringLiteral("/dev/cu.usbmodemCARD2");
    // Two devices with different button sets; only the first is identified, so the second card
    // stays as first built.
    ASSERT_TRUE(load(QJsonArray{port(kPort, device("tavrik-rovane", 5, 0), "Arduino", "Arduino Leonardo"),
                                port(second, device("tavrik-corvel", 5, 0), "Arduino", "Arduino Leonardo")}));
    state = DeviceCheckState::create(kPort, PortHandle(kPort), [](bool) {});
    auto other = DeviceCheckState::create(second, PortHandle(second), [](bool) {});
    stack = std::make_unique<PageStack>();
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *before = new QPushButton(QStringLiteral("before"), page);
    column->addWidget(before);
    card = new DeviceCheck(state, page);
    column->addWidget(card);
    auto *next = new DeviceCheck(other, page);
    column->addWidget(next);
    auto *after = new QPushButton(QStringLiteral("after"), page);
    after->setObjectName(QStringLiteral("after"));
    column->addWidget(after);
    stack->setRoot(page);
    stack->resize(900, 500);
    stack->show();
    state->initState();
    ASSERT_TRUE(waitFor([&] { return state->identified(); }, 30000));
    ASSERT_EQ(card->buttonLabels(), (QStringList{"Setting", "Control", "AutoChannel", "Manual"}));
    // Every later build of either card keeps the place too.
    setDisplayMode(1);
    setDisplayMode(0);
    ASSERT_TRUE(waitFor([&] { return card->button("Manual")->isVisible() && next->button("Manual")->isVisible(); }));

    QStringList order;
    // Starting from the button above the cards, seven Tab presses must walk the first card's four
    // buttons, the second card's two, then the button below, so rebuilt buttons keep their place
    // in the order.
    before->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 7; ++i) {
        QWidget *from = stack->focusWidget();
        ASSERT_NE(from, nullptr);
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *to = stack->focusWidget();
        ASSERT_NE(to, nullptr);
        // Each focused widget is labelled with the card that holds it, or with nothing when it
        // lies outside both cards.
        const QString owner = card->isAncestorOf(to) ? "first:" : next->isAncestorOf(to) ? "second:" : "";
        order << owner + to->objectName();
    }
    EXPECT_EQ(order, (QStringList{"first:Setting", "first:Control", "first:AutoChannel", "first:Manual",
                                  "second:Setting", "second:Manual", "after"}));
}

TEST_F(CardView, QuimbelAndWenloShowNothingOnceIdentified)
{
    for (const char *id : {"tavrik-quimbel", "tavrik-wenlo"}) {
        // These two devices are shown on a Raspberry Pi port with the Pico2 product.
        ASSERT_TRUE(load(QJsonArray{port(kPort, device(id, 5, 0), "Raspberry Pi", "Pico2")}));
        state = DeviceCheckState::create(kPort, PortHandle(kPort), [](bool) {});
        stack = std::make_unique<PageStack>();
        auto *page = new QWidget;
        card = new DeviceCheck(state, page);
        stack->setRoot(page);
        stack->show();
        state->initState();
        // The placeholder card while the device is asked.
        EXPECT_TRUE(card->isVisible()) << id;
        // While the device is being asked, the heading is built from an empty name, direction and
        // version, leaving "-() ver.", and the two default buttons are shown.
        EXPECT_EQ(card->headingText()->text(), QStringLiteral("-() ver.")) << id;
        EXPECT_EQ(card->buttonLabels(), (QStringList{"Setting", "Manual"})) << id;
        ASSERT_TRUE(waitFor([&] { return state->identified(); }));
        // Once the device is identified, the card hides itself and drops its heading and all of
        // its buttons.
        EXPECT_FALSE(card->isVisible()) << id;
        EXPECT_TRUE(card->buttonLabels().isEmpty()) << id;
        EXPECT_EQ(card->headingText(), nullptr) << id;
    }
}

} // namespace
