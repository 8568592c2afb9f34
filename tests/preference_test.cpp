// The other-settings page against simulated devices: the opening reads with
// their repairs, and the writes of each setting with their follow-ups.
#include <QElapsedTimer>
#include <QTest>

#include "common/widget/overlay_loading.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/tick_box.h"
#include "common/widget/tn.h"
#include "device/preference.h"
#include "device/preference_state.h"
#include "i18n/locale_settings.h"
#include "support/capture.h"
#include "support/time_bounds.h"
#include "support/tuning_rig.h"

using namespace tuning;

namespace {

// Slot cells of a device whose settings are all within range.
QJsonObject goodCells(const QJsonObject &over = {})
{
    // Five slot cells with in-range values; each entry in over replaces or adds a cell. The result
    // is wrapped under "cells" for devicePort.
    QJsonObject cells{{"0005", 50}, {"0007", 0}, {"0008", 20}, {"0009", 0}, {"0010", 20}};
    for (auto it = over.begin(); it != over.end(); ++it)
        cells[it.key()] = it.value();
    return QJsonObject{{"cells", cells}};
}

class PreferencePageTest : public TuningTest {
protected:
    // The page works on kPort with the same shared params the test checks, so reads and writes
    // show up in params directly.
    std::unique_ptr<Preference> open(const QString &id, SharedParamMap params)
    {
        auto page = std::make_unique<Preference>(kPort, params, id);
        watch(page->state().get());
        page->resize(900, 700);
        page->show();
        return page;
    }
    std::unique_ptr<Preference> openRead(const QString &id, SharedParamMap params)
    {
        auto page = open(id, params);
        // Waits until the state stops loading and checks that the overlay agrees.
        EXPECT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
        EXPECT_FALSE(page->overlay()->isLoading());
        return page;
    }
    static QString writeError() { return currentStrings().main2().writeError(); }
};

TEST_F(PreferencePageTest, OpeningReadsTheModelsSlotsInOrder)
{
    struct Case {
        QString id;
        QStringList queries;
        bool guard;
    };
    // gallix and quimbel query five slots, 9 after 10, and show the guard box. rovane and sundra2
    // skip slot 9 and show no guard. pirok and the unknown model send no queries at all.
    const Case cases[] = {
        {"tavrik-gallix", {"valCheck5;", "valCheck7;", "valCheck8;", "valCheck10;", "valCheck9;"}, true},
        {"tavrik-quimbel", {"valCheck5;", "valCheck7;", "valCheck8;", "valCheck10;", "valCheck9;"}, true},
        {"tavrik-rovane", {"valCheck5;", "valCheck7;", "valCheck8;", "valCheck10;"}, false},
        {"tavrik-sundra2", {"valCheck5;", "valCheck7;", "valCheck8;", "valCheck10;"}, false},
        {"tavrik-pirok", {}, false},
        {"tavrik-unknown", {}, false},
    };
    for (const Case &c : cases) {
        load(devicePort(c.id, goodCells({{"0005", 70}, {"0008", 33}})));
        // releaseWait starts at 50 and becomes the device's 70 only when slots were read.
        auto params = map({{"channel", 0}, {"releaseWait", 50}, {"tapHoldThreshold", 20}});
        auto page = open(c.id, params);
        if (!c.queries.isEmpty()) {
            EXPECT_TRUE(page->overlay()->isLoading()) << c.id.toStdString();
        }
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
        EXPECT_FALSE(page->overlay()->isLoading());
        EXPECT_EQ(commands(), c.queries) << c.id.toStdString();
        EXPECT_EQ(page->tickBox("neutralOverShootGuard") != nullptr, c.guard) << c.id.toStdString();
        const bool read = !c.queries.isEmpty();
        EXPECT_EQ(params->value("releaseWait"), read ? 70 : 50) << c.id.toStdString();
        // pirok shows no releaseWait text. The unknown model shows the stored 50, since nothing
        // was read.
        EXPECT_EQ(page->valueText("releaseWait") ? page->valueText("releaseWait")->text() : QString(),
                  c.id == "tavrik-pirok" ? QString() : QString(read ? "70 ms" : "50 ms"))
            << c.id.toStdString();
        if (read) {
            // The answer 33 from cell 0008 shows as "330.0 ms", ten milliseconds per unit.
            EXPECT_EQ(page->valueText("tapHoldThreshold")->text(), "330.0 ms");
        }
        // The two-bank models show neither the mode nor the timings.
        EXPECT_EQ(page->tickBox("iMode") != nullptr, c.id != "tavrik-pirok") << c.id.toStdString();
    }
}

TEST_F(PreferencePageTest, OutOfRangeAnswersAreRepaired)
{
    struct Case {
        QString id;
        QString cell;
        int answer;
        QString name;
        int stored;
        QStringList writes;
    };
    // On quimbel, tapHoldThreshold answers 65 and 5 are out of range, so 20 is written back with
    // eepSave, while 10 and 50 are kept. On gallix, doubleTapThreshold 51 and guard 2 are repaired
    // without eepSave. releaseWait 255 and iMode 3 are kept and written nowhere.
    const Case cases[] = {
        {"tavrik-quimbel", "0008", 65, "tapHoldThreshold", 20, {"000820;", "eepSave;"}},
        {"tavrik-quimbel", "0008", 5, "tapHoldThreshold", 20, {"000820;", "eepSave;"}},
        {"tavrik-gallix", "0010", 51, "doubleTapThreshold", 20, {"001020;"}},
        {"tavrik-gallix", "0009", 2, "neutralOverShootGuard", 0, {"00090;"}},
        {"tavrik-quimbel", "0008", 10, "tapHoldThreshold", 10, {}},
        {"tavrik-quimbel", "0008", 50, "tapHoldThreshold", 50, {}},
        {"tavrik-gallix", "0005", 255, "releaseWait", 255, {}},
        {"tavrik-rovane", "0007", 3, "iMode", 3, {}},
    };
    for (const Case &c : cases) {
        const std::string what = (c.cell + "=" + QString::number(c.answer)).toStdString();
        load(devicePort(c.id, goodCells({{c.cell, c.answer}})));
        auto params = map({{"channel", 0}});
        auto page = openRead(c.id, params);
        QStringList writes;
        // valCheck queries are filtered out, leaving only the repair writes.
        for (const QString &w : commands())
            if (!w.startsWith("valCheck"))
                writes << w;
        EXPECT_EQ(writes, c.writes) << what;
        EXPECT_EQ(params->value(c.name), c.stored) << what;
    }

    // 255 for the release time: the text shows it, the slider stands at its end.
    load(devicePort("tavrik-gallix", goodCells({{"0005", 255}})));
    auto page = openRead("tavrik-gallix", map({{"channel", 0}}));
    EXPECT_EQ(page->valueText("releaseWait")->text(), "255 ms");
    // The text shows 255 while the slider stays at 200, its end.
    EXPECT_EQ(page->slider("releaseWait")->shownValue(), 200);
}

TEST_F(PreferencePageTest, ASilentSlotKeepsItsEntryAndDelaysThePage)
{
    tavrik::setDelayScale(1.0);
    QJsonObject cells = goodCells();
    QJsonObject c = cells["cells"].toObject();
    // Without cell 0010 the device stays silent on that slot's query.
    c.remove("0010");
    load(devicePort("tavrik-rovane", QJsonObject{{"cells", c}}));
    auto params = map({{"channel", 0}, {"doubleTapThreshold", 30}});
    double shownAt = 0;
    auto page = open("tavrik-rovane", params);
    QObject::connect(page->state().get(), &PageState::changed, page.get(), [&] {
        if (!page->state()->isLoading() && shownAt == 0)
            shownAt = now();
    });
    // A 40000 ms timeout, because five tries run with real pauses.
    ASSERT_TRUE(waitFor([&] { return shownAt > 0; }, 40000));
    // The silent slot is asked five times, after which the stored 30 stays and shows as "300.0
    // ms".
    EXPECT_EQ(commands().count("valCheck10;"), 5);
    EXPECT_EQ(params->value("doubleTapThreshold"), 30);
    EXPECT_EQ(page->valueText("doubleTapThreshold")->text(), "300.0 ms");
    const auto writes = sim().events(kPort, "write");
    ASSERT_FALSE(writes.isEmpty());
    // Ten pauses of 500 ms after the last try.
    EXPECT_GE(shownAt - writes.last().time, 5000);
}

TEST_F(PreferencePageTest, SettingWritesAndTheirFollowUps)
{
    using S = PreferenceState;
    struct Case {
        QString id;
        std::function<QCoro::Task<>(S &)> set;
        QString name;
        int value;
        QStringList writes;
        QString text;
    };
    // Each write is the slot number followed by the value, e.g. "0008" and 30 give "000830;". 30.6
    // is stored and written as 30. Models differ in whether eepSave and "complete;" follow.
    const Case cases[] = {
        {"tavrik-quimbel", [](S &s) { return s.changeTapHoldThreshold(30.6); }, "tapHoldThreshold", 30,
         {"000830;", "eepSave;", "complete;"}, "300.0 ms"},
        {"tavrik-gallix", [](S &s) { return s.changeTapHoldThreshold(30); }, "tapHoldThreshold", 30,
         {"000830;", "complete;"}, "300.0 ms"},
        {"tavrik-rovane2", [](S &s) { return s.changeReleaseWait(80); }, "releaseWait", 80,
         {"000580;", "eepSave;"}, "80 ms"},
        {"tavrik-fenrik", [](S &s) { return s.changeReleaseWait(80); }, "releaseWait", 80, {"000580;"}, "80 ms"},
        {"tavrik-wenlo", [](S &s) { return s.changeDoubleTapThreshold(12); }, "doubleTapThreshold", 12,
         {"001012;", "eepSave;", "complete;"}, "120.0 ms"},
        {"tavrik-gallix", [](S &s) { return s.changeDebounceTime(25); }, "debounceTime", 25,
         {"001125;", "complete;"}, "25.0 ms"},
        {"tavrik-gallix", [](S &s) { return s.changeNeutralOverShootGuard(true); }, "neutralOverShootGuard", 1,
         {"00091;", "complete;"}, ""},
        {"tavrik-unknown", [](S &s) { return s.changeReleaseWait(7); }, "releaseWait", 7, {"00057;"}, "7 ms"},
    };
    for (const Case &c : cases) {
        const std::string what = c.writes.first().toStdString();
        load(devicePort(c.id, goodCells()));
        auto params = map({{"channel", 0}, {"debounceTime", 20}});
        auto page = openRead(c.id, params);
        // The trace is cleared after the opening read, so only the write and its follow-ups are
        // compared.
        sim().clearTrace();
        testenv::run(c.set(*page->state()));
        ASSERT_TRUE(waitFor([&] { return commands().size() == c.writes.size(); })) << what;
        EXPECT_EQ(commands(), c.writes) << what;
        EXPECT_EQ(params->value(c.name), c.value) << what;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(page->valueText(c.name)->text(), c.text) << what;
        }
        // Nothing more follows (the release time has no "complete;").
        testenv::spin(100);
        EXPECT_EQ(commands(), c.writes) << what;
    }
}

