/*
 * Tests drive the firmware update page inside a PageStack against a simulated serial device, a
 * local file rig and a local HTTP server, checking texts, colours, sizes, layout, selection,
 * progress display and navigation. SetUp scales library delays to 0.05, loads one device of
 * version 3 on kPort and builds a 1200x720 stack rooted at a "Home" page; TearDown deletes the
 * stack and restores the scale. Tests open the page with openPage, which starts the page's loading
 * with no further call, and most then call settle before checking widgets. openForDfu adds a
 * listed local file and a flashing tool script, so a click on Update runs a whole DFU update.
 */
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/async.h"
#include "common/theme.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "example_app.h"
#include "firmUpdate.h"
#include "firm_update_state.h"
#include "later_pages.h"
#include "support/firm_rig.h"
#include "support/focus_ring.h"
#include "support/status_record.h"

namespace {

const QString kPort = "/dev/cu.usbmodem1101";
const QString kGallix = "tavrik-gallix";

class FirmUpdatePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so a missing simulation library fails every
        // test before any device is loaded.
        ASSERT_TRUE(testenv::devsimLibrary().size());
        // At 0.05, library waits run at a twentieth of their length; TearDown sets 1.0 back so the
        // factor cannot carry over into later suites.
        tavrik::setDelayScale(0.05);
        // Mode 0 is the mode DarkModeTakesTheDarkTextColour switches away from and back to;
        // setting it here keeps a mode left by an earlier test from changing colours.
        setDisplayMode(0);
        ASSERT_TRUE(shellrig::load(QJsonArray{
            shellrig::port(kPort, shellrig::device(kGallix, 3, 0), "Arduino", "Arduino Leonardo")}));
        // The fixture owns the stack; TearDown's delete takes the root and every page still open
        // with it.
        stack = new PageStack;
        stack->resize(1200, 720);
        stack->setRoot(new PlaceholderPage("Home"));
    }
    void TearDown() override
    {
        delete stack;
        tavrik::setDelayScale(1.0);
    }

    // Returns nullptr when the top of the stack is not a FirmUpdate; the stack is shown so that
    // isVisible checks on the page's widgets can be true at all.
    FirmUpdate *openPage()
    {
        stack->open(makeFirmUpdatePage(kPort, kGallix));
        auto *page = qobject_cast<FirmUpdate *>(stack->top());
        stack->show();
        return page;
    }
    // Waits until the page's opening steps have settled.
    static void settle(FirmUpdate *page)
    {
        // The quiet timer restarts whenever the state reports loading, so this returns only after
        // loading has stayed down for 400 ms in a row, or after 15 s; the wait's result is
        // dropped, so a timeout fails nothing by itself.
        QElapsedTimer quiet;
        quiet.start();
        shellrig::waitFor(
            [&] {
                if (page->state()->isLoading())
                    quiet.restart();
                return quiet.elapsed() > 400;
            },
            15000);
    }
    // A page with one firmware file listed, on a board whose DFU listing
    // changes after "sreset;"; flashing runs the given script.
    FirmUpdate *openForDfu(const QString &flashing)
    {
        const QString marker = testenv::home() + "/marker";
        // With "-l" the script prints one DFU entry only while the marker file is absent, then
        // exits 0; any other call runs the given flashing script.
        rig.toolsPresent("if [ \"$1\" = -l ]; then [ -e '" + marker +
                         "' ] || echo 'Found DFU: [2341:0069] path=\"1-1\", alt=0'; exit 0; fi; " + flashing);
        QJsonObject p = shellrig::port(kPort, shellrig::device(kGallix, 3, 0), "Arduino", "Arduino Leonardo");
        p["boot"] = QJsonObject{{"sresetMarker", marker}};
        if (!shellrig::load(QJsonArray{p}))
            return nullptr;
        // A local file gives the list a row without any download; loadFiles is run to its end
        // below so row 0 exists before a test selects it.
        firmrig::writeFile(rig.firmwareFolder(kGallix) + "/Tavrik-Gallix-v5.bin", "BIN5");
        FirmUpdate *page = openPage();
        testenv::run(page->state()->loadFiles());
        return page;
    }
    QStringList rows(FirmUpdate *page) const
    {
        QStringList out;
        for (int i = 0; i < page->fileList()->count(); ++i)
            out << page->fileList()->item(i)->text();
        return out;
    }

    firmrig::Rig rig;
    PageStack *stack = nullptr;
};

} // namespace

