// Channel table files: the ordered JSON they are written in, the reader's
// checks, and the exact bytes the channel table page's state writes for each
// change, starting from a port without a file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "channel_list_state.h"
#include "channel_file.h"
#include "common/ordered_json.h"
#include "support/capture.h"
#include "support/fake_frontmost.h"
#include "support/kept_files.h"
#include "support/shell_rig.h"
#include "support/test_env.h"

namespace {

const QString kPort = QStringLiteral("/dev/cu.usbmodem1101");
const QByteArray kFresh = R"({"enabled":true,"processes":[{"process":"Default","channel":255}]})";

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Parent folders are made first because a fresh data folder has no user/channel folder. WriteOnly
// replaces any earlier content, so each case in a loop starts from exactly these bytes. An ASSERT
// inside this void helper returns only from the helper.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// ---------------------------------------------------------------- ordered JSON

TEST(OrderedJson, RoundTripsKeysInOrderAndNumbersAsWritten)
{
    // Each text must come back byte for byte. Keys stay in written order rather than sorted, and
    // numbers keep their spelling, e.g. "-0.50" stays "-0.50", "1e2" is not turned into 100, and
    // the 20-digit integer, beyond 64 bits, is not rounded.
    for (const QByteArray &text : {QByteArray(R"({"z":1,"a":[true,false,null],"m":{"y":"b","b":-0.50}})"),
                                   QByteArray(R"([1e2,3.0,-7,0,12345678901234567890])"),
                                   QByteArray(R"("plain")"), QByteArray("255")}) {
        EXPECT_EQ(writeJson(parseJson(QString::fromUtf8(text))), text) << text.constData();
    }
    // Blanks between tokens go; a repeated key keeps its first place and its last value.
    EXPECT_EQ(writeJson(parseJson(" {\"b\" : 1 ,\n\t\"a\":2,\"b\":3 } \r\n")), QByteArray(R"({"b":3,"a":2})"));
}

// toInteger gives a value only for a plain integer spelling that fits qint64. "3.0" and "1e2" are
// whole numbers yet give none, the string "3" gives none, and 99999999999999999999 exceeds the
// qint64 maximum of about 9.22e18, so it gives none too.
TEST(OrderedJson, IntegersAreNumbersWithoutFractionOrExponent)
{
    for (const auto &[text, integer] : {std::pair{"3", std::optional<qint64>(3)},
                                        std::pair{"-1", std::optional<qint64>(-1)},
                                        std::pair{"3.0", std::optional<qint64>()},
                                        std::pair{"3.5", std::optional<qint64>()},
                                        std::pair{"1e2", std::optional<qint64>()},
                                        std::pair{"\"3\"", std::optional<qint64>()},
                                        std::pair{"99999999999999999999", std::optional<qint64>()}}) {
        EXPECT_EQ(parseJson(QString::fromLatin1(text)).toInteger(), integer) << text;
    }
}

// Each case is checked both ways: writing the string must give exactly the JSON bytes, and parsing
// those bytes must give the string back.
TEST(OrderedJson, EscapesExactly)
{
    struct Case {
        QString text;
        QByteArray json;
    };
    const QList<Case> cases = {
        {QStringLiteral("say \"hi\""), R"("say \"hi\"")"},
        {QStringLiteral("C:\\Apps\\x"), R"("C:\\Apps\\x")"},
        {QStringLiteral("a/b"), R"("a/b")"},
        {QString::fromUtf8("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
        {QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f), QByteArray("\"\\u0001\\u001f\x7f\"")},
        {QStringLiteral("メモ帳 ✓"), QStringLiteral("\"メモ帳 ✓\"").toUtf8()},
        {QStringLiteral("🎹"), QStringLiteral("\"🎹\"").toUtf8()},
        {QString(QChar(0xD800)), R"("\ud800")"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(writeJson(JsonValue::string(c.text)), c.json) << c.json.constData();
        // The reverse check passes for the lone surrogate because its escape survives
        // QString::fromUtf8 and only the parser turns it back into the character.
        EXPECT_EQ(parseJson(QString::fromUtf8(c.json)).text(), c.text) << c.json.constData();
    }
    // Escapes a writer of another program may use read back as their characters.
    EXPECT_EQ(parseJson(R"("\u00e9\/\uD83C\uDFB9")").text(), QStringLiteral("é/🎹"));
}

// Each input must raise std::runtime_error. The list covers empty text, trailing commas, single
// quotes, a missing colon, a leading zero, incomplete numbers and literals, an unterminated
// string, a raw tab inside a string, unknown or short escapes, a second value after the first, NaN
// and missing separators.
TEST(OrderedJson, RejectsWhatIsNotJson)
{
    for (const char *text : {"", "{", "{\"a\":1,}", "[1,]", "{'a':1}", "{\"a\" 1}", "01", "1.", "-", ".5", "1e",
                             "tru", "nul", "\"open", "\"tab\there\"", "\"bad \\x escape\"", "\"\\u12\"",
                             "{} {}", "NaN", "[1 2]"}) {
        EXPECT_THROW(parseJson(QString::fromUtf8(text)), std::runtime_error) << text;
    }
    // Nesting depth is bounded: 300 levels of arrays are rejected while 100 parse, so the limit
    // lies from 100 to 299 levels.
    EXPECT_THROW(parseJson(QString(300, u'[') + QString(300, u']')), std::runtime_error);
    EXPECT_NO_THROW(parseJson(QString(100, u'[') + QString(100, u']')));
}

// ---------------------------------------------------------------- the reader

TEST(ChannelFile, PathOfAPort)
{
    // Each '/' in the port becomes '_' and ".dat" is added under user/channel. "/dev/../x"
    // therefore gives one file name with ".." inside it, which stays in the channel folder.
    EXPECT_EQ(channelFilePath("/data", "/dev/cu.usbmodem1101"), "/data/user/channel/_dev_cu.usbmodem1101.dat");
    EXPECT_EQ(channelFilePath("/data", "COM3"), "/data/user/channel/COM3.dat");
    EXPECT_EQ(channelFilePath("/data", "/dev/../x"), "/data/user/channel/_dev_.._x.dat");
}

TEST(ChannelFile, ReaderChecksTheFile)
{
    struct Case {
        QByteArray bytes;
        bool ok;
        // The value taken from "enabled": a missing or null key reads as true. It stays unset when
        // the bytes could not be taken as an object at all.
        std::optional<bool> enabled;
        qsizetype entries; // -1: no table taken
    };
    // The cases show the reader's steps. The bytes must be UTF-8 without a byte-order mark, parse,
    // and be an object. Then "enabled" must be a boolean, null or absent, and "processes" must be
    // an array whose items are all objects. A failure at a later step keeps what earlier steps
    // found, e.g. {"enabled":false} gives enabled false and no table. Entry keys are not checked,
    // so [{}] is a one-entry table, and unknown top-level keys are ignored.
    const QList<Case> cases = {
        {kFresh, true, true, 1},
        {R"({"processes":[]})", true, true, 0},
        {R"({"enabled":null,"processes":[]})", true, true, 0},
        {R"({"enabled":false,"processes":[{"process":"A","channel":2}]})", true, false, 1},
        {R"({"processes":[{}],"enabled":true,"extra":1})", true, true, 1},
        {"not json", false, std::nullopt, -1},
        {"", false, std::nullopt, -1},
        {R"([1,2])", false, std::nullopt, -1},
        {R"("text")", false, std::nullopt, -1},
        {R"({"enabled":"yes","processes":[]})", false, std::nullopt, -1},
        {R"({"enabled":1,"processes":[]})", false, std::nullopt, -1},
        {R"({"enabled":false})", false, false, -1},
        {R"({"enabled":true,"processes":{}})", false, true, -1},
        {R"({"enabled":true,"processes":null})", false, true, -1},
        {R"({"enabled":true,"processes":[{"process":"Default","channel":255},"Safari"]})", false, true, -1},
        {"{\"enabled\":true,\"processes\":[{\"process\":\"\xff\"}]}", false, std::nullopt, -1},
        {"\xef\xbb\xbf{\"processes\":[]}", false, std::nullopt, -1},
    };
    const QString path = testenv::dataFolder() + "/x.dat";
    // Before any case writes the file, the reader reports it absent. Afterwards every case sees
    // exists true, even when ok() is false.
    EXPECT_FALSE(readChannelFile(path).exists);
    for (const Case &c : cases) {
        writeBytes(path, c.bytes);
        const ChannelFileRead read = readChannelFile(path);
        EXPECT_TRUE(read.exists);
        EXPECT_EQ(read.ok(), c.ok) << c.bytes.constData() << " " << read.error.toStdString();
        EXPECT_EQ(read.enabled, c.enabled) << c.bytes.constData();
        // -1 stands for no table taken, so a read that failed at "processes" is told apart from an
        // empty table.
        EXPECT_EQ(read.processes ? read.processes->size() : -1, c.entries) << c.bytes.constData();
    }
}

TEST(ChannelFile, WriterGivesTheFileBytes)
{
    // channelEntry gives "process" then "channel"; a key inserted later goes after them and is
    // written in that order.
    ChannelEntry extra = channelEntry("Safari", 3);
    extra.insert("note", JsonValue::string("mine"));
    // The writer always puts "enabled" before "processes" and writes compact JSON with no blanks.
    EXPECT_EQ(channelFileBytes(false, {channelEntry("Default", 255), extra}),
              QByteArray(R"({"enabled":false,"processes":[{"process":"Default","channel":255},)"
                         R"({"process":"Safari","channel":3,"note":"mine"}]})"));
    EXPECT_EQ(channelFileBytes(true, {}), QByteArray(R"({"enabled":true,"processes":[]})"));
}

// ---------------------------------------------------------------- the page's state

class ChannelTableFile : public ::testing::Test {
protected:
    // Installed for each test; a test can set which process names it reports as running, as
    // TheLoadDecidesBeforeAnythingIsAwaited does.
    void SetUp() override { fake = testenv::installFakeFrontmost(); }

    // The table file for kPort inside this test's data folder.
    QString path() const { return channelFilePath(testenv::dataFolder(), kPort); }

    // The device name passes straight to the state; AHandMadeEntryKeepsItsKeys gives another one
    // to see that device's channel list.
    std::unique_ptr<ChannelListState> open(const QString &deviceName = QStringLiteral("tavrik-gallix"))
    {
        auto state = std::make_unique<ChannelListState>(kPort, deviceName);
        state->initState();
        // Every save is written before initState returns or a change ends.
        return state;
    }

    std::shared_ptr<testenv::FakeFrontmost> fake;
    // Collects log lines so tests can count those beginning "Error loading channel data: " or
    // "Error saving channel data: ".
    testenv::Capture capture;
};

// With no file, opening writes kFresh, making the user/channel folder on the way. Channel 255 is
// shown as "NC", and no .bad copy appears since nothing malformed was found.
TEST_F(ChannelTableFile, FirstOpeningMakesTheFile)
{
    auto state = open();
    EXPECT_EQ(readBytes(path()), kFresh);
    EXPECT_EQ(QFileInfo(path()).absolutePath(), testenv::dataFolder() + "/user/channel");
    ASSERT_EQ(state->processes().size(), 1);
    EXPECT_TRUE(state->enabled());
    EXPECT_EQ(state->channelText(0), QStringLiteral("NC"));
    EXPECT_FALSE(QFile::exists(path() + ".bad"));
}

// The state is built directly, and an edit is made before waitFor lets the event loop run. This
// shows the file is loaded inside initState, so the save lands on the stored table with enabled
// false, with only A moved from channel 1 to 4.
TEST_F(ChannelTableFile, TheLoadDecidesBeforeAnythingIsAwaited)
{
    writeBytes(path(), R"({"enabled":false,"processes":[{"process":"Default","channel":2},{"process":"A","channel":1}]})");
    fake->running = QStringList{"A", "B"};
    auto state = std::make_unique<ChannelListState>(kPort, "tavrik-gallix");
    state->initState();
    // No turn of the loop yet: the table is there, and an edit now is what the file keeps.
    EXPECT_FALSE(state->enabled());
    ASSERT_EQ(state->processes().size(), 2);
    state->updateChannel(1, 4);
    shellrig::waitFor([&] { return !state->isLoading(); });
    EXPECT_EQ(readBytes(path()),
              QByteArray(R"({"enabled":false,"processes":[{"process":"Default","channel":2},{"process":"A","channel":4}]})"));
}

// A pretty-printed file with reordered keys and no "enabled" is still valid. It is left byte for
// byte and reads as enabled.
TEST_F(ChannelTableFile, AValidFileIsNotRewritten)
{
    const QByteArray pretty = "{\n  \"processes\": [ {\"channel\": 255, \"process\": \"Default\"} ]\n}\n";
    writeBytes(path(), pretty);
    auto state = open();
    EXPECT_EQ(readBytes(path()), pretty);
    EXPECT_TRUE(state->enabled());
    // A double click on a registered name, "Default" included, writes nothing either.
    state->addToListB("Default");
    EXPECT_EQ(readBytes(path()), pretty);
    EXPECT_EQ(state->processes().size(), 1);
}

// When the first entry is not Default, a Default on 255 is put in front and every stored entry is
// kept, a later Default on channel 3 included. An empty table gets just that entry while its
// enabled false is kept.
TEST_F(ChannelTableFile, ATableWithoutDefaultFirstGetsOne)
{
    writeBytes(path(), R"({"enabled":true,"processes":[{"process":"Mail","channel":2},{"process":"Default","channel":3}]})");
    auto state = open();
    EXPECT_EQ(readBytes(path()),
              QByteArray(R"({"enabled":true,"processes":[{"process":"Default","channel":255},)"
                         R"({"process":"Mail","channel":2},{"process":"Default","channel":3}]})"));
    EXPECT_FALSE(QFile::exists(path() + ".bad"));
    writeBytes(path(), R"({"enabled":false,"processes":[]})");
    state = open();
    EXPECT_EQ(readBytes(path()), QByteArray(R"({"enabled":false,"processes":[{"process":"Default","channel":255}]})"));
}

// Each malformed file is copied to .bad, overwriting the older copy there, then replaced, with one
// load error logged. An "enabled" false that was read before the failure survives into the
// replacement, as in the three cases ending in off.
TEST_F(ChannelTableFile, AMalformedFileIsKeptAsBadThenReplaced)
{
    struct Case {
        QByteArray bytes;
        QByteArray replaced;
    };
    const QByteArray off = R"({"enabled":false,"processes":[{"process":"Default","channel":255}]})";
    const QList<Case> cases = {
        {"{\"enabled\":true,\"processes\":[", kFresh},
        {"[]", kFresh},
        {R"({"enabled":"off","processes":[]})", kFresh},
        {R"({"enabled":false,"processes":{}})", off},
        {R"({"enabled":false})", off},
        {R"({"enabled":false,"processes":[{"process":"Default","channel":255},3]})", off},
    };
    for (const Case &c : cases) {
        writeBytes(path(), c.bytes);
        writeBytes(path() + ".bad", "an older copy");
        // Counting before opening lets each case check that exactly one new error line was added.
        const qsizetype before = capture.linesStarting("Error loading channel data: ").size();
        auto state = open();
        EXPECT_EQ(readBytes(path() + ".bad"), c.bytes) << c.bytes.constData();
        EXPECT_EQ(readBytes(path()), c.replaced) << c.bytes.constData();
        EXPECT_EQ(capture.linesStarting("Error loading channel data: ").size(), before + 1) << c.bytes.constData();
    }
}

// With a folder blocking the .bad copy, the malformed bytes stay on disk. The page still works
// from a Default-only table in memory.
TEST_F(ChannelTableFile, AMalformedFileThatCannotBeKeptIsLeftAsItIs)
{
    const QByteArray broken = "{broken";
    writeBytes(path(), broken);
    // A folder in the copy's place: the copy fails.
    ASSERT_TRUE(QDir().mkpath(path() + ".bad/inside"));
    auto state = open();
    EXPECT_EQ(readBytes(path()), broken);
    ASSERT_EQ(state->processes().size(), 1);
    // Nor does an edit replace it while it cannot be kept.
    state->addToListB("Mail");
    EXPECT_EQ(readBytes(path()), broken);
    // Saving is refused while the old bytes cannot be kept, and the refusal is logged.
    EXPECT_FALSE(capture.linesStarting("Error saving channel data: ").isEmpty());
    // Once the copy can be made, the next change keeps the old bytes and writes the table.
    ASSERT_TRUE(QDir(path() + ".bad").removeRecursively());
    // Index 1 is Mail, which addToListB added in memory despite the refused save. The write that
    // now succeeds therefore holds both entries, Mail on channel 2.
    state->updateChannel(1, 2);
    EXPECT_EQ(readBytes(path() + ".bad"), broken);
    EXPECT_EQ(readBytes(path()),
              QByteArray(R"({"enabled":true,"processes":[{"process":"Default","channel":255},{"process":"Mail","channel":2}]})"));
}

// Files over 262144 bytes and anything that is not a regular file are renamed to .bad unread and
// replaced. A file of exactly 262144 bytes is read normally.
TEST_F(ChannelTableFile, OnlyARegularFileUpToTheCapIsReadTheRestIsRenamedAside)
{
    const QByteArray valid = R"({"enabled":false,"processes":[{"process":"Default","channel":3}]})";
    // The replacement here is enabled, as nothing from the unread file was taken; these bytes
    // equal kFresh.
    const QByteArray off = R"({"enabled":true,"processes":[{"process":"Default","channel":255}]})";
    for (const testenv::Oversize kind : testenv::kOversizeCases) {
        SCOPED_TRACE(testenv::nameOf(kind));
        QFile::remove(path() + ".bad");
        // Spaces are used as filler because blanks between tokens are allowed, so padding to the
        // 262144-byte cap leaves a valid table.
        testenv::putAt(path(), kind, valid, 262144, [](qint64 n) { return QByteArray(n, ' '); });
        // Reading a link to /dev/zero never ends and opening a FIFO blocks, so no bytes are taken
        // before for those kinds.
        const QByteArray before = kind == testenv::Oversize::LinkToDevZero || kind == testenv::Oversize::Fifo
            ? QByteArray() : testenv::bytesOf(path());
        const qsizetype lines = capture.linesStarting("Error loading channel data: ").size();
        auto state = open();
        // A file at the cap keeps its enabled false and is neither rewritten nor set aside.
        if (kind == testenv::Oversize::ExactlyTheCap) {
            EXPECT_FALSE(state->enabled());
            EXPECT_EQ(testenv::bytesOf(path()), before) << "a valid file is not rewritten";
            EXPECT_FALSE(QFileInfo::exists(path() + ".bad"));
            continue;
        }
        const QStringList said = capture.linesStarting("Error loading channel data: ").mid(lines);
        // One line per load: the size message for a file one byte over, "not a regular file" for
        // every other kind.
        EXPECT_EQ(said, QStringList{kind == testenv::Oversize::OneByteMore
                                        ? "Error loading channel data: the file is larger than 262144 bytes"
                                        : "Error loading channel data: not a regular file"});
        // Renamed, not copied: a link stays the link it was, a pipe a pipe.
        const QFileInfo aside(path() + ".bad");
        switch (kind) {
        case testenv::Oversize::OneByteMore: EXPECT_EQ(testenv::bytesOf(path() + ".bad"), before); break;
        case testenv::Oversize::LinkToDevZero: EXPECT_EQ(aside.symLinkTarget(), "/dev/zero"); break;
        default: EXPECT_TRUE(aside.exists() && !aside.isFile() && !aside.isDir());
        }
        // Whatever was set aside, the port's path ends as a regular file holding the replacement.
        EXPECT_EQ(testenv::bytesOf(path()), off);
        EXPECT_TRUE(QFileInfo(path()).isFile());
    }
}

// Reading follows the link, so the table's channel 2 shows as "CH2". The save then writes a
// regular file in the link's place and leaves the target's bytes as they were.
TEST_F(ChannelTableFile, ASaveOntoALinkReplacesTheLink)
{
    // A valid table behind a link is read through it; the next save replaces the link.
    const QString sentinel = testenv::linkToSentinel(path());
    const QByteArray table = R"({"enabled":true,"processes":[{"process":"Default","channel":2}]})";
    {
        QFile f(sentinel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(table);
    }
    auto state = open();
    ASSERT_EQ(state->processes().size(), 1);
    EXPECT_EQ(state->channelText(0), QStringLiteral("CH2"));
    state->addToListB("Mail");
    EXPECT_EQ(testenv::bytesOf(sentinel), table);
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(testenv::bytesOf(path()),
              QByteArray(R"({"enabled":true,"processes":[{"process":"Default","channel":2},{"process":"Mail","channel":1}]})"));
    // A link to something that is no table is renamed aside, its target untouched.
    const QString second = testenv::linkToSentinel(path());
    QFile::remove(path() + ".bad");
    state = open();
    // The link is renamed, not copied, so .bad is still a link.
    EXPECT_TRUE(QFileInfo(path() + ".bad").isSymLink());
    testenv::expectSavedBeside(path(), second);
    EXPECT_EQ(testenv::bytesOf(path()), kFresh);
}

// Each step compares the whole file right after the call, so every change is saved before it
// returns. Adding an existing name such as Safari writes the same bytes again. removeFromListB(0)
// leaves Default in place. setEnabled(std::nullopt) writes true.
TEST_F(ChannelTableFile, EveryChangeIsWrittenAtOnce)
{
    auto state = open();
    struct Step {
        std::function<void()> change;
        QByteArray processes;
        bool enabled = true;
    };
    const QByteArray def = R"({"process":"Default","channel":255})";
    const QList<Step> steps = {
        {[&] { state->addToListB("Safari"); }, def + R"(,{"process":"Safari","channel":1})"},
        {[&] { state->addToListB("say \"hi\" C:\\x"); },
         def + R"(,{"process":"Safari","channel":1},{"process":"say \"hi\" C:\\x","channel":1})"},
        {[&] { state->addToListB("メモ帳"); },
         def + R"(,{"process":"Safari","channel":1},{"process":"say \"hi\" C:\\x","channel":1},)"
             + QStringLiteral(R"({"process":"メモ帳","channel":1})").toUtf8()},
        {[&] { state->addToListB("Safari"); },
         def + R"(,{"process":"Safari","channel":1},{"process":"say \"hi\" C:\\x","channel":1},)"
             + QStringLiteral(R"({"process":"メモ帳","channel":1})").toUtf8()},
        {[&] { state->removeFromListB(2); },
         def + R"(,{"process":"Safari","channel":1},)" + QStringLiteral(R"({"process":"メモ帳","channel":1})").toUtf8()},
        {[&] { state->removeFromListB(0); },
         def + R"(,{"process":"Safari","channel":1},)" + QStringLiteral(R"({"process":"メモ帳","channel":1})").toUtf8()},
        {[&] { state->updateChannel(1, 10); },
         def + R"(,{"process":"Safari","channel":10},)" + QStringLiteral(R"({"process":"メモ帳","channel":1})").toUtf8()},
        {[&] { state->updateChannel(0, 3); },
         R"({"process":"Default","channel":3},{"process":"Safari","channel":10},)"
             + QStringLiteral(R"({"process":"メモ帳","channel":1})").toUtf8()},
        {[&] { state->updateChannel(2, 255); },
         R"({"process":"Default","channel":3},{"process":"Safari","channel":10},)"
             + QStringLiteral(R"({"process":"メモ帳","channel":255})").toUtf8()},
        {[&] { state->setEnabled(false); },
         R"({"process":"Default","channel":3},{"process":"Safari","channel":10},)"
             + QStringLiteral(R"({"process":"メモ帳","channel":255})").toUtf8(),
         false},
        {[&] { state->setEnabled(std::nullopt); },
         R"({"process":"Default","channel":3},{"process":"Safari","channel":10},)"
             + QStringLiteral(R"({"process":"メモ帳","channel":255})").toUtf8()},
    };
    // n only labels which step failed in the message.
    int n = 0;
    for (const Step &step : steps) {
        step.change();
        EXPECT_EQ(readBytes(path()),
                  QByteArray("{\"enabled\":") + (step.enabled ? "true" : "false") + ",\"processes\":[" + step.processes
                      + "]}")
            << "step " << n;
        ++n;
    }
    EXPECT_FALSE(QFile::exists(path() + ".bad"));
}