TEST_F(PreferencePageTest, TheModeWritesThenResetsAfterASecond)
{
    // Real delays are used so the one-second gap before the reset can be measured.
    tavrik::setDelayScale(1.0);
    load(devicePort("tavrik-wenlo", goodCells()));
    auto params = map({{"channel", 0}});
    auto page = openRead("tavrik-wenlo", params);
    sim().clearTrace();
    TickBox *mode = page->tickBox("iMode");
    EXPECT_EQ(mode->accessibleName(), currentStrings().setting().iMode());
    QTest::mouseClick(mode, Qt::LeftButton);
    EXPECT_TRUE(page->overlay()->isLoading());
    ASSERT_TRUE(waitFor([&] { return commands().size() == 3; }));
    // The mode write is followed by eepSave and then "sreset;", at least 1000 ms after eepSave.
    EXPECT_EQ(commands(), (QStringList{"00071;", "eepSave;", "sreset;"}));
    ASSERT_TRUE(waitFor([&] { return !page->overlay()->isLoading(); }));
    EXPECT_EQ(params->value("iMode"), 1);
    EXPECT_TRUE(mode->isChecked());
    const auto writes = sim().events(kPort, "write");
    ASSERT_EQ(writes.size(), 3);
    EXPECT_GE(writes[2].time - writes[1].time, 1000);
    EXPECT_LT(writes[2].time - writes[1].time, testenv::slowRunBound(10000));
}