TEST_F(FirmUpdatePage, ShowsTheToolTextWhileTheToolsAreIncomplete)
{
    // A 404 for the tool archive leaves the tools incomplete, so the download flag stays up after
    // settling and the tool text stays in place of the columns.
    rig.server.set("/product/updater/updater.zip", testenv::Route{404, ""});
    FirmUpdate *page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "Firmware Update");
    // Waiting for the flag first keeps settle from ending in a quiet gap before the download has
    // begun.
    ASSERT_TRUE(shellrig::waitFor([&] { return page->state()->updaterDownloading(); }));
    settle(page);
    EXPECT_TRUE(page->toolDownloadText()->isVisible());
    EXPECT_EQ(page->toolDownloadText()->text(), "Downloading update tool.");
    EXPECT_EQ(page->toolDownloadText()->fontSize(), 12);
    EXPECT_FALSE(page->columns()->isVisible());
    EXPECT_FALSE(page->fileList()->isVisible());
    EXPECT_FALSE(page->updateButton()->isVisible());
}

TEST_F(FirmUpdatePage, ShowsTheFilesTheButtonsAndTheVersionLine)
{
    rig.toolsPresent();
    rig.server.set("/product/tavrik-gallix/update.dat", testenv::Route{200, "LATESTVER5;", 1500});
    rig.server.set("/product/tavrik-gallix/firmware/Tavrik-Gallix-v5.bin", "BIN5");
    // The local v4 file and the downloaded v5 file both end up as rows, v4 first.
    firmrig::writeFile(rig.firmwareFolder(kGallix) + "/Tavrik-Gallix-v4.bin", "BIN4");
    FirmUpdate *page = openPage();
    // The plain busy overlay while the firmware is fetched; no version yet.
    ASSERT_TRUE(shellrig::waitFor([&] { return page->state()->isLoading(); }));
    EXPECT_TRUE(page->overlay()->isLoading());
    EXPECT_FALSE(page->overlay()->ring()->isDeterminate());
    EXPECT_FALSE(page->warningLine()->isVisible());
    EXPECT_EQ(page->versionLine()->text(), "");
    settle(page);
    EXPECT_FALSE(page->overlay()->isLoading());
    EXPECT_TRUE(page->columns()->isVisible());
    EXPECT_EQ(page->heading()->text(), "Firmware Files");
    EXPECT_EQ(page->heading()->fontSize(), 16);
    EXPECT_EQ(page->instruction()->text(), "Select target version and click Update button.");
    EXPECT_EQ(page->instruction()->fontSize(), 14);
    EXPECT_EQ(page->fileList()->size(), QSize(300, 300));
    EXPECT_EQ(rows(page), (QStringList{"Tavrik-Gallix-v4.bin", "Tavrik-Gallix-v5.bin"}));
    EXPECT_EQ(page->updateButton()->text(), "Update");
    EXPECT_EQ(page->backHomeButton()->text(), "Back to Home");
    EXPECT_EQ(page->updateButton()->size(), QSize(140, 35));
    EXPECT_EQ(page->backHomeButton()->size(), QSize(140, 35));
    // With 5 above the device's 3 the line is red and asks for the update; an equal version gives
    // the green line of the next test.
    EXPECT_EQ(page->versionLine()->text(), "Latest Version is 5. Please update firmware.");
    EXPECT_EQ(page->versionLine()->color(), QColor(0xF4, 0x43, 0x36));
    EXPECT_EQ(page->versionLine()->fontSize(), 18);
    EXPECT_EQ(page->versionLine()->fontWeight(), 500);
    // The right column lies 50 to the right of the left one and 20 lower.
    const QPoint list = page->fileList()->mapTo(page->columns(), QPoint(0, 0));
    const QPoint version = page->versionLine()->mapTo(page->columns(), QPoint(0, 0));
    EXPECT_EQ(version.y(), page->heading()->mapTo(page->columns(), QPoint(0, 0)).y() + 20);
    EXPECT_EQ(version.x(), list.x() + 300 + 50);
}

