// The device picture panel and the image window: the picture path, the
// arguments a new window gets, its title and frame, zoom and pan, the
// fallback inside the window, and the program's two start modes.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "common/platform/image_window_launcher.h"
#include "common/widget/dialogs.h"
#include "common/widget/tn.h"
#include "device/view.h"
#include "image_window_args.h"
#include "main2.h"
#include "support/focus_ring.h"
#include "support/recording_launcher.h"
#include "support/shell_rig.h"
#include "support/test_env.h"

namespace {

// Tests how a device's picture panel derives its picture path and title, packs the arguments for a
// separate image window, and shows the picture in a dialog inside its own window when no second
// window can be started. The fixture installs a recording launcher, chosen per test to succeed or
// fail, that appends every argument list it is asked to start to the shared started list. TearDown
// removes it so later tests never see it. Further tests drive the image viewer window and its
// zoom-pan view by mouse and keyboard, then run the real program, named by an environment
// variable, in both of its start modes.
class ImageWindow : public ::testing::Test {
protected:
    // Clearing the launcher matters because the recording launcher was given the address of this
    // fixture's started list, which is destroyed with the fixture.
    void TearDown() override { ImageWindowLauncher::setCurrent(nullptr); }
    // With works false the launcher reports failure, which is what drives a panel into its
    // in-window fallback dialog in the tests below.
    void useLauncher(bool works) { ImageWindowLauncher::setCurrent(std::make_unique<RecordingLauncher>(&started, works)); }
    // A Rovane's picture panel, shown in the window, where no second window can be made.
    DeviceView *panelWithoutASecondWindow(QWidget &window)
    {
        useLauncher(false);
        // The fallback test later expects a 960x660 dialog inside this 1000x700 window, 40 pixels
        // smaller each way.
        window.resize(1000, 700);
        // Parented to the window, so the window deletes the panel; the caller gets a non-owning
        // pointer.
        auto *panel = new DeviceView(QStringLiteral("tavrik-rovane"), QStringLiteral("rh"), &window);
        window.show();
        return panel;
    }
    // One entry per launch request, in the order the requests were made.
    QList<QStringList> started;
};

// Each row pairs a device id and direction with the expected path and title. For example,
// "tavrik-fenrik" with "lh" gives asset/fenrik/img/KeyLH.png and "TAVRIK-FENRIK - LH". An empty
// direction gives Key.png and a title ending in " - ". Every state starts 250 high and not
// hovered.
TEST(DeviceViewState, PicturePathAndTitle)
{
    const struct {
        const char *id, *direction, *path, *title;
    } cases[] = {
        {"tavrik-gallix", "flip", "asset/gallix/img/KeyFlip.png", "TAVRIK-GALLIX - FLIP"},
        {"tavrik-rovane", "rh", "asset/rovane/img/KeyRH.png", "TAVRIK-ROVANE - RH"},
        {"tavrik-corvel", "std", "asset/corvel/img/KeyStd.png", "TAVRIK-CORVEL - STD"},
        {"tavrik-fenrik", "lh", "asset/fenrik/img/KeyLH.png", "TAVRIK-FENRIK - LH"},
        {"tavrik-gallix", "", "asset/gallix/img/Key.png", "TAVRIK-GALLIX - "},
    };
    for (const auto &c : cases) {
        DeviceViewState s(QString::fromLatin1(c.id), QString::fromLatin1(c.direction));
        EXPECT_EQ(s.viewPath(), QString::fromLatin1(c.path));
        EXPECT_EQ(s.windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(s.imageHeight(), 250);
        EXPECT_FALSE(s.hovered());
    }
}

// The JSON must keep the key order viewPath, deviceName, direction exactly, because the whole
// string is compared.
TEST(ImageWindowArguments, JsonKeepsItsKeyOrderAndReadsBack)
{
    DeviceViewState s(QStringLiteral("tavrik-fenrik"), QStringLiteral("lh"));
    EXPECT_EQ(s.imageWindowArguments().toJson(),
              QStringLiteral(R"({"viewPath":"asset/fenrik/img/KeyLH.png","deviceName":"tavrik-fenrik","direction":"lh"})"));
    // A quote, a backslash, non-ASCII text and a newline all need escaping, so each must survive
    // the round trip unchanged.
    const ImageWindowArguments odd{QStringLiteral("a\"b\\c.png"), QStringLiteral("名前"), QStringLiteral("x\ny")};
    const ImageWindowArguments back = ImageWindowArguments::fromJson(odd.toJson());
    EXPECT_EQ(back.viewPath, odd.viewPath);
    EXPECT_EQ(back.deviceName, odd.deviceName);
    EXPECT_EQ(back.direction, odd.direction);
}

// The cases show that image-window mode needs the first argument to be exactly multi_window. A
// shorter word, or multi_window in second place, does not count.
TEST(ImageWindowArguments, StartModeAndDefaults)
{
    EXPECT_FALSE(isImageWindowMode({}));
    EXPECT_FALSE(isImageWindowMode({"multi"}));
    EXPECT_FALSE(isImageWindowMode({"1", "multi_window"}));
    EXPECT_TRUE(isImageWindowMode({"multi_window", "1", ""}));

    // Empty, missing or unparseable JSON yields the no_image placeholder and the bare title " - ".
    // A non-string viewPath falls back alone, while the other fields are still read. The second
    // argument is not checked, so "x" is accepted.
    const struct {
        QStringList args;
        const char *viewPath, *title;
    } cases[] = {
        {{"multi_window", "1", ""}, "asset/img/no_image.png", " - "},
        {{"multi_window", "1"}, "asset/img/no_image.png", " - "},
        {{"multi_window", "2", R"({"viewPath":"asset/gallix/img/KeyStd.png","deviceName":"tavrik-gallix"})"},
         "asset/gallix/img/KeyStd.png", "TAVRIK-GALLIX - "},
        {{"multi_window", "x", "not json"}, "asset/img/no_image.png", " - "},
        {{"multi_window", "3", R"({"viewPath":5,"deviceName":"tavrik-corvel","direction":"std"})"},
         "asset/img/no_image.png", "TAVRIK-CORVEL - STD"},
    };
    for (const auto &c : cases) {
        const ImageWindowArguments a = imageWindowArgumentsFrom(c.args);
        // The joined arguments are streamed into the failure message so a failing row names
        // itself.
        EXPECT_EQ(a.viewPath, QString::fromLatin1(c.viewPath)) << c.args.join(' ').toStdString();
        EXPECT_EQ(a.windowTitle(), QString::fromLatin1(c.title)) << c.args.join(' ').toStdString();
    }
}

// A working launcher gets one request per click and never opens the fallback dialog. The panel is
// 300x250 and shows a pointing-hand cursor.
TEST_F(ImageWindow, EveryClickStartsANewWindow)
{
    useLauncher(true);
    DeviceView view(QStringLiteral("tavrik-gallix"), QStringLiteral("flip"));
    view.show();
    EXPECT_TRUE(view.pictureLoaded());
    EXPECT_EQ(view.size(), QSize(300, 250));
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&view, Qt::LeftButton);
    QTest::mouseClick(&view, Qt::LeftButton);
    const QString json = QStringLiteral(R"({"viewPath":"asset/gallix/img/KeyFlip.png","deviceName":"tavrik-gallix","direction":"flip"})");
    // Both requests carry the same JSON, while the second argument goes from 1 to 2 with each
    // launch.
    EXPECT_EQ(started, (QList<QStringList>{{"multi_window", "1", json}, {"multi_window", "2", json}}));
    EXPECT_EQ(view.fallbackDialog(), nullptr);
}

// The keyboard reaches the picture: it shows the ring, Space starts a window,
// and it is named by the window's title, which follows the device shown.
TEST_F(ImageWindow, TheKeyboardFocusesAndOpensThePicture)
{
    useLauncher(true);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *other = new QPushButton(QStringLiteral("other"), &window);
    auto *view = new DeviceView(QStringLiteral("tavrik-gallix"), QStringLiteral("flip"), &window);
    column->addWidget(other);
    column->addWidget(view);
    // ringPixels yields counts for the panel without and with focus, with the other button taking
    // the focus away. The focused count must exceed the unfocused one by more than 20.
    const auto [without, with] = focusring::ringPixels(view, other);
    ASSERT_GE(without, 0);
    EXPECT_GT(with, without + 20);
    // The ring has a room of its own: unfocused, the panel's edge is bare.
    other->setFocus();
    const QImage bare = view->grab().toImage();
    // ringRoom is the margin the panel keeps for the ring.
    const int room = DeviceView::ringRoom;
    QSet<QRgb> edge;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            if (x < room || y < room || x >= bare.width() - room || y >= bare.height() - room)
                edge.insert(bare.pixel(x, y));
    // Every unfocused pixel inside that margin is a single colour, which shows that the ring is
    // drawn in its own margin and not over the picture.
    EXPECT_EQ(edge.size(), 1);
    EXPECT_EQ(view->accessibleName(), QStringLiteral("TAVRIK-GALLIX - FLIP"));
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].last().contains("KeyFlip.png"));
    // setDevice must update the accessible name and reload the picture; the second Space then
    // launches with the new device in the JSON.
    view->setDevice(QStringLiteral("tavrik-rovane"), QStringLiteral("rh"));
    EXPECT_EQ(view->accessibleName(), QStringLiteral("TAVRIK-ROVANE - RH"));
    EXPECT_TRUE(view->pictureLoaded());
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_EQ(started.size(), 2);
    EXPECT_TRUE(started[1].last().contains("\"deviceName\":\"tavrik-rovane\"")) << started[1].last().toStdString();
}