TEST_F(PreferencePageTest, FailedWrites)
{
    load(devicePort("tavrik-quimbel", goodCells()));
    auto params = map({{"channel", 0}});
    auto page = openRead("tavrik-quimbel", params);
    // The failure is set after the read, so only the write fails. The value stays 20 and its text
    // "200.0 ms".
    ASSERT_TRUE(sim().setFailure(kPort, QJsonObject{{"openFails", true}}));
    testenv::run(page->state()->changeTapHoldThreshold(40));
    EXPECT_TRUE(sawStatus(writeError()));
    EXPECT_EQ(params->value("tapHoldThreshold"), 20);
    EXPECT_EQ(page->valueText("tapHoldThreshold")->text(), "200.0 ms");

    // The mode: the message after the pause, the overlay off, the box back.
    ASSERT_TRUE(sawStatus(QString()));
    TickBox *mode = page->tickBox("iMode");
    QTest::mouseClick(mode, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->overlay()->isLoading(); }));
    EXPECT_TRUE(sawStatus(writeError()));
    // After the failed mode write the box is unchecked again, iMode stays 0 and no sreset is sent.
    EXPECT_FALSE(mode->isChecked());
    EXPECT_EQ(params->value("iMode"), 0);
    EXPECT_TRUE(sim().writes(kPort).filter("sreset").isEmpty());
}

