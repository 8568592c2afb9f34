// The channel table page and the device control page, offscreen, driven by
// clicks and keys; the device control page against a simulated device.
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QHoverEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "channelList.h"
#include "channel_list_state.h"
#include "channel_file.h"
#include "common/async.h"
#include "common/theme.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/tn.h"
#include "deviceControl.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"
#include "support/capture.h"
#include "support/contrast.h"
#include "support/fake_frontmost.h"
#include "support/shell_rig.h"
#include "support/test_env.h"

using namespace shellrig;

namespace {

// Every test in this file uses this one port: the channel file's path is derived from it, and the
// page titles and the simulated device's writes are keyed by it.
const QString kPort = QStringLiteral("/dev/cu.usbmodem1101");

// Reads back the channel file the page writes for kPort. When the file cannot be opened it returns
// a sentinel text rather than an empty array, so a test can tell a file never written from an
// empty one.
QByteArray fileBytes()
{
    QFile f(channelFilePath(testenv::dataFolder(), kPort));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Fixture for the channel table page: each test installs a fake process-list source, opens a page,
// then drives it and checks both what is shown and what reaches the channel file.
class ChannelPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake must be in place before any page is built, because the page queries the running
        // applications as it opens. Tests set fake->running and fake->runningMs before calling
        // open.
        fake = testenv::installFakeFrontmost();
        // Texts are compared in English; a test that switches to Japanese does so on a page that
        // is already open.
        LocaleSettings::setLocale(AppLocale::en);
    }

    // Builds and shows a page for kPort and the given profile, then waits for the first load to
    // end, so every check starts from a settled state.
    void open(const QString &deviceName = QStringLiteral("tavrik-gallix"))
    {
        // Assigning replaces the page from any earlier call, and that page is destroyed then;
        // ChannelItemsFollowTheProfile relies on this to open one page per profile in a loop.
        page = std::make_unique<ChannelList>(kPort, deviceName);
        page->resize(1200, 720);
        page->show();
        // An ASSERT inside a helper only returns from the helper; the caller goes on after the
        // failure is recorded.
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
    }

    // The texts of the running list in the order the widget shows them, which is the sorted order.
    QStringList runningShown() const
    {
        QStringList names;
        for (int i = 0; i < page->runningList()->count(); ++i)
            names << page->runningList()->item(i)->text();
        return names;
    }

    // Uses each name label's accessible name, which keeps the whole name when the label's shown
    // text is cut with an ellipsis.
    QStringList rowNames() const
    {
        QStringList names;
        for (const ChannelList::Row &row : page->rows())
            names << row.name->accessibleName();
        return names;
    }

    // The text each row's drop-down shows. A stored value that matches no item shows as its own
    // text, as the stored-channel test checks.
    QStringList rowChannels() const
    {
        QStringList shown;
        for (const ChannelList::Row &row : page->rows())
            shown << row.channel->shownText();
        return shown;
    }