TEST_F(ImageWindow, HoverShowsTheBadge)
{
    DeviceView view(QStringLiteral("tavrik-gallix"), QStringLiteral("std"));
    view.show();
    // Enter and leave events are sent directly, so the result does not depend on where the real
    // cursor is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(view.state()->hovered());
    const QImage with = view.grab().toImage();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.state()->hovered());
    const QImage without = view.grab().toImage();
    // The badge darkens the middle of the picture.
    EXPECT_NE(with.pixel(150, 125), without.pixel(150, 125));
}

TEST_F(ImageWindow, WithoutASecondWindowThePictureShowsInThisOne)
{
    QWidget window;
    DeviceView *view = panelWithoutASecondWindow(window);
    QTest::mouseClick(view, Qt::LeftButton);
    // A failing launcher makes the click open the fallback dialog, titled like the window would be
    // and holding a ZoomPanView.
    ASSERT_NE(view->fallbackDialog(), nullptr);
    QWidget *dialog = view->fallbackDialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->size(), QSize(960, 660));
    EXPECT_EQ(dialog->findChild<TN *>("fallbackTitle")->text(), QStringLiteral("TAVRIK-ROVANE - RH"));
    EXPECT_NE(dialog->findChild<ZoomPanView *>(), nullptr);
    // The close cross shows the keyboard focus on the dark bar.
    auto *close = dialog->findChild<QToolButton *>("fallbackClose");
    // The ring is white there, as the cross is: it adds the ring's pixels to the cross's.
    const auto [without, with] =
        focusring::ringPixels(close, dialog->findChild<ZoomPanView *>(), QColor::fromRgba(0xFF212121));
    EXPECT_GE(without, 0);
    EXPECT_GT(with - without, 20);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Hiding alone does not clear fallbackDialog(). The dialog is reported null only after the
    // deferred deletions posted by the close have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->fallbackDialog(), nullptr);
}