TEST_F(PreferencePageTest, TheDebounceSliderOnlyWithItsEntry)
{
    struct Case {
        QString id;
        bool entry;
    };
    // The debounce slider appears only when params holds a debounceTime entry, with 200 as its
    // maximum and 200 divisions. tapHoldThreshold starts at 10 with 40 divisions on every model.
    const Case cases[] = {{"tavrik-gallix", true}, {"tavrik-quimbel", true}, {"tavrik-rovane", false},
                          {"tavrik-fenrik", false}};
    for (const Case &c : cases) {
        load(devicePort(c.id, goodCells()));
        auto params = map({{"channel", 0}});
        if (c.entry)
            params->insert("debounceTime", 20);
        auto page = openRead(c.id, params);
        EXPECT_EQ(page->slider("debounceTime") != nullptr, c.entry) << c.id.toStdString();
        if (c.entry) {
            EXPECT_EQ(page->valueText("debounceTime")->text(), "20.0 ms");
            EXPECT_EQ(page->slider("debounceTime")->max(), 200);
            EXPECT_EQ(page->slider("debounceTime")->divisions(), 200);
        }
        EXPECT_EQ(page->slider("tapHoldThreshold")->min(), 10);
        EXPECT_EQ(page->slider("tapHoldThreshold")->divisions(), 40);
        EXPECT_FALSE(page->slider("releaseWait")->showButtons());
    }
}

TEST_F(PreferencePageTest, ClosingThePageMidReadStillStoresTheValues)
{
    load(devicePort("tavrik-gallix", goodCells({{"0009", 1}})));
    auto params = map({{"channel", 0}});
    auto page = open("tavrik-gallix", params);
    // The weak_ptr lets the test wait for the state to go away after the page is destroyed
    // mid-read. The read still completes and stores its values in params.
    std::weak_ptr<PreferenceState> state = page->state();
    page.reset();
    ASSERT_TRUE(waitGone(state));
    EXPECT_EQ(params->value("neutralOverShootGuard"), 1);
    EXPECT_EQ(params->value("doubleTapThreshold"), 20);
}

TEST_F(PreferencePageTest, SilentTriesAreRetriedUpToFive)
{
    load(devicePort("tavrik-fenrik", goodCells({{"0008", 40}})));
    // The first two valCheck8 queries get no reply; the third gets 40, so the query appears three
    // times before slot 10.
    ASSERT_TRUE(sim().setFailure(
        kPort, QJsonObject{{"scripts", QJsonArray{QJsonObject{{"command", "valCheck8;"}, {"times", 2},
                                                              {"reply", QJsonValue::Null}}}}}));
    auto params = map({{"channel", 0}});
    testenv::Capture capture;
    auto page = openRead("tavrik-fenrik", params);
    EXPECT_EQ(commands(), (QStringList{"valCheck5;", "valCheck7;", "valCheck8;", "valCheck8;", "valCheck8;",
                                       "valCheck10;"}));
    EXPECT_EQ(params->value("tapHoldThreshold"), 40);
    // The console logs one first line for slot 8, then 65535 for each silent try, then the final
    // 40.
    EXPECT_EQ(capture.consoleOnly().filter("tapHoldThreshold"),
              (QStringList{"tapHoldThreshold: 8", "tapHoldThreshold:65535", "tapHoldThreshold:65535",
                           "tapHoldThreshold:40"}));
}

TEST_F(PreferencePageTest, AFailedSaveFailsTheWrite)
{
    load(devicePort("tavrik-sundra2", goodCells()));
    auto params = map({{"channel", 0}});
    auto page = openRead("tavrik-sundra2", params);
    // eepSave fails on all five tries. The value write goes out, but params keeps 20, the error
    // shows and no "complete;" follows.
    ASSERT_TRUE(sim().setFailure(
        kPort, QJsonObject{{"scripts", QJsonArray{QJsonObject{{"command", "eepSave;"}, {"failWrite", true},
                                                              {"times", 5}}}}}));
    sim().clearTrace();
    testenv::run(page->state()->changeDoubleTapThreshold(15));
    EXPECT_TRUE(sawStatus(writeError()));
    EXPECT_EQ(params->value("doubleTapThreshold"), 20);
    EXPECT_EQ(commands(), QStringList{"001015;"});
}

} // namespace