    // Clicks an item, then double-clicks it at the centre of its rectangle, as a user would; the
    // single click also selects it.
    void doubleClick(const QString &name)
    {
        QListWidget *list = page->runningList();
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        // The running list has no repeats, so a name matches exactly one item; when it does not,
        // the name is printed.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        const QRect r = list->visualItemRect(items[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Kept so that tests can set the fake's answer and delay and read its query and answer
    // counters.
    std::shared_ptr<testenv::FakeFrontmost> fake;
    std::unique_ptr<ChannelList> page;
    // Collects logged lines; the reload test reads the process-list error message from it.
    testenv::Capture capture;
};

TEST_F(ChannelPage, ChannelItemsFollowTheProfile)
{
    // For each profile the drop-down offers that profile's channels followed by NC: five for
    // fenrik, ten for gallix, and only NC for a profile the page does not know.
    for (const auto &[id, items] :
         {std::pair{"tavrik-fenrik", QStringList{"CH1", "CH2", "CH3", "CH4", "CH5", "NC"}},
          std::pair{"tavrik-gallix",
                    QStringList{"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8", "CH9", "CH10", "NC"}},
          std::pair{"tavrik-nothing", QStringList{"NC"}}}) {
        // Removing the file first makes each page start from the default content: one Default row
        // set to NC.
        QFile::remove(channelFilePath(testenv::dataFolder(), kPort));
        open(QString::fromLatin1(id));
        // There must be one row only; the loop stops at the first profile that differs.
        ASSERT_EQ(page->rows().size(), 1) << id;
        EXPECT_EQ(page->rows()[0].channel->items(), items) << id;
        EXPECT_EQ(rowNames(), QStringList{"Default"});
        EXPECT_EQ(rowChannels(), QStringList{"NC"});
    }
}

TEST_F(ChannelPage, TitleHeadingsAndTextsInBothLanguages)
{
    open();
    EXPECT_EQ(page->title(), "Channel Configuration - " + kPort);
    EXPECT_EQ(page->enabledBox()->text(), "Enable Auto Channel");
    EXPECT_TRUE(page->enabledBox()->isChecked());
    EXPECT_EQ(page->reloadButton()->accessibleName(), "Reload");
    EXPECT_EQ(page->reloadButton()->toolTip(), "Reload");
    EXPECT_EQ(page->rows()[0].remove->accessibleName(), "Delete");
    EXPECT_EQ(page->rows()[0].remove->toolTip(), "Delete");
    // The headings are TN widgets with no accessor of their own, so all TN texts on the page are
    // gathered and searched.
    const QList<TN *> texts = page->findChildren<TN *>();
    QStringList shown;
    for (TN *t : texts)
        shown << t->text();
    EXPECT_TRUE(shown.contains("Running Application List"));
    EXPECT_TRUE(shown.contains("Registered Apps"));
    // Switching the locale with the page open changes its title, box text, accessible names and
    // tooltips in place; nothing is reopened.
    LocaleSettings::setLocale(AppLocale::ja);
    EXPECT_EQ(page->title(), QStringLiteral("チャンネル設定 - ") + kPort);
    EXPECT_EQ(page->enabledBox()->text(), QStringLiteral("自動チャンネル変更を有効にする"));
    EXPECT_EQ(page->reloadButton()->accessibleName(), QStringLiteral("リロード"));
    EXPECT_EQ(page->reloadButton()->toolTip(), QStringLiteral("リロード"));
    EXPECT_EQ(page->rows()[0].remove->accessibleName(), QStringLiteral("削除"));
    EXPECT_EQ(page->rows()[0].remove->toolTip(), QStringLiteral("削除"));
}

TEST_F(ChannelPage, TheRunningListIsSortedWithoutRepeatsAndReloads)
{
    fake->running = QStringList{"b", "Safari", "a", "Safari", "Mail", "B", "メモ帳"};
    open();
    // The input holds "Safari" twice and both "b" and "B". The list drops the repeat and sorts by
    // character code, so upper-case names come before lower-case ones and the Japanese name comes
    // last.
    EXPECT_EQ(runningShown(), (QStringList{"B", "Mail", "Safari", "a", "b", "メモ帳"}));
    // Reload: the busy overlay covers the page while the list is fetched.
    fake->running = QStringList{"Zed", "Mail"};
    // A 300 ms answer delay keeps the reload running long enough for the checks made right after
    // the click.
    fake->runningMs = 300;
    QTest::mouseClick(page->reloadButton(), Qt::LeftButton);
    // These checks pass immediately after the click, before the fake answers, because the page
    // enters its loading state and shows the overlay at once.
    EXPECT_TRUE(page->state()->isLoading());
    EXPECT_TRUE(page->overlay()->isLoading());
    EXPECT_TRUE(page->overlay()->isVisible());
    ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
    EXPECT_FALSE(page->overlay()->isLoading());
    EXPECT_EQ(runningShown(), (QStringList{"Mail", "Zed"}));
    // One query was made at open and one for the reload.
    EXPECT_EQ(fake->runningQueries, 2);
    // A failed query leaves the list empty; the table still works.
    fake->running = testenv::FakeFrontmost::Error{"no display"};
    // With no delay, the error comes back at once.
    fake->runningMs = 0;
    QTest::mouseClick(page->reloadButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
    EXPECT_TRUE(runningShown().isEmpty());
    // The fake's error text is appended to a fixed prefix in the log.
    EXPECT_EQ(capture.linesStarting("Error getting process list: "), QStringList{"Error getting process list: no display"});
}

TEST_F(ChannelPage, AClickSelectsADoubleClickRegistersLastWithChannelOne)
{
    fake->running = QStringList{"Mail", "Safari", "Terminal"};
    open();
    QListWidget *list = page->runningList();
    // Sorted, the list reads Mail, Safari, Terminal, so row 1 is Safari. A single click only
    // selects it and records the selection in the state.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(page->state()->selectedApp(), QStringLiteral("Safari"));
    EXPECT_TRUE(list->item(1)->isSelected());
    // Double clicks append rows in the order they happen, each starting on CH1, after the Default
    // row on NC.
    doubleClick("Terminal");
    doubleClick("Mail");
    EXPECT_EQ(rowNames(), (QStringList{"Default", "Terminal", "Mail"}));
    EXPECT_EQ(rowChannels(), (QStringList{"NC", "CH1", "CH1"}));
    const QByteArray saved = fileBytes();
    // NC is stored as 255 and CH1 as 1. The file is rewritten on each registration and holds every
    // row in table order.
    EXPECT_EQ(saved, QByteArray(R"({"enabled":true,"processes":[{"process":"Default","channel":255},)"
                                R"({"process":"Terminal","channel":1},{"process":"Mail","channel":1}]})"));
    // Registered already: nothing changes and nothing is written.
    QFile::remove(channelFilePath(testenv::dataFolder(), kPort));
    // With the file removed, any write would create it again, so the sentinel below shows that
    // nothing was written.
    doubleClick("Mail");
    EXPECT_EQ(rowNames(), (QStringList{"Default", "Terminal", "Mail"}));
    EXPECT_EQ(fileBytes(), QByteArray("<missing>"));
    // By keyboard: the arrow keys select, Enter registers.
    list->setFocus();
    // Starting from row 0 (Mail), one Down moves the current row to Safari, and that move alone
    // updates the selected app.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(page->state()->selectedApp(), QStringLiteral("Safari"));
    // Return registers the current item, which the file then shows as its last entry.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(rowNames(), (QStringList{"Default", "Terminal", "Mail", "Safari"}));
    EXPECT_TRUE(fileBytes().endsWith(R"({"process":"Safari","channel":1}]})"));
}

TEST_F(ChannelPage, RowZeroCannotBeDeletedOthersCan)
{
    fake->running = QStringList{"Mail", "Safari"};
    open();
    doubleClick("Mail");
    doubleClick("Safari");
    ASSERT_EQ(page->rows().size(), 3);
    // The Default row's delete button is disabled, so the click on it below emits nothing and all
    // three rows remain.
    EXPECT_FALSE(page->rows()[0].remove->isEnabled());
    EXPECT_TRUE(page->rows()[1].remove->isEnabled());
    QTest::mouseClick(page->rows()[0].remove, Qt::LeftButton);
    EXPECT_EQ(page->state()->processes().size(), 3);
    // Row 2 is Safari, the last app registered; deleting it keeps the remaining rows in their
    // order.
    QTest::mouseClick(page->rows()[2].remove, Qt::LeftButton);
    EXPECT_EQ(rowNames(), (QStringList{"Default", "Mail"}));
    // By keyboard: Space on the focused delete button.
    page->rows()[1].remove->setFocus();
    QTest::keyClick(page->rows()[1].remove, Qt::Key_Space);
    EXPECT_EQ(rowNames(), QStringList{"Default"});
    // Each delete rewrites the file; after both, only the Default row remains.
    EXPECT_EQ(fileBytes(), QByteArray(R"({"enabled":true,"processes":[{"process":"Default","channel":255}]})"));
}

TEST_F(ChannelPage, AChannelChoiceAndTheSwitchAreWrittenAtOnce)
{
    fake->running = QStringList{"Mail"};
    // The fenrik profile offers CH1 to CH5 then NC, so item indices 0 to 4 are channels 1 to 5 and
    // index 5 is NC.
    open("tavrik-fenrik");
    doubleClick("Mail");
    DropdownItem *mail = page->rows()[1].channel;
    mail->setFocus();
    // Down on the focused drop-down steps Mail from CH1 (index 0) to CH2.
    QTest::keyClick(mail, Qt::Key_Down);
    EXPECT_EQ(rowChannels(), (QStringList{"NC", "CH2"}));
    // Emitting activated takes the same path as a pick from the open list: index 2 on the Default
    // row gives CH3.
    emit page->rows()[0].channel->activated(2);
    EXPECT_EQ(rowChannels(), (QStringList{"CH3", "CH2"}));
    // Index 5 is NC, so Mail's channel is stored as 255 while Default keeps 3.
    emit mail->activated(5);
    EXPECT_EQ(rowChannels(), (QStringList{"CH3", "NC"}));
    EXPECT_EQ(fileBytes(), QByteArray(R"({"enabled":true,"processes":[{"process":"Default","channel":3},)"
                                      R"({"process":"Mail","channel":255}]})"));
    // The switch is written on the click itself: the file's enabled flag turns false and the rows
    // are unchanged.
    QTest::mouseClick(page->enabledBox(), Qt::LeftButton);
    EXPECT_FALSE(page->enabledBox()->isChecked());
    EXPECT_TRUE(fileBytes().startsWith(R"({"enabled":false,)"));
    // The table stays editable while switching is off.
    emit mail->activated(0);
    // Mail's pick of index 0 is written at once with enabled still false: CH1 is stored as 1.
    EXPECT_EQ(fileBytes(), QByteArray(R"({"enabled":false,"processes":[{"process":"Default","channel":3},)"
                                      R"({"process":"Mail","channel":1}]})"));
    page->enabledBox()->setFocus();
    // Space on the focused box toggles it back and rewrites the flag.
    QTest::keyClick(page->enabledBox(), Qt::Key_Space);
    EXPECT_TRUE(fileBytes().startsWith(R"({"enabled":true,)"));
}

TEST_F(ChannelPage, AStoredChannelTheDeviceDoesNotOfferShowsAsOneMoreItem)
{
    // mkpath makes the channel folder if it is absent, so the file can be written before any page
    // has run.
    QDir().mkpath(channelFolder(testenv::dataFolder()));
    QFile f(channelFilePath(testenv::dataFolder(), kPort));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The rows hold a channel beyond the profile's five, a string, a fraction and a process name
    // that is not a string; the page still loads the file.
    f.write(R"({"enabled":true,"processes":[{"process":"Default","channel":255},{"process":"A","channel":12},)"
            R"({"process":"B","channel":"3"},{"process":"C","channel":3.5},{"process":["odd"],"channel":2}]})");
    f.close();
    open("tavrik-fenrik");
    // A process name that is not a string is shown as its JSON text.
    EXPECT_EQ(rowNames(), (QStringList{"Default", "A", "B", "C", "[\"odd\"]"}));
    // 12 is outside fenrik's range yet shown as CH12; the string and the fraction show as their
    // JSON text; 2 is in range and shows as CH2.
    EXPECT_EQ(rowChannels(), (QStringList{"NC", "CH12", "\"3\"", "3.5", "CH2"}));
    // The out-of-range value is added as a seventh item to that row's list only; row 4, whose
    // value is offered, keeps the plain six.
    EXPECT_EQ(page->rows()[1].channel->items().last(), "CH12");
    EXPECT_EQ(page->rows()[4].channel->items().size(), 6);
    // Picking the extra item again changes nothing; another item replaces it.
    const QByteArray before = fileBytes();
    // Index 6 is the added CH12 item. Picking it leaves the stored value as it was, so the file
    // bytes do not change.
    emit page->rows()[1].channel->activated(6);
    EXPECT_EQ(fileBytes(), before);
    // Index 4 is CH5: the row stores 5, and the extra item is removed, leaving six.
    emit page->rows()[1].channel->activated(4);
    EXPECT_EQ(rowChannels()[1], "CH5");
    EXPECT_EQ(page->rows()[1].channel->items().size(), 6);
    EXPECT_TRUE(fileBytes().contains(R"({"process":"A","channel":5})"));
}

TEST_F(ChannelPage, ALongNameIsCutWithAnEllipsis)
{
    // Eighty wide characters are more than the name column of the 1200-pixel-wide page can show,
    // so the label cuts the text.
    const QString name = QString(80, u'W');
    fake->running = QStringList{name};
    open();
    doubleClick(name);
    QLabel *label = page->rows()[1].name;
    // The shown text ends in U+2026 and is shorter than the name, while the tooltip keeps the
    // whole name.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_LT(label->text().size(), name.size());
    EXPECT_EQ(label->toolTip(), name);
    // Its drop-down is heard by the whole name: the name it carries while it
    // shows no value, and its label's.
    DropdownItem *channel = page->rows()[1].channel;
    EXPECT_EQ(channel->accessibleName(), name);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(channel);
    ASSERT_TRUE(a);
    // The drop-down's accessible interface reports exactly one label relation, and that label's
    // name is the whole name, not the cut text.
    const auto labels = a->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name), name);
}