TEST_F(ImageWindow, AMissingPictureLeavesThePanelEmpty)
{
    useLauncher(false);
    QWidget window;
    window.resize(800, 600);
    // No picture exists for "tavrik-none", so the panel stays empty and pictureLoaded is false.
    auto *view = new DeviceView(QStringLiteral("tavrik-none"), QStringLiteral("std"), &window);
    window.show();
    EXPECT_FALSE(view->pictureLoaded());
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_NE(view->fallbackDialog(), nullptr);
    // In the dialog, a missing picture shows the broken-image icon, not the "Image not found" text
    // that the standalone window uses.
    EXPECT_NE(view->fallbackDialog()->findChild<QLabel *>("brokenImageIcon"), nullptr);
    EXPECT_EQ(view->fallbackDialog()->findChild<TN *>("imageNotFound"), nullptr);
}

TEST(ImageViewerWindow, SetsItsOwnTitleAndFrame)
{
    ImageViewerWindow w(QStringLiteral("asset/fenrik/img/KeyLH.png"), QStringLiteral("tavrik-fenrik"), QStringLiteral("lh"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TAVRIK-FENRIK - LH"));
    EXPECT_EQ(w.titleLabel()->text(), QStringLiteral("TAVRIK-FENRIK - LH"));
    // The window places itself at 100,100 at 800x600 and uses a US English locale, whatever the
    // system settings are.
    EXPECT_EQ(w.geometry(), QRect(100, 100, 800, 600));
    EXPECT_EQ(w.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    QWidget *bar = w.findChild<QWidget *>("titleBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->palette().color(QPalette::Window).rgba(), 0xFF212121u);
    EXPECT_EQ(w.palette().color(QPalette::Window).rgba(), 0xFF000000u);
    auto *view = qobject_cast<ZoomPanView *>(w.imageBody());
    ASSERT_NE(view, nullptr);

    // Fitted and centred, then zoomed within its limits and panned.
    const QRectF fitted = view->pictureRect();
    EXPECT_NEAR(fitted.center().x(), view->width() / 2.0, 1);
    // When fitted, the picture is centred to within a pixel and fills the full width or the full
    // height of the view.
    EXPECT_TRUE(qFuzzyCompare(fitted.width(), double(view->width())) || qFuzzyCompare(fitted.height(), double(view->height())));
    // Thirty steps of 1.2 or of 0.8 go far past either bound, so the exact equality checks that
    // zoomBy clamps to maxZoom and minZoom.
    for (int i = 0; i < 30; ++i)
        view->zoomBy(1.2, view->rect().center());
    EXPECT_DOUBLE_EQ(view->zoom(), ZoomPanView::maxZoom);
    for (int i = 0; i < 30; ++i)
        view->zoomBy(0.8, view->rect().center());
    EXPECT_DOUBLE_EQ(view->zoom(), ZoomPanView::minZoom);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    // The move event is built by hand so that it carries the held left button between press and
    // release.
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 130), view->mapToGlobal(QPointF(140, 130)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(140, 130));
    // At minimum zoom, a drag of 40 by 30 pixels pans by the same 40 by 30.
    EXPECT_NEAR(view->pan().x(), 40, 1);
    EXPECT_NEAR(view->pan().y(), 30, 1);
}

TEST(ImageViewerWindow, AMissingPictureNamesItsPath)
{
    // fromJson on an empty string gives empty fields, so the title is " - " and the body is a
    // ZoomPanView showing the placeholder.
    ImageViewerWindow w(ImageWindowArguments::fromJson(QString()));
    EXPECT_EQ(w.windowTitle(), QStringLiteral(" - "));
    // The placeholder exists; a path that does not is named.
    EXPECT_NE(qobject_cast<ZoomPanView *>(w.imageBody()), nullptr);
    ImageViewerWindow missing(QStringLiteral("asset/x/img/KeyStd.png"), QStringLiteral("tavrik-x"), QStringLiteral("std"));
    auto *text = missing.imageBody()->findChild<TN *>("imageNotFound");
    ASSERT_NE(text, nullptr);
    // A path that does not exist is shown as text, with the path on the second line.
    EXPECT_EQ(text->text(), QStringLiteral("Image not found:\nasset/x/img/KeyStd.png"));
}

// By keyboard alone, as in a picture viewer: the picture holds the focus as
// the window opens and is named by its title; + and - zoom within the
// wheel's limits, the arrows move over the picture, 0 fits it again and
// Escape closes the window, also when the picture is missing.
TEST(ImageViewerWindow, TheKeysOfAPictureViewer)
{
    // The window must be active before focus is checked, because the picture should hold the focus
    // as soon as the window opens.
    ImageViewerWindow w(QStringLiteral("asset/gallix/img/KeyStd.png"), QStringLiteral("tavrik-gallix"), QStringLiteral("std"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *view = qobject_cast<ZoomPanView *>(w.imageBody());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), view);
    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), QStringLiteral("TAVRIK-GALLIX - STD"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&w)->role(), QAccessible::Window);

    using Press = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    // On the main keys + needs Shift. The cases also accept unshifted = and keypad +.
    const Press plus{Qt::Key_Plus, Qt::ShiftModifier}, minus{Qt::Key_Minus, Qt::NoModifier};
    const double step = ZoomPanView::keyZoomStep, move = ZoomPanView::keyPanStep;
    const struct {
        const char *what;
        std::vector<Press> keys;
        double zoom;
        QPointF pan;
    } cases[] = {
        {"+", {plus}, step, {}},
        {"= (+ unshifted)", {{Qt::Key_Equal, Qt::NoModifier}}, step, {}},
        {"keypad +", {{Qt::Key_Plus, Qt::KeypadModifier}}, step, {}},
        {"-", {minus}, 1 / step, {}},
        {"+, +, -", {plus, plus, minus}, step, {}},
        {"+ past the limit", std::vector<Press>(12, plus), ZoomPanView::maxZoom, {}},
        {"- past the limit", std::vector<Press>(12, minus), ZoomPanView::minZoom, {}},
        {"right", {{Qt::Key_Right, Qt::NoModifier}}, 1, {-move, 0}},
        {"left", {{Qt::Key_Left, Qt::NoModifier}}, 1, {move, 0}},
        {"up, up", {{Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}}, 1, {0, 2 * move}},
        {"down", {{Qt::Key_Down, Qt::NoModifier}}, 1, {0, -move}},
        {"+, right, down, 0", {plus, {Qt::Key_Right, {}}, {Qt::Key_Down, {}}, {Qt::Key_0, {}}}, 1, {}},
    };
    const QRectF fitted = view->pictureRect();
    for (const auto &c : cases) {
        // fit() before each row keeps the rows independent of one another.
        view->fit();
        for (const auto &[key, modifiers] : c.keys)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        EXPECT_DOUBLE_EQ(view->zoom(), c.zoom) << c.what;
        EXPECT_NEAR(view->pan().x(), c.pan.x(), 1e-9) << c.what;
        EXPECT_NEAR(view->pan().y(), c.pan.y(), 1e-9) << c.what;
        // Zoomed around the middle: the picture stays centred.
        EXPECT_NEAR(view->pictureRect().center().x(), fitted.center().x() + c.pan.x(), 1e-6) << c.what;
        EXPECT_NEAR(view->pictureRect().width(), fitted.width() * c.zoom, 1e-6) << c.what;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    // Even with no picture, some widget takes the focus, so Escape still closes the window.
    ImageViewerWindow missing(QStringLiteral("asset/x/img/KeyStd.png"), QStringLiteral("tavrik-x"), QStringLiteral("std"));
    missing.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&missing));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(missing.isVisible());
}