// A hand-written entry keeps its key order and nested values. The note object keeps "b" before "a"
// and "2.50" as spelled, both on load and on later saves.
TEST_F(ChannelTableFile, AHandMadeEntryKeepsItsKeys)
{
    const QByteArray hand =
        R"({"enabled":true,"processes":[{"process":"Default","channel":255},{"channel":12,"process":"Mail","note":{"b":1,"a":2.50}}]})";
    writeBytes(path(), hand);
    auto state = open("tavrik-fenrik");
    EXPECT_EQ(readBytes(path()), hand);
    // A stored channel that the device does not offer stays until another is picked.
    EXPECT_EQ(state->channelItems(1), (QStringList{"CH1", "CH2", "CH3", "CH4", "CH5", "NC", "CH12"}));
    // CH12 is listed last, after the device's own channels and NC, and is the shown choice.
    EXPECT_EQ(state->channelText(1), QStringLiteral("CH12"));
    state->addToListB("Safari");
    // Adding Safari appends its entry and leaves the Mail entry's bytes unchanged.
    EXPECT_TRUE(readBytes(path()).contains(R"({"channel":12,"process":"Mail","note":{"b":1,"a":2.50}})"));
    // Only the value of "channel" changes; the Mail entry keeps "channel" first and its "note"
    // key.
    state->updateChannel(1, 4);
    EXPECT_EQ(readBytes(path()),
              QByteArray(R"({"enabled":true,"processes":[{"process":"Default","channel":255},)"
                         R"({"channel":4,"process":"Mail","note":{"b":1,"a":2.50}},{"process":"Safari","channel":1}]})"));
}

} // namespace
