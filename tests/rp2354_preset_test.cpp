// Presets: the preset store's folder, listing, selection, save, save as and
// delete, the RP2354 preset image, and applying a preset to the device.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "common/const/key_catalogue.h"
#include "common/func.h"
#include "device/preset_store.h"
#include "device/rovane2Setting.h"
#include "device/sundra2Setting.h"
#include "support/channel_rig.h"
#include "support/kept_files.h"
#include "support/qtry.h"
#include "support/status_record.h"
#include "support/test_env.h"

namespace {

// Exercises the preset store and the preset path of the Sundra2 and Rovane2 view states, using a
// simulated device on kPort. The Store fixture builds a PresetStore whose host callbacks record
// shown messages, count rebuilds, hand out the image content and return the dialog answers. Each
// test changes `content` or `services` and then runs a store coroutine to the end with
// testenv::run. PresetImage checks the 451-line text that saveDataMake builds. PresetApply writes
// a preset file, selects it and drives readPresetFile through the upload, setPreset and the
// channel read-back, then checks the simulator's write trace and the status messages.
const QString kPort = QStringLiteral("/dev/cu.usbmodemPRESET");

// Dialog answers: the name typed (or nothing) and the confirmation.
ScreenServices answers(std::optional<QString> name, std::optional<bool> confirm)
{
    ScreenServices s;
    // Both coroutines ignore their prompt arguments and complete at once with the captured value.
    // std::nullopt stands for a closed dialog, and a value stands for a typed name or a yes/no
    // answer.
    s.askText = [name](QString, QString) -> QCoro::Task<std::optional<QString>> { co_return name; };
    s.confirm = [confirm](QString) -> QCoro::Task<std::optional<bool>> { co_return confirm; };
    return s;
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
}

// ASSERT_TRUE in a void helper returns from this helper only, not from the calling test. The write
// itself is not checked, and opening WriteOnly truncates any existing file.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// ---------------------------------------------------------------- the store

class Store : public ::testing::Test {
protected:
    // The callbacks capture `this`, so later changes to content and services are seen on the
    // store's next call. loadFiles runs once here, so the folder exists and has been listed once
    // before each test starts; FolderAndListing counts that as the single rebuild.
    void SetUp() override
    {
        PresetStore::Host host;
        host.show = [this](const QString &m) { shown << m; };
        host.rebuild = [this] { ++rebuilds; };
        host.content = [this] { return content; };
        host.services = [this]() -> const ScreenServices & { return services; };
        store = PresetStore::create(QStringLiteral("tavrik-sundra2"), host);
        testenv::run(store->loadFiles());
        folder = store->presetFolder();
    }
    // Lists the folder again and waits for it.
    void relist() { testenv::run(store->loadFiles()); }
    // Sorts a copy, so tests that only care which names exist do not depend on the store's listing
    // order.
    QStringList sortedNames() const
    {
        QStringList n = store->presetFileNames();
        n.sort();
        return n;
    }