TEST_F(FirmUpdatePage, ADeviceOnItsLatestVersionShowsTheGreenLine)
{
    rig.toolsPresent();
    // LATESTVER3 matches the device's version 3, so no update is required.
    rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER3;");
    FirmUpdate *page = openPage();
    settle(page);
    // The version line can be filled after loading has settled, so the test waits for any text
    // first.
    ASSERT_TRUE(shellrig::waitFor([&] { return !page->versionLine()->text().isEmpty(); }));
    EXPECT_EQ(page->versionLine()->text(), "Using Latest version. Update is not required.");
    EXPECT_EQ(page->versionLine()->color(), QColor(0x4C, 0xAF, 0x50));
}

TEST_F(FirmUpdatePage, OneRowIsSelectedAtATimeByClickOrKey)
{
    rig.toolsPresent();
    for (const char *name : {"Tavrik-Gallix-v3.bin", "Tavrik-Gallix-v4.bin", "Tavrik-Gallix-v5.bin"})
        firmrig::writeFile(rig.firmwareFolder(kGallix) + "/" + name, "B");
    FirmUpdate *page = openPage();
    testenv::run(page->state()->loadFiles());
    ASSERT_EQ(page->fileList()->count(), 3);
    // -1 means no row is selected; neither the state nor the list holds a selection after loading.
    EXPECT_EQ(page->state()->selectedFile(), -1);
    EXPECT_TRUE(page->fileList()->selectedItems().isEmpty());
    // Clicks the centre of the row's rectangle in the viewport, where the list takes its mouse
    // events.
    auto click = [&](int row) {
        const QRect r = page->fileList()->visualItemRect(page->fileList()->item(row));
        QTest::mouseClick(page->fileList()->viewport(), Qt::LeftButton, {}, r.center());
    };
    click(0);
    EXPECT_EQ(page->state()->selectedFile(), 0);
    click(2);
    EXPECT_EQ(page->state()->selectedFile(), 2);
    ASSERT_EQ(page->fileList()->selectedItems().size(), 1);
    EXPECT_EQ(page->fileList()->selectedItems()[0]->text(), "Tavrik-Gallix-v5.bin");
    page->fileList()->setFocus();
    // Up from row 2 moves to row 1, and the state follows the keyboard just as it follows clicks.
    QTest::keyClick(page->fileList(), Qt::Key_Up);
    EXPECT_EQ(page->state()->selectedFile(), 1);
    EXPECT_EQ(page->fileList()->selectedItems().size(), 1);
    EXPECT_FALSE(page->fileList()->accessibleName().isEmpty());
    // The list shows where the keyboard is.
    const auto [without, with] = focusring::ringPixels(page->fileList(), page->findChild<QPushButton *>());
    // Without focus the count must be non-negative, and focusing the list must add more than 20 to
    // it.
    ASSERT_GE(without, 0);
    EXPECT_GT(with, without + 20);
}

TEST_F(FirmUpdatePage, UpdateWithoutASelectionShowsTheErrorForFiveSeconds)
{
    rig.toolsPresent();
    FirmUpdate *page = openPage();
    settle(page);
    StatusRecord status(page->state());
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(page->updateButton(), Qt::LeftButton);
    ASSERT_TRUE(status.waitFor("Error:Select target file."));
    EXPECT_EQ(page->statusLine()->color(), QColor(0xF4, 0x43, 0x36));
    EXPECT_EQ(page->statusLine()->fontSize(), 16);
    // The line clears itself; up to 10 s is allowed and at least 5 s must pass, so this timer is
    // not shortened by the 0.05 delay scale.
    ASSERT_TRUE(shellrig::waitFor([&] { return page->statusLine()->text().isEmpty(); }, 10000));
    EXPECT_GE(t.elapsed(), 5000);
    EXPECT_EQ(stack->top(), page);
}