// The picture in the fallback dialog takes the same keys, shows the ring
// while it has the focus, and Escape closes the dialog.
TEST_F(ImageWindow, TheFallbackPictureTakesTheSameKeys)
{
    QWidget window;
    DeviceView *panel = panelWithoutASecondWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The panel gets the focus with the Tab reason, as a keyboard user would reach it, before
    // Space opens the dialog.
    panel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel, Qt::Key_Space);
    QWidget *dialog = panel->fallbackDialog();
    ASSERT_NE(dialog, nullptr);
    auto *view = dialog->findChild<ZoomPanView *>();
    auto *close = dialog->findChild<QToolButton *>("fallbackClose");
    ASSERT_TRUE(view && close);
    // Black is the background behind the picture for this ring comparison.
    const auto [without, with] = focusring::ringPixels(view, close, Qt::black);
    EXPECT_GE(without, 0);
    EXPECT_GT(with, without + 20);
    close->setFocus(Qt::TabFocusReason);
    // Tab from the close cross moves the focus to the picture, so the two share the dialog's focus
    // chain.
    QTest::keyClick(close, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name), QStringLiteral("TAVRIK-ROVANE - RH"));
    QTest::keyClick(view, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(view->zoom(), ZoomPanView::keyZoomStep);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // After Escape the focus returns to the panel that opened the dialog.
    EXPECT_EQ(QApplication::focusWidget(), panel);
}