    std::shared_ptr<PresetStore> store;
    QString folder;
    // Every message passed to host.show, in order. Tests clear it just before the step they check.
    QStringList shown;
    int rebuilds = 0;
    // The image the store saves. Reset to nullopt, it stands for an image that could not be made,
    // which must fail like a refused write.
    std::optional<QString> content = QStringLiteral("image");
    ScreenServices services;
};

TEST_F(Store, FolderAndListing)
{
    // The folder is the data folder's user/preset path plus the device id exactly as passed to
    // create.
    EXPECT_EQ(folder, testenv::dataFolder() + "/user/preset/tavrik-sundra2");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(store->presetFileNames().isEmpty());
    EXPECT_EQ(rebuilds, 1);
    writeFile(folder + "/b", "1");
    writeFile(folder + "/.hidden", "1");
    QDir(folder).mkdir("sub");
    relist();
    // The listing takes hidden files and subfolders as well as plain files, and a fresh listing
    // leaves nothing selected (-1).
    EXPECT_EQ(sortedNames(), (QStringList{".hidden", "b", "sub"}));
    EXPECT_EQ(store->selectedPreset(), -1);
}

TEST_F(Store, SaveAndSaveAs)
{
    writeFile(folder + "/one", "old");
    relist();
    services = answers(QStringLiteral("new name"), std::nullopt);
    testenv::run(store->saveAsPresetFile());
    EXPECT_EQ(readAll(folder + "/new name"), "image");
    EXPECT_EQ(shown, QStringList{"Preset file saved."});
    EXPECT_EQ(store->selectedPreset(), -1); // not moved to the new file
    // Polls while events run, because the listing may be refreshed after the save-as coroutine has
    // already returned.
    QTRY_COMPARE(store->presetFileNames().size(), 2);

    // select takes an index into presetFileNames, so the index is looked up by name rather than
    // assumed.
    store->select(int(store->presetFileNames().indexOf("one")));
    content = QStringLiteral("fresh");
    testenv::run(store->savePresetFile());
    EXPECT_EQ(readAll(folder + "/one"), "fresh");
    // Save as over an existing name replaces it without asking.
    services = answers(QStringLiteral("one"), std::nullopt);
    content = QStringLiteral("again");
    testenv::run(store->saveAsPresetFile());
    EXPECT_EQ(readAll(folder + "/one"), "again");
}

TEST_F(Store, SaveAsRefusesNamesAndCancels)
{
    struct Case {
        std::optional<QString> name;
        QStringList shown;
    };
    // A closed dialog and an empty name both end quietly with no message. A slash, the two dot
    // entries, an embedded NUL or the temporary-file pattern are refused with the write error.
    // Only " spaced " is saved.
    const QList<Case> cases = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("a/b"), {"Fail to write, Please retry."}},
        {QStringLiteral(".."), {"Fail to write, Please retry."}},
        {QStringLiteral("."), {"Fail to write, Please retry."}},
        {QStringLiteral("x") + QChar(0) + QStringLiteral("y"), {"Fail to write, Please retry."}},
        // The form of the files written beside: a sweep would remove it.
        {QStringLiteral(".tavrik-write-0123456789abcdef.tmp"), {"Fail to write, Please retry."}},
        {QStringLiteral(" spaced "), {"Preset file saved."}},
    };
    for (const Case &c : cases) {
        shown.clear();
        services = answers(c.name, std::nullopt);
        testenv::run(store->saveAsPresetFile());
        EXPECT_EQ(shown, c.shown) << (c.name ? c.name->toStdString() : "(closed)");
    }
    // The refused names left no file behind, so after relisting exactly one name remains.
    relist();
    EXPECT_EQ(store->presetFileNames(), QStringList{" spaced "}); // nothing trimmed
}

TEST_F(Store, NoSelectionOrAStaleOne)
{
    writeFile(folder + "/a", "1");
    writeFile(folder + "/b", "1");
    relist();
    services = answers(std::nullopt, true);
    // -1 and -3 fall below the list, and 2 and 7 fall past its two entries. Each one counts as no
    // selection: save and delete both show the select-target error, selectedPath stays empty and
    // neither file is touched, even though confirm would answer yes.
    for (int index : {-1, 2, 7, -3}) {
        store->select(index);
        shown.clear();
        testenv::run(store->savePresetFile());
        testenv::run(store->deletePresetFile());
        EXPECT_EQ(shown, (QStringList{"Error:Select target file.", "Error:Select target file."})) << index;
        EXPECT_FALSE(store->selectedPath().has_value()) << index;
    }
    EXPECT_EQ(sortedNames(), (QStringList{"a", "b"}));
}