TEST_F(FirmUpdatePage, TheProgressOverlayShowsPercentElapsedMessageAndWarning)
{
    rig.toolsPresent();
    FirmUpdate *page = openPage();
    settle(page);
    FirmUpdateState *s = page->state();
    // The window must be active for focus to be given and later handed back, which the end of this
    // test checks.
    stack->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stack));
    page->updateButton()->setFocus(Qt::TabFocusReason);
    s->startProgress("Preparing...");
    EXPECT_TRUE(page->overlay()->isLoading());
    EXPECT_FALSE(page->overlay()->ring()->isDeterminate());
    EXPECT_EQ(page->overlay()->messageLabel()->text(), "Preparing...");
    EXPECT_EQ(page->overlay()->elapsedLabel()->text(), "00:00");
    EXPECT_TRUE(page->warningLine()->isVisible());
    EXPECT_EQ(page->warningLine()->text(), "Do NOT disconnect USB until completion.");
    EXPECT_EQ(page->warningLine()->color(), QColor(0xFF, 0xC1, 0x07));
    EXPECT_EQ(page->warningLine()->fontWeight(), 600);
    // QRect::bottom is top plus height minus 1, so the extra 1 makes this the gap under the
    // warning: 60 pixels to the overlay's bottom edge.
    EXPECT_EQ(page->overlay()->height() - page->warningLine()->geometry().bottom() - 1, 60);
    // Covered, so out of the keyboard's reach too.
    EXPECT_FALSE(page->updateButton()->isEnabled());
    EXPECT_FALSE(page->fileList()->isEnabled());
    s->setProgress(36.0, QString("Writing..."));
    EXPECT_TRUE(page->overlay()->ring()->isDeterminate());
    EXPECT_EQ(page->overlay()->ring()->percentText(), "36%");
    EXPECT_EQ(page->overlay()->messageLabel()->text(), "Writing...");
    // The ticker counts on: a slow loop may show "00:01" too briefly to see.
    ASSERT_TRUE(shellrig::waitFor([&] { return page->overlay()->elapsedLabel()->text() >= QString("00:01"); }, 30000));
    // The overlay covers the content; the frame's back control stays usable.
    QWidget *hit = QApplication::widgetAt(page->updateButton()->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(hit == page->overlay() || page->overlay()->isAncestorOf(hit));
    // A finished run stays covered: the overlay keeps loading with an indeterminate ring and the
    // final message until stopProgress.
    s->finishProgress("Update completed.");
    EXPECT_TRUE(page->overlay()->isLoading());
    EXPECT_FALSE(page->overlay()->ring()->isDeterminate());
    EXPECT_EQ(page->overlay()->messageLabel()->text(), "Update completed.");
    s->stopProgress();
    EXPECT_TRUE(page->updateButton()->isEnabled());
    // The keyboard is back on the button that started the run.
    EXPECT_EQ(QApplication::focusWidget(), page->updateButton());
    EXPECT_FALSE(page->overlay()->isLoading());
    EXPECT_FALSE(page->warningLine()->isVisible());
}

TEST_F(FirmUpdatePage, AResultReplacesThePageWithAFreshMainScreen)
{
    FirmUpdate *page = openForDfu("exit 0");
    ASSERT_NE(page, nullptr);
    QPointer<FirmUpdate> alive(page);
    page->state()->selectFile(0);
    QTest::mouseClick(page->updateButton(), Qt::LeftButton);
    ASSERT_TRUE(shellrig::waitFor([&] { return qobject_cast<ExampleApp *>(stack->top()) != nullptr; }, 20000));
    // Depth 2 with "Home" still at index 0 means the main screen took the page's place rather than
    // being pushed above it.
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(qobject_cast<PlaceholderPage *>(stack->pageAt(0))->pageName(), "Home");
    // The page object must be destroyed as well, not only covered.
    ASSERT_TRUE(shellrig::waitFor([&] { return alive.isNull(); }));
}