TEST_F(ChannelPage, ClosingThePageDuringTheFetchTouchesNothing)
{
    fake->runningMs = 300;
    fake->running = QStringList{"Mail"};
    // The page is built directly rather than through open, which would wait for the load to end;
    // here it must be destroyed while the 300 ms fetch is still running.
    page = std::make_unique<ChannelList>(kPort, "tavrik-gallix");
    page->show();
    EXPECT_TRUE(page->state()->isLoading());
    page.reset();
    // The fetch ends after the page has gone; what its end would touch is checked then.
    ASSERT_TRUE(waitFor([&] { return fake->runningAnswered == 1; }));
    // After the answer arrives, 50 more ms let any queued continuation of the fetch run before the
    // checks.
    testenv::spin(50);
    // No second query was made after the page was gone.
    EXPECT_EQ(fake->runningQueries, 1);
    // The file holds only the default content; the late answer did not change it.
    EXPECT_EQ(fileBytes(), QByteArray(R"({"enabled":true,"processes":[{"process":"Default","channel":255}]})"));
}

// ---------------------------------------------------------------- device control

class ControlPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test needs the simulator; without it the simulator's load error is printed and the
        // test stops.
        ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
        // One port, kPort, with a tavrik-gallix device; each page under test opens on it.
        ASSERT_TRUE(load(QJsonArray{port(kPort, device("tavrik-gallix", 12, 0))}));
        tavrik::setDelayScale(0.05);
    }
};