TEST_F(Store, DeleteMovesTheSelection)
{
    struct Case {
        QStringList files;
        int selected;
        int after;
        QStringList left;
    };
    const QList<Case> cases = {
        {{"only"}, 0, -1, {}},
        {{"a", "b", "c"}, 2, 1, {"a", "b"}},
        {{"a", "b", "c"}, 1, 1, {"a", "c"}},
        {{"a", "b", "c"}, 0, 0, {"b", "c"}},
    };
    services = answers(std::nullopt, true);
    for (const Case &c : cases) {
        // Each case starts from an emptied folder. QDir::Files leaves subfolders out, so only
        // plain files are removed.
        for (const QString &n : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + "/" + n);
        for (const QString &f : c.files)
            writeFile(folder + "/" + f, "1");
        relist();
        const QString name = c.files.at(c.selected);
        store->select(int(store->presetFileNames().indexOf(name)));
        const int before = store->selectedPreset();
        shown.clear();
        testenv::run(store->deletePresetFile());
        EXPECT_EQ(shown, QStringList{"Preset file deleted."});
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + name));
        QStringList names = store->presetFileNames();
        EXPECT_FALSE(names.contains(name));
        // The index moves as the list shrinks: -1 when empty, one less past the end.
        const int expected = c.files.size() == 1 ? -1 : (before == c.files.size() - 1 ? before - 1 : before);
        // Example: with a, b, c and c selected, index 2 equals size - 1, so the expected index is
        // 1. With b selected, the index stays 1 and now names c.
        EXPECT_EQ(store->selectedPreset(), expected) << name.toStdString();
        QTRY_COMPARE(sortedNames(), c.left);
    }
}

TEST_F(Store, DeleteAsksAndNeverRemovesAFolder)
{
    writeFile(folder + "/keep", "1");
    QDir(folder).mkdir("dir");
    writeFile(folder + "/dir/inside", "1");
    // The link points at a target that does not exist, yet it is still listed and can be deleted
    // as an entry.
    ASSERT_EQ(::symlink("/nonexistent/target", (folder + "/link").toLocal8Bit().constData()), 0);
    relist();
    // A "no" and a closed confirmation both leave the file in place and show nothing.
    for (std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        services = answers(std::nullopt, answer);
        store->select(int(store->presetFileNames().indexOf("keep")));
        shown.clear();
        testenv::run(store->deletePresetFile());
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(folder + "/keep"));
    }
    services = answers(std::nullopt, true);
    // A selected folder is refused with the write error. Its contents survive, and both the
    // selection index and the listing stay as they were.
    const int dir = int(store->presetFileNames().indexOf("dir"));
    store->select(dir);
    testenv::run(store->deletePresetFile());
    EXPECT_EQ(shown, QStringList{"Fail to write, Please retry."});
    EXPECT_TRUE(QFileInfo::exists(folder + "/dir/inside"));
    EXPECT_EQ(store->selectedPreset(), dir);
    EXPECT_TRUE(store->presetFileNames().contains("dir"));
    store->select(int(store->presetFileNames().indexOf("link")));
    shown.clear();
    testenv::run(store->deletePresetFile());
    EXPECT_EQ(shown, QStringList{"Preset file deleted."});
    // isSymLink is checked because exists follows the link and is false for a dangling link
    // whether or not it was removed.
    EXPECT_FALSE(QFileInfo(folder + "/link").isSymLink());
}

TEST_F(Store, SystemRefusalsShowTheWriteError)
{
    writeFile(folder + "/a", "1");
    QDir(folder).mkdir("adir");
    relist();
    // A folder in the way of the file: the system refuses the write.
    store->select(int(store->presetFileNames().indexOf("adir")));
    // Saving onto the selected folder fails, and so does saving as its name.
    testenv::run(store->savePresetFile());
    services = answers(QStringLiteral("adir"), std::nullopt);
    testenv::run(store->saveAsPresetFile());
    // No content (a label with no code).
    content.reset();
    services = answers(QStringLiteral("fresh"), std::nullopt);
    // Without content, saving as a new name fails without creating the file, and saving over "a"
    // fails without changing it.
    testenv::run(store->saveAsPresetFile());
    store->select(int(store->presetFileNames().indexOf("a")));
    testenv::run(store->savePresetFile());
    // Four failures, one message each, and no success message between them.
    EXPECT_EQ(shown, QStringList(4, "Fail to write, Please retry."));
    EXPECT_FALSE(QFileInfo::exists(folder + "/fresh"));
    EXPECT_EQ(readAll(folder + "/a"), "1");
}