TEST_F(FirmUpdatePage, BackToHomeClosesThePageAndARunGoesOnWithoutReturning)
{
    const QString log = testenv::home() + "/ran";
    // The tool sleeps 0.3 s before leaving its file, so the run is still going when Back is
    // clicked.
    FirmUpdate *page = openForDfu("sleep 0.3; touch '" + log + "'");
    ASSERT_NE(page, nullptr);
    page->state()->selectFile(0);
    QTest::mouseClick(page->updateButton(), Qt::LeftButton);
    ASSERT_TRUE(shellrig::waitFor([&] { return page->state()->isUpdating(); }));
    // The back control of the frame stays usable during a run.
    ASSERT_TRUE(page->backButton()->isVisible());
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(stack->depth(), 1);
    // The file appears after the page is gone, so closing the page does not stop the tool.
    ASSERT_TRUE(shellrig::waitFor([&] { return QFileInfo::exists(log); }, 20000));
    // 675 ms: 3500 ms at the 0.05 scale is 175 ms, plus 500 ms; after it the finished run must
    // still not have pushed a main screen.
    testenv::spin(3500 * 0.05 + 500);
    EXPECT_EQ(stack->depth(), 1);
    EXPECT_NE(qobject_cast<PlaceholderPage *>(stack->top()), nullptr);

    // Back to Home as a button, with nothing running.
    rig.toolsPresent();
    FirmUpdate *again = openPage();
    settle(again);
    QTest::mouseClick(again->backHomeButton(), Qt::LeftButton);
    EXPECT_EQ(stack->depth(), 1);
}

TEST_F(FirmUpdatePage, DarkModeTakesTheDarkTextColour)
{
    rig.toolsPresent();
    setDisplayMode(1);
    FirmUpdate *page = openPage();
    settle(page);
    EXPECT_EQ(page->heading()->color(), AppTheme::textColor());
    EXPECT_EQ(page->instruction()->color(), AppTheme::textColor());
    setDisplayMode(0);
    // After switching back to mode 0 the heading is compared with the current theme colour, so the
    // label must follow the mode change.
    EXPECT_EQ(page->heading()->color(), AppTheme::textColor());
}

// Run under Xvfb with TAVRIK_SCREENSHOT_DIR set: shows the page and takes
// pictures of the whole screen.
TEST_F(FirmUpdatePage, Screenshot)
{
    const QString dir = qEnvironmentVariable("TAVRIK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVRIK_SCREENSHOT_DIR not set";
    rig.toolsPresent();
    rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;");
    rig.server.set("/product/tavrik-gallix/firmware/Tavrik-Gallix-v5.bin", "BIN5");
    firmrig::writeFile(rig.firmwareFolder(kGallix) + "/Tavrik-Gallix-v4.bin", "BIN4");
    stack->resize(1280, 800);
    stack->move(0, 0);
    FirmUpdate *page = openPage();
    settle(page);
    // Selects the v5 row and puts an error on the status line so the first picture shows both.
    page->state()->selectFile(1);
    page->state()->textUpdate("Error:Select target file.", 30);
    // The rig's PATH holds only stand-ins: take ImageMagick from the system's folders.
    const QString import = QStandardPaths::findExecutable("import", {"/usr/local/bin", "/usr/bin", "/bin"});
    ASSERT_FALSE(import.isEmpty());
    // Gives the window time to paint before each capture.
    testenv::spin(500);
    QProcess::execute(import, {"-window", "root", dir + "/firm_update.png"});
    page->state()->startProgress("Writing...");
    page->state()->setProgress(36);
    testenv::spin(1500);
    QProcess::execute(import, {"-window", "root", dir + "/firm_update_progress.png"});
}