TEST_F(ControlPage, OneButtonPerChannelEachSendsItsChange)
{
    DeviceControl page(kPort, "tavrik-gallix");
    page.show();
    // The title uses the upper-cased device id and the port in the Japanese form, while the
    // heading is in English.
    EXPECT_EQ(page.title(), QStringLiteral("TAVRIK-GALLIX(/dev/cu.usbmodem1101)の操作"));
    EXPECT_EQ(page.heading()->text(), "Channel Change");
    QStringList labels;
    for (QPushButton *b : page.channelButtons())
        labels << b->text();
    // There is one button per channel of the gallix profile, labelled 1 to 10 in order.
    EXPECT_EQ(labels, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    for (QPushButton *b : page.channelButtons()) {
        EXPECT_TRUE(b->isEnabled());
        // Every button is square, buttonSize on each side.
        EXPECT_EQ(b->size(), QSize(DeviceControl::buttonSize, DeviceControl::buttonSize));
    }
    QTest::mouseClick(page.channelButtons()[0], Qt::LeftButton);
    // Each write is awaited before the next click, so the three writes arrive in click order.
    ASSERT_TRUE(waitFor([&] { return sim().writes(kPort).size() == 1; }));
    QTest::mouseClick(page.channelButtons()[9], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sim().writes(kPort).size() == 2; }));
    page.channelButtons()[3]->setFocus();
    QTest::keyClick(page.channelButtons()[3], Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return sim().writes(kPort).size() == 3; }));
    // The channel number is sent as two digits: button 1 sends chlchg01 and button 10 sends
    // chlchg10.
    EXPECT_EQ(sim().writes(kPort), (QStringList{"chlchg01;", "chlchg10;", "chlchg04;"}));
    // The simulated device stores the channel as one less than the number sent: the last write,
    // chlchg04, leaves 3.
    EXPECT_EQ(sim().state(kPort).value("channel").toInt(), 3);
}