TEST_F(Store, ReadOnlyFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    // Owner read and execute only: the folder can be listed, but no entry can be created in it.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    services = answers(QStringLiteral("x"), std::nullopt);
    testenv::run(store->saveAsPresetFile());
    EXPECT_EQ(shown, QStringList{"Fail to write, Please retry."});
    // Restores owner write so the folder's contents can be removed afterwards.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(Store, SavesReplaceALinkAndNeverWriteThroughIt)
{
    const QString linked = folder + "/linked";
    const QString named = folder + "/named";
    const QString sentinel = testenv::linkToSentinel(linked);
    const QString second = testenv::linkToSentinel(named);
    relist();
    store->select(int(store->presetFileNames().indexOf("linked")));
    // Save targets the selected link and save as names the other link. Both report success, and
    // reading each path afterwards gives the saved image.
    testenv::run(store->savePresetFile());
    services = answers(QStringLiteral("named"), std::nullopt);
    testenv::run(store->saveAsPresetFile());
    EXPECT_EQ(shown, (QStringList{"Preset file saved.", "Preset file saved."}));
    testenv::expectSavedBeside(linked, sentinel);
    testenv::expectSavedBeside(named, second);
    EXPECT_EQ(readAll(linked), "image");
    EXPECT_EQ(readAll(named), "image");
}

TEST_F(Store, ADeleteRemovesALinkToAFolderAlone)
{
    const QString outside = testenv::home() + "/outside-folder";
    QDir().mkpath(outside);
    writeFile(outside + "/inside", "1");
    // The link leads to a folder outside the preset folder. Deleting it must remove only the link,
    // so the file beyond it keeps its content.
    ASSERT_TRUE(QFile::link(outside, folder + "/to-folder"));
    relist();
    store->select(int(store->presetFileNames().indexOf("to-folder")));
    services = answers(std::nullopt, true);
    testenv::run(store->deletePresetFile());
    EXPECT_EQ(shown, QStringList{"Preset file deleted."});
    EXPECT_FALSE(QFileInfo(folder + "/to-folder").isSymLink());
    EXPECT_EQ(readAll(outside + "/inside"), "1");
}

TEST_F(Store, ListedInNameOrderTheSelectionStaysOnItsFile)
{
    for (const char *n : {"b", "10", "c"})
        writeFile(folder + "/" + n, "old");
    relist();
    // Plain string order puts "10" before "b".
    EXPECT_EQ(store->presetFileNames(), (QStringList{"10", "b", "c"}));
    store->select(1);
    // A new file listed before the selected one, then "Save".
    services = answers(QStringLiteral("2"), true);
    testenv::run(store->saveAsPresetFile());
    // "2" sorts before "10" and pushes "b" from index 1 to 2, yet the selection stays on the file
    // by name rather than by index.
    QTRY_COMPARE(store->presetFileNames(), (QStringList{"2", "10", "b", "c"}));
    EXPECT_EQ(store->selectedName(), std::optional<QString>("b"));
    content = QStringLiteral("fresh");
    testenv::run(store->savePresetFile());
    EXPECT_EQ(readAll(folder + "/b"), "fresh");
    EXPECT_EQ(readAll(folder + "/10"), "old");
    EXPECT_EQ(readAll(folder + "/c"), "old");
    // A delete selects the entry that followed, and the listing keeps it there.
    testenv::run(store->deletePresetFile());
    QTRY_COMPARE(store->presetFileNames(), (QStringList{"2", "10", "c"}));
    EXPECT_EQ(store->selectedName(), std::optional<QString>("c"));
    // A selected entry that goes leaves nothing selected.
    QFile::remove(folder + "/c");
    // A selected file that disappears on relisting leaves -1. A delete through the store instead
    // moves to the next entry.
    relist();
    EXPECT_EQ(store->selectedPreset(), -1);
}

TEST(PresetStoreLifetime, TheStoreOutlivingItsScreenTouchesNothing)
{
    auto s = Sundra2ViewState::create("tavrik-sundra2", "std", "/dev/none");
    testenv::run(s->loadFiles());
    const QString folder = s->presetFolder();
    ScreenServices late;
    // The answer comes only after a delay, so the view state is gone while the dialog is still
    // pending.
    late.askText = [](QString, QString) -> QCoro::Task<std::optional<QString>> {
        co_await tavrik::delay(50);
        co_return QStringLiteral("late");
    };
    s->setServices(late);
    // The store's own task, as a view would start it, while the screen goes.
    auto task = s->presets().saveAsPresetFile();
    std::weak_ptr<Sundra2ViewState> weak = s;
    // Dropping the last reference destroys the view state. The weak pointer confirms that nothing
    // else holds it, not even the pending task.
    s.reset();
    EXPECT_TRUE(weak.expired());
    // Running the task to its end must write nothing: the late answer finds its owner gone, and no
    // file named "late" appears.
    testenv::run(std::move(task));
    EXPECT_FALSE(QFileInfo::exists(folder + "/late"));
}

// ---------------------------------------------------------------- the image

// The expected image typed from the format: id, 50 parameter lines, four sections of 100.
QString image(const QString &id, const QStringList &params, const QList<QStringList> &sections)
{
    // Missing entries are filled with "255", and entries past 50 or 100 are dropped. With four
    // sections the text has 1 + 50 + 400 = 451 lines, joined with no final newline.
    QStringList lines{id};
    for (int i = 0; i < 50; ++i)
        lines << (i < params.size() ? params.at(i) : QStringLiteral("255"));
    for (const QStringList &section : sections)
        for (int i = 0; i < 100; ++i)
            lines << (i < section.size() ? section.at(i) : QStringLiteral("255"));
    return lines.join('\n');
}

class PresetImage : public testenv::ChannelRigTest {};

TEST_F(PresetImage, Sundra2AfterALoadByteForByte)
{
    // The 23 parameters of the channel hold 1 to 23; every key is unassigned.
    QJsonObject cells;
    // Cell keys "0100" to "0122" get the values 1 to 23, and keys "1000" to "1008" get 0, all
    // under channel "0" of the simulated device.
    for (int o = 0; o < 23; ++o)
        cells.insert(QString::number(100 + o).rightJustified(4, '0'), o + 1);
    for (int k = 0; k < 9; ++k)
        cells.insert(QString::number(1000 + k), 0);
    SetUpDevice(testenv::channelPort(kPort, "tavrik-sundra2", 9, 4, {{"channelCells", QJsonObject{{"0", cells}}}}));
    const auto s = Sundra2ViewState::create("Tavrik-Sundra2", "std", kPort);
    testenv::run(s->changeChannel("channel", "1"));
    QStringList params;
    for (int i = 1; i <= 23; ++i)
        params << QString::number(i);
    const QString expected = image("tavrik-sundra2", params, {QStringList(9, "0"), {}, {}, {}});
    const auto made = s->saveDataMake();
    ASSERT_TRUE(made.has_value());
    // 451 = 1 id line + 50 parameter lines + 4 × 100 section lines.
    EXPECT_EQ(made->split('\n').size(), 451);
    EXPECT_FALSE(made->endsWith('\n'));
    EXPECT_EQ(*made, expected);
    // Lines 2 to 24, 25 to 51, 52 to 60, 61 to 151 and 152 to 451, as the format pins them.
    const QStringList lines = made->split('\n');
    EXPECT_EQ(lines.mid(1, 23), params);
    EXPECT_EQ(lines.mid(24, 27), QStringList(27, "255"));
    EXPECT_EQ(lines.mid(51, 9), QStringList(9, "0"));
    // 391 = the 91 lines left in the first section + the 300 lines of the other three sections.
    EXPECT_EQ(lines.mid(60, 391), QStringList(391, "255"));
}

TEST_F(PresetImage, Rovane2KeysModifiersAndFunctionKeys)
{
    SetUpDevice(testenv::channelPort(kPort, "tavrik-rovane2", 35, 10));
    const auto s = Rovane2ViewState::create("tavrik-rovane2", "rh", kPort);
    s->chooseKeyList(); // "keyboard" 0: the "qwerty" labels
    // The label is found by its position in the code table, so the test takes whatever label is
    // listed for code 300.
    const QString fn300 = arrayKeyFn().at(arrayKeyFnCode().indexOf(300));
    s->keys()->insert("1", "L-Shift + a");
    s->keys()->insert("2", fn300);
    s->keys()->insert("3", "L-Ctrl + L-Shift + b");
    // "V1" is key index 4; "Right" the last, index 34.
    s->keys()->insert("Right", "R-Alt + Macro.3");
    const auto made = s->saveDataMake();
    ASSERT_TRUE(made.has_value());
    const QStringList lines = made->split('\n');
    ASSERT_EQ(lines.size(), 451);
    // paramOrder has 31 names; "mode" 0 ... defaults as the profile gives them, "cursorScaleX" 1.
    EXPECT_EQ(lines.at(0), "tavrik-rovane2");
    EXPECT_EQ(lines.at(1 + 29), "1");      // cursorScaleX, offset 29
    EXPECT_EQ(lines.at(1 + 31), "255");    // past the 31 names
    EXPECT_EQ(lines.mid(51, 4), (QStringList{"97", "44", "98", "0"}));
    EXPECT_EQ(lines.at(51 + 4), "0");      // "V1", unassigned
    EXPECT_EQ(lines.at(51 + 34), "34");    // Macro.3 is 290: 34 with the flag
    EXPECT_EQ(lines.mid(151, 3), (QStringList{"129", "255", "129"}));
    EXPECT_EQ(lines.at(151 + 34), "134");  // R-Alt
    EXPECT_EQ(lines.mid(251, 3), (QStringList{"255", "255", "128"}));
    EXPECT_EQ(lines.mid(351, 5), (QStringList{"255", "1", "255", "255", "255"}));
    EXPECT_EQ(lines.at(351 + 34), "1");
    // Offset 35 lies past the last key (index 34) and holds the filler.
    EXPECT_EQ(lines.at(351 + 35), "255");
}

TEST_F(PresetImage, MissingParametersAndLabelsWithNoCode)
{
    SetUpDevice(testenv::channelPort(kPort, "tavrik-sundra2", 9, 4));
    const auto s = Sundra2ViewState::create("tavrik-sundra2", "std", kPort);
    // Sundra2's defaults hold no "mode", "senseFwd", ...: their lines are "255".
    const QStringList lines = s->saveDataMake()->split('\n');
    EXPECT_EQ(lines.at(1), "255");  // mode
    EXPECT_EQ(lines.at(3), "0");    // ledR
    EXPECT_EQ(lines.at(12), "50");  // mouseVel, offset 11
    // Each of these texts makes saveDataMake fail as a whole: an unknown label, three modifiers
    // with a key, and a macro combined with a key. No partial image is returned.
    for (const QString &text : {QStringLiteral("Nope"), QStringLiteral("L-Shift + L-Ctrl + L-Alt + a"),
                                QStringLiteral("Macro.1 + a")}) {
        s->keys()->insert("9", text);
        EXPECT_FALSE(s->saveDataMake().has_value()) << text.toStdString();
    }
}

// ---------------------------------------------------------------- apply

class PresetApply : public testenv::ChannelRigTest {
protected:
    // Rebuilds the device and the view state on every call, so a loop can call it once per case.
    // The extra device settings are kept, but channel is forced to 1.
    void SetUpApply(const QJsonObject &extra = {})
    {
        QJsonObject device = extra;
        device.insert("channel", 1);
        SetUpDevice(testenv::channelPort(kPort, "tavrik-sundra2", 9, 4, device));
        s = Sundra2ViewState::create("tavrik-sundra2", "std", kPort);
        status = std::make_unique<StatusRecord>(s.get());
        testenv::run(s->loadFiles());
        s->params()->insert("channel", 1);
        // Whatever an earlier case left there (a pipe would block the write).
        QFile::remove(s->presetFolder() + "/p1");
        writeFile(s->presetFolder() + "/p1", presetText().toUtf8());
        // Lists again after writing p1 so that index 0 selects it.
        testenv::run(s->loadFiles());
        s->selectPreset(0);
        // The trace is cleared last, so the checks see only what readPresetFile writes.
        sim().clearTrace();
    }
    // A 451-line image whose first key is "a".
    static QString presetText()
    {
        // The first section's first entry is "97"; every other line is the filler.
        return image("tavrik-sundra2", {}, {{"97"}, {}, {}, {}});
    }
    // The last message shown: its timer may already have cleared the line.
    QString lastShown() const { return status->shown().isEmpty() ? QString() : status->shown().last(); }
    // The view state under test. Rebuilt by each SetUpApply call.
    std::shared_ptr<Sundra2ViewState> s;
    std::unique_ptr<StatusRecord> status;
};

TEST_F(PresetApply, UploadsTellsTheDeviceAndReadsTheChannelBack)
{
    SetUpApply();
    // The state outlives the test (its status timers): the list is shared.
    const auto statuses = std::make_shared<QStringList>();
    QObject::connect(s.get(), &ChannelSettingCore::statusShown, s.get(),
                     [statuses](const QString &m) { *statuses << m; });
    testenv::run(s->readPresetFile());
    EXPECT_EQ(sim().file(kPort, "/remote/preset.dat"), presetText().toUtf8());
    // The keys update after readPresetFile has returned, so the test polls for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(s->keys()->valueOr("1", "") == "a", 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!s->isLoading(), 10000);
    const QStringList writes = sim().writes(kPort);
    // The five commands right after "setPreset;" make up the read-back, ending with "channel02;".
    const qsizetype setPreset = writes.indexOf("setPreset;");
    ASSERT_GE(setPreset, 0);
    EXPECT_TRUE(writes.first().startsWith("FS:WRITE:/remote/preset.dat:"));
    EXPECT_EQ(writes.mid(setPreset + 1, 5),
              (QStringList{"curCh;", "version;", "releaseWait;", "keyboard;", "channel02;"}));
    EXPECT_EQ(statuses->mid(0, 2), (QStringList{"Preset file loaded.", "Key contents have been updated."}));
    // The device took the image into channel 1 (counted from 0).
    EXPECT_EQ(sim().cell(kPort, "1100"), 97);
    // 500 ms (here scaled) pass between "setPreset;" and "curCh;".
    const auto events = sim().events(kPort, "write");
    // These hold the times of the first "setPreset;" and of the first "curCh;" after it. 0 means
    // the event has not been seen yet.
    double setAt = 0, curAt = 0;
    for (const devsim::Event &e : events) {
        if (e.text == "setPreset;")
            setAt = e.time;
        if (e.text == "curCh;" && setAt > 0 && curAt == 0)
            curAt = e.time;
    }
    // The gap follows delayScale. Under a scale of 0.1, for example, 500 ms becomes 50.
    EXPECT_GE(curAt - setAt, 500 * tavrik::delayScale());
}

TEST_F(PresetApply, FailuresShowTheWriteErrorAndBringTheOverlayDown)
{
    struct Case {
        const char *name;
        QJsonObject device;
        const char *script;
        bool removeFile;
    };
    // Each case breaks one stage: the file system's reply to the upload, the preset file itself,
    // the "setPreset;" write, or a flood of busy replies during the upload. Every one must end
    // with the write error, loading cleared and no channel read-back.
    const QList<Case> cases = {
        {"no READY", {{"fs", "noReady"}}, nullptr, false},
        {"FS:ERROR:", {{"fs", "errorOnWrite"}}, nullptr, false},
        {"PARTIAL", {{"fs", "partial"}}, nullptr, false},
        {"missing file", {}, nullptr, true},
        {"setPreset; fails", {}, R"({"command": "setPreset;", "failWrite": true, "times": 5})", false},
        {"replies flood the upload", {},
         R"({"command": "FS:DATA:*", "times": true, "reply": "FS:INFO:BUSY\n", "flood": 1500})", false},
    };
    for (const Case &c : cases) {
        SetUpApply(c.device);
        if (c.script)
            script(kPort, c.script);
        if (c.removeFile)
            QFile::remove(s->presetFolder() + "/p1");
        testenv::run(s->readPresetFile());
        EXPECT_EQ(lastShown(), "Fail to write, Please retry.") << c.name;
        EXPECT_FALSE(s->isLoading()) << c.name;
        EXPECT_FALSE(sim().writes(kPort).contains("channel02;")) << c.name;
        int attempts = 0;
        for (const devsim::Event &e : sim().events(kPort, "write"))
            attempts += e.text == "setPreset;";
        // Only the setPreset failure reaches that command, and it is tried five times, matching
        // the script's count. The upload failures never send it.
        EXPECT_EQ(attempts, QString(c.name) == "setPreset; fails" ? 5 : 0) << c.name;
    }
}

TEST_F(PresetApply, AnUnreadableFileFailsAsAnUpload)
{
    SetUpApply();
    const QString path = s->presetFolder() + "/p1";
    // A link to itself: the system cannot resolve it.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(path, path));
    // The unreadable file is reported with the write error, and nothing at all is written to the
    // port.
    testenv::run(s->readPresetFile());
    EXPECT_EQ(lastShown(), "Fail to write, Please retry.");
    EXPECT_FALSE(s->isLoading());
    EXPECT_TRUE(sim().writes(kPort).isEmpty());
}

// Anything but a regular file of at most 64 KiB is no preset image: the apply
// stops before the port opens.
TEST_F(PresetApply, OnlyARegularFileUpToSixtyFourKibibytesIsUploaded)
{
    const qint64 cap = 64 * 1024;
    for (const testenv::Oversize kind : testenv::kOversizeCases) {
        SCOPED_TRACE(testenv::nameOf(kind));
        SetUpApply();
        const QString path = s->presetFolder() + "/p1";
        // putAt places a file of the given kind at the path. Only the exact-cap case is expected
        // to be uploaded.
        testenv::putAt(path, kind, presetText().toUtf8(), cap);
        testenv::run(s->readPresetFile());
        const QStringList writes = sim().writes(kPort);
        if (kind == testenv::Oversize::ExactlyTheCap) {
            // The write header carries the byte count, 64 × 1024 = 65536.
            EXPECT_EQ(writes.value(0), "FS:WRITE:/remote/preset.dat:65536;");
            EXPECT_EQ(sim().file(kPort, "/remote/preset.dat"), testenv::bytesOf(path));
            EXPECT_TRUE(writes.contains("setPreset;"));
            QTRY_VERIFY_WITH_TIMEOUT(!s->isLoading(), 10000);
            continue;
        }
        EXPECT_EQ(lastShown(), "Error:The preset file is not for this device.");
        EXPECT_FALSE(s->isLoading());
        EXPECT_TRUE(writes.isEmpty()) << writes.join(' ').toStdString();
        EXPECT_TRUE(sim().events(kPort, "open").isEmpty());
    }
    // A folder in the preset's place is no image either.
    SetUpApply();
    const QString path = s->presetFolder() + "/p1";
    QFile::remove(path);
    // After the loop, the preset's name becomes an empty folder.
    QDir().mkdir(path);
    testenv::run(s->readPresetFile());
    EXPECT_EQ(lastShown(), "Error:The preset file is not for this device.");
    EXPECT_FALSE(s->isLoading());
    EXPECT_TRUE(sim().writes(kPort).isEmpty());
}

TEST_F(PresetApply, UnansweredDeviceIsReadBackAllTheSame)
{
    SetUpApply();
    // After "setPreset;", the device answers "curCh;" with busy six times. The apply still reports
    // the preset as loaded and goes on to the channel read-back.
    script(kPort, R"({"after": "setPreset;", "command": "curCh;", "times": 6, "reply": "busy\r\n"})");
    testenv::run(s->readPresetFile());
    EXPECT_EQ(sim().writes(kPort).count("curCh;"), 6);
    EXPECT_EQ(status->shown().value(0), "Preset file loaded.");
    QTRY_VERIFY_WITH_TIMEOUT(sim().writes(kPort).contains("channel02;"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!s->isLoading(), 10000);
}

TEST_F(PresetApply, NoSelectionDoesNothing)
{
    SetUpApply();
    // Index 3 lies past the single p1 entry, so nothing is selected: no port write, no loading
    // state and an empty status line.
    s->selectPreset(3);
    testenv::run(s->readPresetFile());
    EXPECT_TRUE(sim().writes(kPort).isEmpty());
    EXPECT_FALSE(s->isLoading());
    EXPECT_EQ(s->statusText(), "");
}

} // namespace