// The real program, started as the picture panel starts it.
TEST(Program, StartsAnImageWindowFromItsArguments)
{
    // TAVRIK_TEST_TOOL names the program binary; this test cannot run without it.
    const QString tool = qEnvironmentVariable("TAVRIK_TEST_TOOL");
    ASSERT_FALSE(tool.isEmpty());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments are built exactly as a launch from the panel would build them, with counter 1.
    p.start(tool, ImageWindowLauncher::arguments(
                      1, DeviceViewState(QStringLiteral("tavrik-gallix"), QStringLiteral("std")).imageWindowArguments().toJson()));
    ASSERT_TRUE(p.waitForStarted());
    // It runs its own loop until its window is closed; the main window's work never starts.
    EXPECT_FALSE(p.waitForFinished(800));
    EXPECT_FALSE(p.readAll().contains("textScaleFactor"));
    // The window is never closed, so the process is killed and reaped.
    p.kill();
    p.waitForFinished();
}

TEST(Program, TheMainWindowShowsSimulatedDevices)
{
    const QString tool = qEnvironmentVariable("TAVRIK_TEST_TOOL");
    ASSERT_FALSE(testenv::devsimLibrary().isEmpty());
    // A temporary HOME keeps the program away from the user's real settings.
    QTemporaryDir home;
    QFile config(home.filePath("devices.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The simulator config lists one port with a single tavrik-gallix device on it.
    config.write(QJsonDocument(QJsonObject{{"ports", QJsonArray{shellrig::port("/dev/cu.usbmodem1",
                                                                               shellrig::device("tavrik-gallix", 3, 0))}}})
                     .toJson());
    config.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    // LIBSERIALPORT_PATH loads the device simulator library in place of a real serial library.
    env.insert("LIBSERIALPORT_PATH", testenv::devsimLibrary());
    env.insert("TAVRIK_DEVSIM_CONFIG", config.fileName());
    // The server URL points at loopback port 1, so no outside server is contacted.
    env.insert("TAVRIK_SERVER_URL", "http://127.0.0.1:1");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, {});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    // readAll drains the output on each call, so it is accumulated until the device's confirmation
    // line appears or 15 seconds pass.
    ASSERT_TRUE(shellrig::waitFor([&] {
        out += p.readAll();
        return out.contains("deviceConfirm finalize for tavrik-gallix");
    }, 15000)) << out.toStdString();
    EXPECT_TRUE(out.contains("textScaleFactor="));
    EXPECT_TRUE(out.contains("/dev/cu.usbmodem1 is for MPU for Tavrik-Device.(SerialPort(/dev/cu.usbmodem1))"));
    // The program must still be running after handling the device, so the test kills it itself.
    EXPECT_EQ(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished();
}

} // namespace