TEST_F(ControlPage, ColoursFollowTheDisplayMode)
{
    // Each display mode has its own blue: 0xFF2196F3 in mode 0 and 0xFF1976D2 in mode 1.
    for (const auto &[mode, blue] : {std::pair{0, 0xFF2196F3u}, std::pair{1, 0xFF1976D2u}}) {
        setDisplayMode(mode);
        // The page is built after the mode is set, so its style sheets carry that mode's colours.
        DeviceControl page(kPort, "tavrik-fenrik");
        // The fenrik profile gives five buttons.
        ASSERT_EQ(page.channelButtons().size(), 5);
        for (QPushButton *b : page.channelButtons()) {
            // The sheet must hold the colour in the form cssColor writes, so the comparison
            // follows that helper's format.
            EXPECT_TRUE(b->styleSheet().contains(cssColor(QColor::fromRgba(blue)))) << mode;
            EXPECT_TRUE(b->styleSheet().contains("color: white")) << mode;
            EXPECT_TRUE(b->styleSheet().contains("border-radius")) << mode;
        }
    }
}

TEST_F(ControlPage, WithoutAProfileOnlyTheHeading)
{
    // With a profile the page does not know and a different port name, the title is still formed
    // from both.
    DeviceControl page("COM7", "tavrik-nothing");
    EXPECT_EQ(page.title(), QStringLiteral("TAVRIK-NOTHING(COM7)の操作"));
    EXPECT_EQ(page.heading()->text(), "Channel Change");
    EXPECT_TRUE(page.channelButtons().isEmpty());
    // Beyond channelButtons being empty, no push button of any kind is created.
    EXPECT_TRUE(page.findChildren<QPushButton *>().isEmpty());
}

