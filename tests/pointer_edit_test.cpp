// The raw record page: which ports it offers, the record it writes, its
// messages and the log export with its two dialogs.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/widget/dialogs.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "pointerEdit.h"
#include "pointer_edit_state.h"
#include "support/time_bounds.h"
#include "support/tuning_rig.h"

using namespace tuning;

namespace {

// Builds one simulated port description. The manufacturer field is left out entirely when nullopt,
// which models a port with no manufacturer. Every port carries the same device id, so only the
// name and the manufacturer tell the entries apart.
QJsonObject bare(const QString &name, std::optional<QString> manufacturer)
{
    QJsonObject p{{"name", name}, {"description", "USB Serial"}, {"vid", 9025}, {"pid", 32822}};
    if (manufacturer)
        p["manufacturer"] = *manufacturer;
    p["device"] = QJsonObject{{"id", "tavrik-gallix"}};
    return p;
}

class PointerEditTest : public TuningTest {
protected:
    // The caller owns the page, so it is destroyed when the test's unique_ptr goes out of scope.
    // Its state is passed to watch before the page is shown at a fixed size.
    std::unique_ptr<PointerEdit> open()
    {
        auto page = std::make_unique<PointerEdit>();
        watch(page->state().get());
        page->resize(900, 700);
        page->show();
        return page;
    }
    static void type(QLineEdit *field, const QString &text)
    {
        // Focus comes first so that keyClicks reaches the field as typed input.
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // The page argument is unused; the wait goes through the rig's sawStatus.
    bool waitStatus(PointerEdit *, const QString &text) { return sawStatus(text); }
};

TEST_F(PointerEditTest, OnlyArduinoPortsAreOffered)
{
    // Only manufacturers written with a capital "Arduino" are expected to count. The Raspberry Pi
    // port, the port without a manufacturer and the lowercase "arduino" port are dropped. The
    // repeated "/dev/cu.first" is offered once.
    load(QJsonArray{bare("/dev/cu.pi", QStringLiteral("Raspberry Pi")), bare("/dev/cu.none", std::nullopt),
                    bare("/dev/cu.first", QStringLiteral("Arduino LLC")), bare("/dev/cu.first", QStringLiteral("Arduino LLC")),
                    bare("/dev/cu.lower", QStringLiteral("arduino")), bare("/dev/cu.second", QStringLiteral("Arduino"))});
    auto page = open();
    // The offered ports keep the order of the port list, first before second.
    EXPECT_EQ(page->state()->arduinoPorts(), (QStringList{"/dev/cu.first", "/dev/cu.second"}));
    ASSERT_NE(page->portChooser(), nullptr);
    EXPECT_EQ(page->portChooser()->shownText(), "/dev/cu.first");
    EXPECT_EQ(page->noDeviceText(), nullptr);
    EXPECT_TRUE(page->modifyButton()->isEnabled());

    // The second port chosen: the write goes there.
    emit page->portChooser()->activated(1);
    // Activating index 1 selects the second offered port, and the state's address follows the
    // chooser.
    EXPECT_EQ(page->state()->address(), "/dev/cu.second");
    EXPECT_EQ(page->portChooser()->shownText(), "/dev/cu.second");
    type(page->recordAField(), "1000");
    type(page->recordBField(), "5");
    QTest::mouseClick(page->modifyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitStatus(page.get(), "Done."));
    // Record A "1000" and record B "5" are joined into one command, "10005;", followed by
    // "complete;". Afterwards the simulator holds 5 in cell "1000" of that port only.
    EXPECT_EQ(commands("/dev/cu.second"), (QStringList{"10005;", "complete;"}));
    EXPECT_TRUE(commands("/dev/cu.first").isEmpty());
    EXPECT_EQ(sim().cell("/dev/cu.second", "1000"), 5);
}

TEST_F(PointerEditTest, NoArduinoPort)
{
    load(QJsonArray{bare("/dev/cu.pi", QStringLiteral("Raspberry Pi"))});
    auto page = open();
    // With no matching port the chooser is absent and the no-device text takes its place. Writing
    // is disabled, while the log export stays available.
    EXPECT_EQ(page->portChooser(), nullptr);
    ASSERT_NE(page->noDeviceText(), nullptr);
    EXPECT_EQ(page->noDeviceText()->text(), currentStrings().main().noDevice());
    EXPECT_FALSE(page->modifyButton()->isEnabled());
    EXPECT_TRUE(page->exportButton()->isEnabled());
    EXPECT_EQ(page->title(), "Record Modification");
}

TEST_F(PointerEditTest, EmptyRecordsSendASemicolonAndDoneLastsThreeSeconds)
{
    // Scale 1.0 runs the real pauses so that the three-second "Done." can be timed.
    tavrik::setDelayScale(1.0);
    load(devicePort("tavrik-gallix"));
    auto page = open();
    QTest::mouseClick(page->modifyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitStatus(page.get(), "Done."));
    QElapsedTimer clock;
    clock.start();
    // With both records empty, the write is just ";" followed by "complete;". The button is
    // enabled again while "Done." still shows.
    EXPECT_EQ(commands(), (QStringList{";", "complete;"}));
    EXPECT_TRUE(page->modifyButton()->isEnabled());
    ASSERT_TRUE(waitStatus(page.get(), QString()));
    // The clock starts only once "Done." is seen, so 2900 leaves slack below the three seconds.
    // slowRunBound widens the upper limit on slow runs.
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_LT(clock.elapsed(), testenv::slowRunBound(10000));
}

TEST_F(PointerEditTest, TheFirstPressesDelayClearsTheSecondDone)
{
    tavrik::setDelayScale(1.0);
    load(devicePort("tavrik-gallix"));
    auto page = open();
    QTest::mouseClick(page->modifyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitStatus(page.get(), "Done."));
    QElapsedTimer first;
    first.start();
    // The first press's delay has started. Timers fire in the order they fall
    // due however late the loop runs: this one after that delay and, once the
    // second "Done." stands after the spin below, before the second's.
    PageState *state = page->state().get();
    std::optional<QString> atGuard;
    QObject guard; // ends the watch and the timers with the test
    // This fires 3100 ms after the first "Done.". By then the first press's delay has run out, so
    // the status must already be empty even though the second "Done." is younger.
    QTimer::singleShot(3100, Qt::PreciseTimer, &guard, [&, state] { atGuard = state->statusText(); });
    testenv::spin(200);
    // The second write without its pauses, so that only its own work stands
    // inside the first delay; its "Done." takes its three seconds again.
    bool second = true;
    // When the second write reaches "Done.", the scale returns to 1.0 so that its own clearing
    // delay lasts the full three seconds. The flag makes this happen only once.
    QObject::connect(state, &PageState::changed, &guard, [&, state] {
        if (second && state->statusText() == "Done.") {
            second = false;
            tavrik::setDelayScale(1.0);
        }
    });
    // Scale 0 removes the second write's pauses.
    tavrik::setDelayScale(0);
    QTest::mouseClick(page->modifyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitStatus(page.get(), "Done."));
    bool secondOver = false;
    // Set once the second "Done." has had its own three seconds, so the test outlives that delay
    // before the guard is destroyed.
    QTimer::singleShot(3100, Qt::PreciseTimer, &guard, [&] { secondOver = true; });
    EXPECT_EQ(commands(), (QStringList{";", "complete;", ";", "complete;"}));
    ASSERT_TRUE(waitStatus(page.get(), QString()));
    EXPECT_GE(first.elapsed(), 2900);
    ASSERT_TRUE(waitFor([&] { return atGuard.has_value(); }));
    EXPECT_EQ(*atGuard, QString()) << "cleared by the first press's delay";
    // The second delay ends within the test.
    ASSERT_TRUE(waitFor([&] { return secondOver; }));
}

TEST_F(PointerEditTest, AFailedWrite)
{
    load(devicePort("tavrik-gallix"));
    // Every open fails. The page gives up after five open attempts, shows the write error and
    // writes nothing.
    ASSERT_TRUE(sim().setFailure(kPort, QJsonObject{{"openFails", true}}));
    auto page = open();
    type(page->recordAField(), "0005");
    type(page->recordBField(), "9");
    QTest::mouseClick(page->modifyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitStatus(page.get(), currentStrings().main2().writeError()));
    EXPECT_TRUE(sim().writes(kPort).isEmpty());
    EXPECT_EQ(sim().events(kPort, "open").size(), 5);
}

TEST_F(PointerEditTest, ExportLogShowsThePathOrTheError)
{
    load(devicePort("tavrik-gallix"));
    auto page = open();
    int done = 0;
    // logExportDone is counted once per export, and only after the dialog's OK is pressed.
    QObject::connect(page.get(), &PointerEdit::logExportDone, page.get(), [&] { ++done; });

    // No user data folder yet: the export fails.
    QTest::mouseClick(page->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->findChild<MessageDialog *>() != nullptr; }));
    auto *d = page->findChild<MessageDialog *>();
    EXPECT_EQ(d->titleText()->text(), "Log Export Failed");
    EXPECT_TRUE(d->contentText()->text().startsWith("Failed to export log: "));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return done == 1; }));

    // Once the data folder exists, the second export succeeds.
    ASSERT_TRUE(QDir().mkpath(testenv::dataFolder()));
    AppLogger::log("a line to export");
    // Runs pending deferred deletions before the second export, so findChild below looks for the
    // new dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(page->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        auto *m = page->findChild<MessageDialog *>();
        return m && m->titleText()->text() == "Log Exported";
    }));
    d = page->findChild<MessageDialog *>();
    const QString path = d->contentText()->text();
    // The success dialog's text is the exported file's path inside the data folder, and the file
    // contains the logged line.
    EXPECT_TRUE(path.startsWith(testenv::dataFolder() + "/debug_log_")) << path.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("a line to export"));
    // done is still 1 here: the signal waits for the dialog to be dismissed.
    EXPECT_EQ(done, 1);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return done == 2; }));
}

TEST_F(PointerEditTest, LabelsAndAccessibleNames)
{
    load(devicePort("tavrik-gallix"));
    auto page = open();
    EXPECT_EQ(page->modifyButton()->text(), "Modify");
    EXPECT_EQ(page->exportButton()->text(), "Export Log");
    EXPECT_EQ(page->recordAField()->accessibleName(), "A record :");
    EXPECT_EQ(page->recordBField()->accessibleName(), "B record :");
    // After switching to Japanese, only the modify label follows the locale. The export label and
    // the title stay in English.
    LocaleSettings::setLocale(AppLocale::ja);
    EXPECT_EQ(page->modifyButton()->text(), currentStrings().pointer().modify());
    EXPECT_EQ(page->exportButton()->text(), "Export Log");
    EXPECT_EQ(page->title(), "Record Modification");
    // English is restored so that later tests see English labels.
    LocaleSettings::setLocale(AppLocale::en);
}

} // namespace