TEST_F(ControlPage, TheMakersGiveTheRealPages)
{
    // The channel list page queries the running applications as it is built, so the fake is
    // installed first.
    testenv::installFakeFrontmost();
    std::unique_ptr<QWidget> control(makeDeviceControlPage(kPort, "tavrik-rovane"));
    // The makers return plain widgets; the casts check their real types.
    ASSERT_NE(qobject_cast<DeviceControl *>(control.get()), nullptr);
    std::unique_ptr<QWidget> channels(makeChannelListPage(kPort, "tavrik-rovane"));
    auto *list = qobject_cast<ChannelList *>(channels.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->state()->address(), kPort);
    // The rovane profile has ten channels.
    EXPECT_EQ(list->state()->channelCount(), 10);
}

} // namespace

// In both looks the reload icon stays readable under the pointer, and the
// tick of "Enable Auto Channel" stands out from its box.
TEST_F(ChannelPage, TheReloadIconAndTheTickAreReadableInBothLooks)
{
    open();
    for (int mode : {0, 1}) {
        setDisplayMode(mode);
        // Lets the new display mode reach the page's widgets before anything is grabbed.
        testenv::spin(20);
        QToolButton *reload = page->reloadButton();
        // Under the pointer: the style draws its hover panel.
        QTest::mouseMove(reload, reload->rect().center());
        // The hover event and the WA_UnderMouse attribute are set by hand, so the style sees the
        // button as hovered when it paints for the grab.
        QHoverEvent enter(QEvent::HoverEnter, QPointF(reload->rect().center()), reload->mapToGlobal(QPointF(reload->rect().center())), QPointF(-1, -1));
        QApplication::sendEvent(reload, &enter);
        reload->setAttribute(Qt::WA_UnderMouse, true);
        // The icon's own square, where its panel lies behind it.
        QRect square(QPoint(0, 0), reload->iconSize());
        square.moveCenter(reload->rect().center());
        // Drawn over the page, as it shows.
        const QRect onPage(reload->mapTo(reload->window(), square.topLeft()), square.size());
        // The grab is taken from the window, so the hover panel and the page behind it appear in
        // the image. The strongest mark must reach a contrast ratio of 3.0 against its background.
        const contrast::Mark icon = contrast::strongestMark(reload->window()->grab(onPage).toImage());
        // Hover is cleared before the tick is checked, so the next mode starts without it.
        reload->setAttribute(Qt::WA_UnderMouse, false);
        QTest::mouseMove(page.get(), QPoint(1, 1));
        EXPECT_GE(icon.ratio, 3.0) << "mode " << mode << ": icon " << std::hex << icon.strongest << " on "
                                   << icon.background;

        QCheckBox *box = page->enabledBox();
        // The tick is drawn only while the box is checked, which this page's default state gives.
        ASSERT_TRUE(box->isChecked());
        // The style is asked where it draws the indicator for this box's options.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        // The inside of the box, where the tick is drawn.
        const QRect inner = indicator.adjusted(2, 2, -2, -2);
        const QImage inside =
            box->window()->grab(QRect(box->mapTo(box->window(), inner.topLeft()), inner.size())).toImage();
        const contrast::Mark tick = contrast::strongestMark(inside);
        EXPECT_GE(tick.ratio, 3.0) << "mode " << mode << ": tick " << std::hex << tick.strongest << " on "
                                   << tick.background;
    }
    // The display mode is a global setting, so it is set back to 0 for the tests that follow.
    setDisplayMode(0);
}
