// The two-bank settings state (Pirok, Corvel, Sundra): the dump parser as a
// table, and the bank read and the writes against the simulated device.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <map>
#include <memory>

#include "common/async.h"
#include "common/const/key_catalogue.h"
#include "device/model_tables.h"
#include "device/two_bank_setting.h"
#include "support/kept_files.h"
#include "support/link_fixture.h"
#include "support/shell_rig.h"
#include "support/status_record.h"
#include "support/status_schedule.h"
#include "support/time_bounds.h"

using namespace twobank;

namespace {

// Codes as the legacy catalogue gives them under "qwerty": typed here, not
// taken from the catalogue.
constexpr int kA = 97, kQ = 113, kLShift = 129, kLCtrl = 128;

// Renders a catalogue code as the decimal text a dump line carries after its three address digits,
// so "100" + code(kA) is the line "10097".
QString code(int v) { return QString::number(v); }

// Flattens a parse into comparable strings, in parse order. A key update becomes
// "name/layer=label" and a parameter update "name=value". "stop" is appended when the parse ended
// early on a line that is not a number. For example, the dump line "150129" under qwerty becomes
// "1/1=L-Shift".
QStringList describe(const DumpParse &p)
{
    QStringList out;
    for (const DumpUpdate &u : p.updates) {
        if (u.kind == DumpUpdate::Kind::Key)
            out << QStringLiteral("%1/%2=%3").arg(u.name).arg(u.layer).arg(u.label);
        else
            out << QStringLiteral("%1=%2").arg(u.name).arg(u.value);
    }
    if (p.stopped)
        out << "stop";
    return out;
}

// Any name other than "Pirok" or "Corvel" falls through to the Sundra record, so an unknown name
// parses as Sundra.
const ModelRecord &modelNamed(const QString &name)
{
    return name == "Pirok" ? pirokModel() : name == "Corvel" ? corvelModel() : sundraModel();
}

} // namespace

// Each case runs the parser on its lines with the qwerty list and compares the flattened result. A
// line is three address digits followed by a value, and the model decides whether an address is a
// key cell, a parameter or nothing.
TEST(TwoBankParser, DumpLinesBecomeKeyAndParameterUpdates)
{
    struct Case {
        const char *model;
        QStringList lines;
        QStringList expected;
    };
    // Slot 0 of bank 100 on every model: 100 holds the key, 150 the first modifier and 400 the
    // second. The three lines therefore give key "1" on layers 0, 1 and 2.
    const QStringList abc = {"100" + code(kA), "150" + code(kLShift), "400" + code(kLCtrl)};
    const QStringList keyOne = {"1/0=a", "1/1=L-Shift", "1/2=L-Ctrl"};
    // Worked Pirok parameters from the cases: 142 and 242 are wheelVel, with 255 read as 0, and
    // 148 and 248 are senseFwd2. 143 to 147 and their 2xx twins are the four senses and stickMode.
    // 196 is rotation, where 0 reads as 1, and 197 is mouseVel, where 255 reads as 50. 198 is
    // mode. 901, 905 and 906 are the LEDs: 905 reads 255 as 0 and 0 as 1, and 906 keeps the
    // value's other sense. Cells 900, 907 and 902 yield nothing.
    const Case cases[] = {
        {"Pirok", abc, keyOne},
        {"Corvel", abc, keyOne},
        {"Sundra", abc, keyOne},
        // CRLF line ends and blanks around the numbers.
        {"Pirok", {"100 97\r", "150129 \r"}, {"1/0=a", "1/1=L-Shift"}},
        // Unset cells: an empty key, a modifier that adds nothing.
        {"Pirok", {"100255", "1000", "150255", "1500"}, {"1/0=", "1/0=", "1/1=", "1/1="}},
        // A key code without a label makes the key unassigned; a modifier without one says nothing.
        {"Corvel", {"10065", "15065", "40065"}, {"1/0="}},
        // Pirok's late keys, from their triples and from the generic slot 41.
        {"Pirok", {"441" + code(kA), "442" + code(kLShift), "443" + code(kLCtrl)}, {"Up2/0=a", "Up2/1=L-Shift", "Up2/2=L-Ctrl"}},
        {"Pirok", {"541" + code(kA), "544" + code(kA), "549" + code(kA)}, {"Up2/0=a", "Down2/0=a", "Fwd2/2=a"}},
        {"Pirok", {"141" + code(kA), "441" + code(kQ)}, {"Up2/0=a", "Up2/0=q"}},
        {"Pirok", {"191" + code(kA), "291" + code(kA), "341" + code(kA)}, {"Up2/1=a", "Up2/1=a", "Up2/2=a"}},
        // Both banks' lines are taken in either read.
        {"Pirok", {"202" + code(kA), "252" + code(kA), "502" + code(kA)}, {"3/0=a", "3/1=a", "3/2=a"}},
        // Pirok's own addresses.
        {"Pirok", {"142255", "14223", "242255", "24823", "148255"}, {"wheelVel=0", "wheelVel=23", "wheelVel=0", "senseFwd2=23", "senseFwd2=0"}},
        {"Pirok", {"1438", "2441", "1452", "2463", "1472"}, {"senseFwd=8", "senseLeft=1", "senseBwd=2", "senseRight=3", "stickMode=2"}},
        {"Pirok", {"196255", "1960", "197255", "29730", "1983"}, {"rotation=255", "rotation=1", "mouseVel=50", "mouseVel=30", "mode=3"}},
        {"Pirok", {"901255", "9012", "905255", "9050", "906255", "9060"}, {"led=1", "led=2", "ledA=0", "ledA=1", "ledB=1", "ledB=0"}},
        {"Pirok", {"9005", "9071", "9021"}, {}},
        // Corvel: parameters by their last two digits only; no rotation, no slot 22.
        {"Corvel", {"39730", "04223", "19630", "12297", "1983"}, {"mouseVel=30", "wheelVel=23", "mode=3"}},
        {"Corvel", {"11597", "16597", "41597", "121" + code(kA)}, {"Up/0=a", "Up/1=a", "Up/2=a", "Right/0=a"}},
        // Sundra: slot digits 42 anywhere; no slot 5.
        {"Sundra", {"04225", "10597", "142255"}, {"wheelVel=25", "wheelVel=0"}},
        // A short line is skipped; a line that is not a number stops the block.
        {"Pirok", {"1425", "abc", "1x39", "1439"}, {"wheelVel=5", "stop"}},
        {"Pirok", {"100ab", "1439"}, {"stop"}},
        // A line no rule takes is not read further.
        {"Pirok", {"300xy", "700xy", "1439"}, {"senseFwd=9"}},
        {"Pirok", {"", "\r", "12", "1439"}, {"senseFwd=9"}},
    };
    // Each case parses from scratch. The model record decides which addresses are known, so the
    // same lines can give different updates on different models.
    for (const Case &c : cases) {
        const DumpParse p = parseDumpLines(modelNamed(c.model), arrayKeyQwerty(), c.lines);
        EXPECT_EQ(describe(p), c.expected) << c.model << " " << c.lines.join('|').toStdString();
    }
}

// The same code 97 sits on Pirok's key cell 100. The label comes from the list passed in, so
// azerty yields "q" where qwerty gave "a".
TEST(TwoBankParser, AzertyLabelsFollowTheListInUse)
{
    const DumpParse p = parseDumpLines(pirokModel(), arrayKeyAzerty(), {"100" + code(kA)});
    EXPECT_EQ(describe(p), QStringList{"1/0=q"});
}

// The joiner returns only lines closed by '\n' and keeps a trailing '\r' inside the line. It
// buffers the unclosed tail across feeds, so "150" + "12" + "9\r\n" joins into "150129\r".
// finish() hands out the buffered tail once and then returns nothing.
TEST(TwoBankParser, LinesSplitOverBlocksAreJoined)
{
    LineJoiner j;
    EXPECT_EQ(j.feed("10097\n150"), QStringList{"10097"});
    EXPECT_EQ(j.feed("12"), QStringList{});
    EXPECT_EQ(j.feed("9\r\n400128\r\n4"), (QStringList{"150129\r", "400128\r"}));
    EXPECT_EQ(j.finish(), QStringList{"4"});
    EXPECT_EQ(j.finish(), QStringList{});
}

// Worked cells: Pirok slot 2 in bank 200 is key 202, first modifier 252 (bank + 50 + slot) and
// second modifier 502. Slots 41 to 43 instead take consecutive triples from 441 (bank 100) or 541
// (bank 200), so slot 43 starts at 441 + 2 × 3 = 447.
TEST(TwoBankParser, KeyCellsByModelBankAndSlot)
{
    struct Case {
        const char *model;
        int slot, bank;
        KeyCells cells;
    };
    const Case cases[] = {
        {"Pirok", 2, 200, {202, 252, 502}},   {"Pirok", 40, 100, {140, 190, 400 + 40}},
        {"Pirok", 41, 100, {441, 442, 443}},  {"Pirok", 43, 100, {447, 448, 449}},
        {"Pirok", 41, 200, {541, 542, 543}},  {"Pirok", 43, 200, {547, 548, 549}},
        {"Corvel", 15, 100, {115, 165, 415}}, {"Corvel", 21, 200, {221, 271, 521}},
        {"Sundra", 4, 100, {104, 154, 404}},
    };
    for (const Case &c : cases) {
        const KeyCells k = keyCells(modelNamed(c.model), c.slot, c.bank);
        EXPECT_EQ(std::tuple(k.key, k.modifier1, k.modifier2), std::tuple(c.cells.key, c.cells.modifier1, c.cells.modifier2))
            << c.model << " slot " << c.slot;
    }
    // bankBase reads "channel". A value of 1 selects bank 200; 0, and also 7 in the last check,
    // give bank 100.
    EXPECT_EQ(bankBase(ParamMap{{"channel", 1}}), 200);
    EXPECT_EQ(bankBase(ParamMap{{"channel", 0}}), 100);
    EXPECT_EQ(bankBase(ParamMap{{"channel", 7}}), 100);
}

// ---------------------------------------------------------------- against the simulated device

namespace {

// The single simulated serial port under which every device config in this file is published.
// commands() and the failure scripts are keyed by it.
const QString Port = QStringLiteral("/dev/ttyLeo");

// Builds the simulator's JSON: one port carrying one device whose id is "tavrik-" plus the model,
// with 3-digit addresses, the given cell values and a "twoBank" object that defaults to the model
// and hole 1. Entries in twoBankExtra and deviceExtra are inserted after the defaults, so they
// override keys of the same name. failure holds the port's failure scripts.
QByteArray config(const QString &model, int version, const QJsonObject &twoBankExtra = {},
                  const QJsonObject &cells = {}, const QJsonObject &failure = {}, const QJsonObject &deviceExtra = {})
{
    QJsonObject twoBank{{"model", model}, {"hole", 1}};
    for (auto it = twoBankExtra.begin(); it != twoBankExtra.end(); ++it)
        twoBank.insert(it.key(), it.value());
    const QJsonObject device{{"id", "tavrik-" + model}, {"version", version}, {"addressWidth", 3},
                             {"cells", cells}, {"twoBank", twoBank}};
    QJsonObject d = device;
    for (auto it = deviceExtra.begin(); it != deviceExtra.end(); ++it)
        d.insert(it.key(), it.value());
    const QJsonObject port{{"name", Port}, {"product", "Arduino Leonardo"}, {"manufacturer", "Arduino LLC"},
                           {"device", d}, {"failure", failure}};
    // The whole config is one JSON object whose "ports" array has this single port.
    return QJsonDocument(QJsonObject{{"ports", QJsonArray{port}}}).toJson();
}

} // namespace

// Fixture that drives the view states against the simulated device. Every state made through it is
// recorded, so its status messages can still be checked after the state's own timer has cleared
// them.
class TwoBankDevice : public testenv::DeviceLinkTest {
    // One status recorder per state, keyed by the state's address and kept for the fixture's
    // lifetime, so lastShown still works after a test drops its pointer.
    std::map<const TwoBankState *, std::unique_ptr<StatusRecord>> records_;

protected:
    // A quarter of the pauses: the 2 s reply window stays 500 ms, ample on a loaded machine.
    void SetUp() override { tavrik::setDelayScale(0.25); }

    // Replaces the simulator's ports with the given config. Every case that needs a different
    // device calls this before making its state.
    void load(const QByteArray &cfg) { SetUpPorts(cfg); }

    // Creates the state for the shared port with "std" and marks it shown, so that status text and
    // redraws are produced. A recorder is attached before any call can post a message.
    template <typename State>
    std::shared_ptr<TwoBankState> make()
    {
        auto s = std::make_shared<State>(deviceNameOf<State>(), "std", Port);
        s->setShown(true);
        records_[s.get()] = std::make_unique<StatusRecord>(s.get());
        return s;
    }
    // The last message the state's status line showed: its timer may already have cleared the line.
    QString lastShown(const TwoBankState &s) const
    {
        const auto it = records_.find(&s);
        return it == records_.end() || it->second->shown().isEmpty() ? QString() : it->second->shown().last();
    }
    // The state of a model by its name ("pirok", "corvel", "sundra").
    std::shared_ptr<TwoBankState> makeFor(const QString &model)
    {
        if (model == "pirok")
            return make<PirokViewState>();
        if (model == "corvel")
            return make<CorvelViewState>();
        return make<SundraViewState>();
    }
    // The device name each state class is built with; it matches the "tavrik-" ids that config()
    // gives the device.
    template <typename State>
    static QString deviceNameOf()
    {
        if constexpr (std::is_same_v<State, PirokViewState>)
            return "tavrik-pirok";
        else if constexpr (std::is_same_v<State, CorvelViewState>)
            return "tavrik-corvel";
        else
            return "tavrik-sundra";
    }

    // The commands that reached the device, in order.
    static QStringList commands()
    {
        QStringList out;
        for (const QString &w : sim().writes(Port))
            out << w;
        return out;
    }
    // Keeps only texts that do not start with a digit: the queries such as "version;" and
    // "read100;", and also "complete;".
    static QStringList queries()
    {
        QStringList out;
        for (const QString &w : commands())
            if (!w.front().isDigit())
                out << w;
        return out;
    }
};

// For each version the tables are reset before the state is made, and "hole" is set to 9 in
// Pirok's table afterwards. Version 40 never asks "hole;", so the 9 survives; version 41 asks and
// reads the config's hole value 1. Channel "A" means bank 100, so the dump requested is read100.
TEST_F(TwoBankDevice, PirokAsksHoleOnlyAboveVersion40)
{
    for (int version : {40, 41}) {
        load(config("pirok", version));
        resetModelTables();
        auto s = make<PirokViewState>();
        pirokParams()->insert("hole", 9);
        testenv::run(s->changeChannel("channel", "A"));
        const QStringList expected = version == 40 ? QStringList{"version;", "keyboard;", "read100;"}
                                                   : QStringList{"version;", "keyboard;", "hole;", "read100;"};
        EXPECT_EQ(queries(), expected) << version;
        EXPECT_EQ(s->param("version"), version);
        EXPECT_EQ(s->param("hole"), version == 40 ? 9 : 1);
    }
}

// Cell 907 holds the keyboard answer. 255 and 0 both pick qwerty and store 0; 1 and the unlisted 7
// pick the JIS list; 2 picks azerty and 3 qwertz. Apart from 255, the answer is stored as given.
// The list is compared by address, so the state must return the shared list object itself.
TEST_F(TwoBankDevice, KeyboardAnswerPicksTheLabelList)
{
    struct Case {
        int keyboard;
        const QStringList *labels;
        int stored;
    };
    const Case cases[] = {{255, &arrayKeyQwerty(), 0}, {0, &arrayKeyQwerty(), 0}, {1, &arrayKeyQwertyJis(), 1},
                          {2, &arrayKeyAzerty(), 2},   {3, &arrayKeyQwertz(), 3},  {7, &arrayKeyQwertyJis(), 7}};
    for (const Case &c : cases) {
        load(config("corvel", 5, {}, {{"907", c.keyboard}, {"100", kA}}));
        resetModelTables();
        auto s = make<CorvelViewState>();
        testenv::run(s->changeChannel("channel", "A"));
        EXPECT_EQ(&s->keyList(), c.labels) << c.keyboard;
        EXPECT_EQ(s->param("keyboard"), c.stored) << c.keyboard;
        // "a" under azerty is the key labelled "q".
        EXPECT_EQ(s->keys().valueOr("1", "?"), c.keyboard == 2 ? "q" : "a") << c.keyboard;
    }
}

// Channel "B" reads bank 200 with CRLF line ends. Key "1" is composed from cells 200, 250 and 500
// with the second modifier first: "L-Ctrl + L-Shift + a". 297 at 255 gives mouseVel 50, 296 at 255
// keeps rotation 255, and 905 at 255 with 906 at 0 give ledA 0 and ledB 0.
TEST_F(TwoBankDevice, WholeBankReadFillsTheTables)
{
    load(config("pirok", 41, {{"lineEnd", "\r\n"}},
                {{"200", kA}, {"250", kLShift}, {"500", kLCtrl}, {"541", kQ}, {"242", 23}, {"298", 2},
                 {"296", 255}, {"297", 255}, {"901", 3}, {"905", 255}, {"906", 0}, {"907", 0}}));
    resetModelTables();
    auto s = make<PirokViewState>();
    testenv::run(s->changeChannel("channel", "B"));
    EXPECT_EQ(queries().last(), "read200;");
    EXPECT_EQ(s->param("channel"), 1);
    EXPECT_EQ(s->keys().valueOr("1", "?"), "L-Ctrl + L-Shift + a");
    EXPECT_EQ(s->keys().valueOr("Up2", "?"), "q");
    // Key "2" has no cells in the config and ends up empty rather than absent.
    EXPECT_EQ(s->keys().valueOr("2", "?"), "");
    EXPECT_EQ(s->param("wheelVel"), 23);
    EXPECT_EQ(s->param("mode"), 2);
    EXPECT_EQ(s->param("rotation"), 255);
    EXPECT_EQ(s->param("mouseVel"), 50);
    EXPECT_EQ(s->param("led"), 3);
    EXPECT_EQ(s->param("ledA"), 0);
    EXPECT_EQ(s->param("ledB"), 0);
    EXPECT_FALSE(s->isLoading());
    EXPECT_EQ(lastShown(*s), "Key contents have been updated.");
}

TEST_F(TwoBankDevice, DumpCutMidLineAndWithAGarbageLineStillReadsEveryKey)
{
    // Real pauses: the blocks come 60 ms apart inside the listening time.
    tavrik::setDelayScale(1);
    // The read100 reply is held back 520 ms and then split at byte offsets 10, 30 and 45 into
    // blocks sent 60 ms apart. Lines are therefore cut across blocks and must be joined.
    // garbageAfter is set to 2 for the device.
    const QJsonObject cut{{"command", "read100;"}, {"cuts", QJsonArray{10, 30, 45}}, {"gapMs", 60}, {"delayMs", 520}};
    load(config("sundra", 5, {{"garbageAfter", 2}}, {{"100", kA}, {"150", kLShift}, {"104", kQ}, {"142", 4}},
                {{"scripts", QJsonArray{cut}}}));
    resetModelTables();
    auto s = make<SundraViewState>();
    // Sundra's changeChannel is called without arguments, so its defaults choose the bank.
    testenv::run(s->changeChannel());
    EXPECT_EQ(s->keys().valueOr("1", "?"), "L-Shift + a");
    // The garbage line stops only the block it came in.
    EXPECT_EQ(s->param("wheelVel"), 4);
    EXPECT_EQ(s->keys().valueOr("5", "?"), "q");
}

namespace {

// Polls the condition for up to 20 s through the shell rig. It is used where device work goes on
// after the awaited call has returned.
bool waitUntil(const std::function<bool()> &condition) { return shellrig::waitFor(condition, 20000); }

} // namespace

// Every case ends in the read error with key "1" left as before. "silent" sends the version query
// five times and never asks for the dump. A refused open sends nothing. The empty dump follows
// Pirok's three setup queries (version, keyboard, hole). The late Corvel dump follows two setup
// queries and arrives after the listening time.
TEST_F(TwoBankDevice, AReadThatGetsNoAnswerOrNoKeyLineEndsWithTheReadError)
{
    struct Case {
        const char *name;
        const char *model;
        QJsonObject twoBank, failure;
        int queries;      // queries sent
        bool dumpAsked;
        int versionLeft;  // what the loop left in "version"
    };
    const Case cases[] = {
        {"silent pirok", "pirok", {}, {{"silent", true}}, 5, false, 0},
        {"silent sundra", "sundra", {}, {{"silent", true}}, 5, false, 65535},
        {"refused opens", "corvel", {}, {{"openFails", true}}, 0, false, 0},
        {"empty dump", "pirok", {}, {{"scripts", QJsonArray{QJsonObject{{"command", "read100;"}, {"reply", QJsonValue()}}}}}, 3, true, 41},
        {"late dump", "corvel", {}, {{"scripts", QJsonArray{QJsonObject{{"command", "read100;"}, {"delayMs", 5000}}}}}, 2, true, 41},
    };
    for (const Case &c : cases) {
        load(config(c.model, 41, c.twoBank, {}, c.failure));
        resetModelTables();
        std::shared_ptr<TwoBankState> s = makeFor(c.model);
        const QString before = s->keys().valueOr("1", "?");
        testenv::run(s->changeChannel("channel", "A"));
        EXPECT_FALSE(s->isLoading()) << c.name;
        EXPECT_EQ(lastShown(*s), "Fail to read, Please retry.") << c.name;
        // Counts texts that begin with a lowercase letter but not with "read": the setup queries
        // only, retries included.
        EXPECT_EQ(int(queries().filter(QRegularExpression("^[a-z]")).filter(QRegularExpression("^(?!read)")).size()),
                  c.queries)
            << c.name;
        EXPECT_EQ(queries().contains("read100;"), c.dumpAsked) << c.name;
        EXPECT_EQ(s->param("version"), c.versionLeft) << c.name;
        EXPECT_EQ(s->keys().valueOr("1", "?"), before) << c.name;
    }
}

// Each script answers "version;" four times, with silence or with a non-number, so the fifth
// attempt is the first one answered. The read then completes as normal.
TEST_F(TwoBankDevice, AQueryIsAskedAgainUntilItIsAnsweredAtTheFifthAttempt)
{
    // Four silent or odd answers, then a number.
    for (const char *reply : {"null", "\"v?\\r\\n\""}) {
        // The reply fragment is spliced into JSON text, so null stays a JSON null and the odd
        // answer a string ending in CR LF.
        const QJsonObject script = QJsonDocument::fromJson(
            QByteArray("{\"command\": \"version;\", \"times\": 4, \"reply\": ") + reply + "}").object();
        load(config("sundra", 41, {}, {{"100", kA}}, {{"scripts", QJsonArray{script}}}));
        resetModelTables();
        auto s = make<SundraViewState>();
        testenv::run(s->changeChannel());
        EXPECT_EQ(queries().count("version;"), 5) << reply;
        EXPECT_EQ(s->param("version"), 41);
        EXPECT_EQ(s->keys().valueOr("1", "?"), "a");
        EXPECT_EQ(lastShown(*s), "Key contents have been updated.");
    }
}

// Writes are "address value;" for the key, first-modifier and second-modifier cells of the key's
// slot in the channel's bank, with 0 for an empty part. A "complete;" follows when single is set.
// For example, Pirok key "3" on channel 1 is slot 2 of bank 200, so 202 gets 97, 252 gets 129 and
// 502 gets 128. Sundra sends "complete;" even with single false.
TEST_F(TwoBankDevice, KeyWritesGoToTheCellsOfTheBankAndLayer)
{
    struct Case {
        const char *model;
        int channel;
        const char *key;
        const char *text;
        bool single;
        QStringList writes;
    };
    const Case cases[] = {
        {"pirok", 1, "3", "L-Ctrl + L-Shift + a", true, {"20297;", "252129;", "502128;", "complete;"}},
        {"pirok", 0, "Fwd2", "a", true, {"44797;", "4480;", "4490;", "complete;"}},
        {"pirok", 1, "Up2", "L-Shift + a", false, {"54197;", "542129;", "5430;"}},
        {"corvel", 0, "Up", "", true, {"1150;", "1650;", "4150;", "complete;"}},
        {"corvel", 1, "Right", "a", false, {"22197;", "2710;", "5210;"}},
        {"sundra", 0, "5", "L-Shift + a", true, {"10497;", "154129;", "4040;", "complete;"}},
        {"sundra", 0, "5", "L-Shift + a", false, {"10497;", "154129;", "4040;", "complete;"}},
    };
    for (const Case &c : cases) {
        load(config(c.model, 41));
        resetModelTables();
        std::shared_ptr<TwoBankState> s = makeFor(c.model);
        // The bank comes from "channel" in the state's parameter table, which is set directly here
        // instead of through a read.
        s->params()->insert("channel", c.channel);
        EXPECT_TRUE(testenv::run(s->updateKey(c.key, c.text, c.single))) << c.model << c.key;
        EXPECT_EQ(commands(), c.writes) << c.model << " " << c.key;
        EXPECT_EQ(s->keys().valueOr(c.key, "?"), c.text);
        EXPECT_FALSE(s->isLoading());
        sim().clearTrace();
    }
}

// The first-modifier write "252129;" fails on all five scripted tries. The state leaves it out,
// still writes the second modifier, returns false and keeps the previous label "b" for key "3".
// The "complete;" follows only when single is set.
TEST_F(TwoBankDevice, AFailedSecondLayerKeepsTheOldAssignmentAndStillWritesTheThird)
{
    for (bool single : {true, false}) {
        const QJsonObject script{{"command", "252129;"}, {"failWrite", true}, {"times", 5}};
        load(config("pirok", 41, {}, {}, {{"scripts", QJsonArray{script}}}));
        resetModelTables();
        auto s = make<PirokViewState>();
        s->params()->insert("channel", 1);
        s->keys().insert("3", "b");
        EXPECT_FALSE(testenv::run(s->updateKey("3", "L-Ctrl + L-Shift + a", single)));
        const QStringList expected = single ? QStringList{"20297;", "502128;", "complete;"} : QStringList{"20297;", "502128;"};
        EXPECT_EQ(commands(), expected);
        EXPECT_EQ(s->keys().valueOr("3", "?"), "b");
        EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.");
        EXPECT_FALSE(s->isLoading());
    }
}

// Each text is refused before any cell is written: a key label or modifier not in the list, or a
// third modifier. Only the closing "complete;" of a single update reaches the device, and key "1"
// keeps "b".
TEST_F(TwoBankDevice, ALabelWithoutACodeIsNeverWritten)
{
    for (const char *text : {"L-Shift + nokey", "nomod + a", "L-Ctrl + L-Shift + L-Alt + a"}) {
        load(config("pirok", 41));
        resetModelTables();
        auto s = make<PirokViewState>();
        s->keys().insert("1", "b");
        EXPECT_FALSE(testenv::run(s->updateKey("1", text, true))) << text;
        EXPECT_EQ(commands(), QStringList{"complete;"}) << text;
        EXPECT_EQ(s->keys().valueOr("1", "?"), "b");
        EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.");
        EXPECT_FALSE(s->isLoading());
    }
}

// The confirm service records its message and returns the current answer, which is captured by
// reference so each call sees the latest value. false and a dismissed dialog (nullopt) both send
// nothing. On yes every key cell gets 0: Pirok 44 keys × 3 = 132, Corvel 22 × 3 = 66, Sundra 5 × 3
// = 15. Pirok closes with one "complete;", Corvel with none and Sundra with one per key.
TEST_F(TwoBankDevice, AllKeyClearAsksThenWritesEveryKey)
{
    struct Case {
        const char *model;
        int writes, completes;
    };
    const Case cases[] = {{"pirok", 132, 1}, {"corvel", 66, 0}, {"sundra", 15, 5}};
    for (const Case &c : cases) {
        load(config(c.model, 41));
        resetModelTables();
        std::shared_ptr<TwoBankState> s = makeFor(c.model);
        std::optional<bool> answer = false;
        QString asked;
        ScreenServices services;
        services.confirm = [&](QString message) -> QCoro::Task<std::optional<bool>> {
            asked = message;
            co_return answer;
        };
        s->setServices(services);
        s->keys().insert("1", "a");
        testenv::run(s->allKeyClear());
        EXPECT_EQ(asked, "Are you sure you wan to delete?");
        EXPECT_TRUE(commands().isEmpty()) << c.model;
        answer = std::nullopt;
        testenv::run(s->allKeyClear());
        EXPECT_TRUE(commands().isEmpty()) << c.model;
        answer = true;
        testenv::run(s->allKeyClear());
        const QStringList sent = commands();
        // The pattern takes any write whose digits end in 0; here those are exactly the zero
        // writes.
        EXPECT_EQ(sent.filter(QRegularExpression("^\\d+0;$")).size(), c.writes) << c.model;
        EXPECT_EQ(sent.count("complete;"), c.completes) << c.model;
        EXPECT_EQ(sent.size(), c.writes + c.completes) << c.model;
        EXPECT_EQ(s->keys().valueOr("1", "?"), "");
        EXPECT_FALSE(s->isLoading());
    }
}

// The layout name maps to its number (azerty is 2) and is written to cell 907 at once. A re-read
// of the current bank, 200 for channel 1, follows without the awaited call waiting for it, hence
// the polling.
TEST_F(TwoBankDevice, KeyboardLayoutIsStoredThenWrittenThenTheBankReadAgain)
{
    load(config("corvel", 41, {}, {{"907", 0}}));
    resetModelTables();
    auto s = make<CorvelViewState>();
    s->params()->insert("channel", 1);
    testenv::run(s->keyboardUpdate("keyboard", "azerty"));
    EXPECT_EQ(commands().value(0), "9072;");
    EXPECT_EQ(s->param("keyboard"), 2);
    ASSERT_TRUE(waitUntil([&] { return commands().contains("read200;"); }));
    EXPECT_TRUE(waitUntil([&] { return !s->isLoading(); }));
    EXPECT_FALSE(commands().contains("complete;"));

    // A refused write keeps the chosen layout and says so.
    sim().clearTrace();
    sim().setFailure(Port, QJsonObject{{"openFails", true}});
    testenv::run(s->keyboardUpdate("keyboard", "qwertz"));
    EXPECT_EQ(s->param("keyboard"), 3);
    EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.");
    EXPECT_TRUE(commands().isEmpty());
}

// Each setter runs twice. With a working port it sends its one write plus "complete;", stores the
// value and leaves no status text. With opens refused nothing is sent, the preset 77 stays and the
// write error shows. Worked values: wheel text "24" stores 23 and writes to 242 on bank B. Mouse
// 49.5 rounds to 50 and 12.4 to 12. Green writes 0 to 905 on bank A but 255 to 906 on bank B.
TEST_F(TwoBankDevice, ParameterAndLedSetters)
{
    struct Case {
        const char *name;
        const char *model;
        int channel;
        std::function<QCoro::Task<>(TwoBankState &)> run;
        QString write;
        const char *param;
        int value;
    };
    const Case cases[] = {
        {"wheel B", "pirok", 1, [](TwoBankState &s) { return s.changeWheelVelocity("wheelVelocity", "24"); }, "24223;", "wheelVel", 23},
        {"wheel sundra", "sundra", 0, [](TwoBankState &s) { return s.changeWheelVelocity("wheelVelocity", "1"); }, "1420;", "wheelVel", 0},
        {"sense", "corvel", 0, [](TwoBankState &s) { return s.changeSense("senseBwd", "Low4"); }, "1458;", "senseBwd", 8},
        {"sense left B", "corvel", 1, [](TwoBankState &s) { return s.changeSense("senseLeft", "High3"); }, "2441;", "senseLeft", 1},
        {"fwd2", "pirok", 0, [](TwoBankState &s) { return s.changeFwd2Sense("senseFwd2", "OFF"); }, "1480;", "senseFwd2", 0},
        {"stick", "pirok", 1, [](TwoBankState &s) { return s.changeStick("stick", "Left and View"); }, "2472;", "stickMode", 2},
        {"mouse", "corvel", 1, [](TwoBankState &s) { return s.changeMouseVelocity(49.5); }, "29750;", "mouseVel", 50},
        {"mouse low", "pirok", 0, [](TwoBankState &s) { return s.changeMouseVelocity(12.4); }, "19712;", "mouseVel", 12},
        {"rotation off", "pirok", 1, [](TwoBankState &s) { return s.changeRotation(false); }, "296255;", "rotation", 255},
        {"rotation on", "corvel", 0, [](TwoBankState &s) { return s.changeRotation(true); }, "1961;", "rotation", 1},
        {"mode", "corvel", 1, [](TwoBankState &s) { return s.changeMode("mode", "Mouse"); }, "2982;", "mode", 2},
        {"led", "pirok", 1, [](TwoBankState &s) { return s.ledUpdate("led", "Only B ON"); }, "9013;", "led", 3},
        {"green A", "pirok", 0, [](TwoBankState &s) { return s.ledColorUpdate("ledColor", "Green"); }, "9050;", "ledA", 1},
        {"green B", "pirok", 1, [](TwoBankState &s) { return s.ledColorUpdate("ledColor", "Green"); }, "906255;", "ledB", 1},
        {"blue A", "pirok", 0, [](TwoBankState &s) { return s.ledColorUpdate("ledColor", "Blue"); }, "905255;", "ledA", 0},
        {"blue B", "pirok", 1, [](TwoBankState &s) { return s.ledColorUpdate("ledColor", "Blue"); }, "9060;", "ledB", 0},
    };
    for (const Case &c : cases) {
        for (bool fails : {false, true}) {
            load(config(c.model, 41, {}, {}, fails ? QJsonObject{{"openFails", true}} : QJsonObject{}));
            resetModelTables();
            std::shared_ptr<TwoBankState> s = makeFor(c.model);
            s->params()->insert("channel", c.channel);
            // 77 is outside every value a case expects, so an unchanged parameter shows when the
            // write fails.
            s->params()->insert(c.param, 77);
            testenv::run(c.run(*s));
            if (fails) {
                EXPECT_TRUE(commands().isEmpty()) << c.name;
                EXPECT_EQ(s->param(c.param), 77) << c.name;
                EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.") << c.name;
            } else {
                EXPECT_EQ(commands(), (QStringList{c.write, "complete;"})) << c.name;
                EXPECT_EQ(s->param(c.param), c.value) << c.name;
                EXPECT_EQ(s->statusText(), "") << c.name;
            }
        }
    }
}

// "Pad" writes mode 3 to cell 198 and still leaves the Mac warning as the last message, although
// the write succeeded. A text not in the mode list sends nothing.
TEST_F(TwoBankDevice, PadModeWritesAndWarns)
{
    for (const char *model : {"pirok", "corvel"}) {
        load(config(model, 41));
        resetModelTables();
        std::shared_ptr<TwoBankState> s = makeFor(model);
        testenv::run(s->changeMode("mode", "Pad"));
        EXPECT_EQ(commands(), (QStringList{"1983;", "complete;"})) << model;
        EXPECT_EQ(lastShown(*s), "Currently, Pad mode is not supported for Mac.") << model;
        // A text outside the list is never written.
        sim().clearTrace();
        testenv::run(s->changeMode("mode", "Turbo"));
        EXPECT_TRUE(commands().isEmpty());
    }
}

// The read is started and left running until read100 has gone out. Then the screen is hidden and
// the test's pointer dropped, so the running read is the only owner. The dump still lands in the
// shared Pirok key table (cell 119 is slot 19, key "20"), but no changed signal fires after
// hiding.
TEST_F(TwoBankDevice, AClosedScreenStillTakesTheRestOfTheDumpButNoText)
{
    load(config("pirok", 41, {}, {{"100", kA}, {"119", kQ}}));
    resetModelTables();
    auto s = make<PirokViewState>();
    int redraws = 0;
    // Counts redraw requests, so the count taken at hiding shows whether any came later.
    QObject::connect(s.get(), &TwoBankState::changed, [&] { ++redraws; });
    auto task = s->changeChannel("channel", "A");
    ASSERT_TRUE(waitUntil([&] { return queries().contains("read100;"); }));
    s->setShown(false);
    const int redrawsWhenClosed = redraws;
    std::weak_ptr<TwoBankState> weak = s;
    s.reset(); // the screen is gone; the read keeps its state alive
    EXPECT_FALSE(weak.expired());
    testenv::run(std::move(task));
    EXPECT_EQ(pirokKeys()->valueOr("1", "?"), "a");
    EXPECT_EQ(pirokKeys()->valueOr("20", "?"), "q");
    EXPECT_EQ(redraws, redrawsWhenClosed);
    if (auto left = weak.lock()) {
        EXPECT_EQ(left->statusText(), "");
    }
}

// For each schedule of message timings the helper posts texts through textUpdate and samples
// statusText, then compares the samples with the schedule's expected readings. The clear delay is
// the state's own statusClearMs, with pauses at a tenth.
TEST_F(TwoBankDevice, TheStatusLineFollowsTheOlderClear)
{
    tavrik::setDelayScale(0.1);
    for (const statusschedule::Schedule &schedule : statusschedule::schedules()) {
        const auto s = make<PirokViewState>();
        EXPECT_EQ(statusschedule::run(
                      schedule, TwoBankState::statusClearMs(), [&](const QString &m) { s->textUpdate(m); },
                      [&] { return s->statusText(); }),
                  statusschedule::expected(schedule))
            << schedule.name;
    }
}

// ---------------------------------------------------------------- presets

namespace {

// Presets live under the data folder at user/preset/<device name>, one folder per device id.
QString presetFolderOf(const QString &deviceName)
{
    return testenv::dataFolder() + "/user/preset/" + deviceName;
}

// "<missing>" stands out in any comparison when the file cannot be opened.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return QString::fromUtf8(f.readAll());
}

// Creates the parent folders first. The ASSERT returns only from this helper, not from the calling
// test.
void writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// A Pirok file as the program writes it, typed out: the 44 or 41 keys, then
// the ten parameters.
QString pirokFile(bool lateKeys, const QString &firstKey, const QStringList &paramValues)
{
    // The 44 key ids in file order. With lateKeys false the first 41 are written, leaving out Up2,
    // Down2 and Fwd2.
    const QStringList ids = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",  "12",    "13",  "14",  "15",
                             "16", "17", "18", "19", "20", "P2", "A",  "B",  "X",  "Y",  "Z3",  "Z2",    "Z1",  "Z4",  "P1",
                             "P3", "AA", "BB", "XX", "YY", "Up1", "Down1", "Fwd", "Left", "Bwd", "Right", "Up2", "Down2", "Fwd2"};
    // Parameter names in file order. Only as many lines as paramValues has are written, so a short
    // list drops the trailing names. Header + 44 keys + 10 parameters = 55 lines, or 52 with 41
    // keys.
    const QStringList names = {"mode", "senseFwd", "senseLeft", "senseBwd", "senseRight", "stickMode",
                               "wheelVel", "rotation", "mouseVel", "senseFwd2"};
    QStringList lines = {"tavrik-pirok"};
    // Only the first key carries a label; the rest end with the bare separator " :_ ".
    for (int i = 0; i < (lateKeys ? 44 : 41); ++i)
        lines << ids[i] + " :_ " + (i == 0 ? firstKey : QString());
    for (int j = 0; j < paramValues.size(); ++j)
        lines << names[j] + " :_ " + paramValues[j];
    return lines.join('\n');
}

// A Corvel file with its 22 key lines and no parameter line (each then reads as 0).
QString corvelFile(const QString &firstKey)
{
    // Header plus 22 keys gives 23 lines. The form the program saves adds nine parameter lines, 32
    // in all.
    QStringList lines = {"tavrik-corvel"};
    // lines.size() is 1 only before the first key line is appended, so firstKey lands on key "1".
    for (const char *id : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "Up",
                           "Down", "P1", "Fwd", "Left", "Bwd", "Right"})
        lines << QString(id) + " :_ " + (lines.size() == 1 ? firstKey : QString());
    return lines.join('\n');
}

} // namespace

// The preset tests share the device fixture and add helpers to list files, select one and answer
// dialogs.
class TwoBankPresets : public TwoBankDevice {
protected:
    // Builds a state on a fresh device of the given model and version and lists its preset folder.
    template <typename State>
    std::shared_ptr<TwoBankState> listed(const QString &model, int version)
    {
        load(config(model, version));
        resetModelTables();
        auto s = make<State>();
        testenv::run(s->loadFiles());
        return s;
    }
    // Selects the file of that name in the listing.
    static void select(TwoBankState &s, const QString &name)
    {
        testenv::run(s.loadFiles());
        const int i = int(s.presetFileNames().indexOf(name));
        ASSERT_GE(i, 0) << name.toStdString();
        s.setSelectedPreset(i);
    }
    // Installs dialog answers: askText returns name whatever it is asked, and confirm returns ok.
    // nullopt stands for a dismissed dialog.
    static void answers(TwoBankState &s, std::optional<QString> name, std::optional<bool> ok = true)
    {
        ScreenServices services;
        services.askText = [name](QString, QString) -> QCoro::Task<std::optional<QString>> { co_return name; };
        services.confirm = [ok](QString) -> QCoro::Task<std::optional<bool>> { co_return ok; };
        s.setServices(services);
    }
};

// Line counts follow from the model layouts: Pirok 1 + 41 + 10 = 52 at version 37 and 1 + 44 + 10
// = 55 at 38, Corvel 1 + 22 + 9 = 32, Sundra 1 + 5 + 1 = 7. The last line is the model's final
// parameter.
TEST_F(TwoBankPresets, SavedFilesHoldTheModelsLines)
{
    struct Case {
        const char *model;
        int version;
        int lines;
        QString last;
    };
    const Case cases[] = {{"pirok", 37, 52, "senseFwd2 :_ 0"}, {"pirok", 38, 55, "senseFwd2 :_ 0"},
                          {"corvel", 5, 32, "mouseVel :_ 50"}, {"sundra", 5, 7, "wheelVel :_ 0"}};
    for (const Case &c : cases) {
        std::shared_ptr<TwoBankState> s = QString(c.model) == "pirok"    ? listed<PirokViewState>(c.model, c.version)
                                          : QString(c.model) == "corvel" ? listed<CorvelViewState>(c.model, c.version)
                                                                         : listed<SundraViewState>(c.model, c.version);
        // The saved layout follows "version" in the table, which is set here after listing.
        s->params()->insert("version", c.version);
        s->keys().insert("1", "L-Shift + a");
        answers(*s, QStringLiteral("mine ") + c.model + QString::number(c.version));
        testenv::run(s->saveAsPresetFile());
        EXPECT_EQ(lastShown(*s), "Preset file saved.");
        const QString text =
            readText(presetFolderOf("tavrik-" + QString(c.model)) + "/mine " + c.model + QString::number(c.version));
        const QStringList lines = text.split('\n');
        EXPECT_EQ(lines.size(), c.lines) << c.model << c.version;
        EXPECT_EQ(lines.value(0), "tavrik-" + QString(c.model));
        EXPECT_EQ(lines.value(1), "1 :_ L-Shift + a");
        EXPECT_EQ(lines.value(2), "2 :_ ");
        EXPECT_EQ(lines.last(), c.last) << c.model;
        // The lines are joined with '\n' and the file carries no final newline.
        EXPECT_FALSE(text.endsWith('\n'));
        if (QString(c.model) == "pirok") {
            EXPECT_EQ(text.contains("\nUp2 :_ "), c.version >= 38);
        }
    }
}

// Without a selection the save is refused. After the stale file is selected, it is overwritten in
// full with Corvel's 32 lines.
TEST_F(TwoBankPresets, SaveNeedsASelectionAndOverwritesIt)
{
    auto s = listed<CorvelViewState>("corvel", 5);
    testenv::run(s->savePresetFile());
    EXPECT_EQ(lastShown(*s), "Error:Select target file.");
    writeText(presetFolderOf("tavrik-corvel") + "/old", "stale");
    select(*s, "old");
    testenv::run(s->savePresetFile());
    EXPECT_EQ(readText(presetFolderOf("tavrik-corvel") + "/old").split('\n').size(), 32);
    EXPECT_EQ(lastShown(*s), "Preset file saved.");
}

// The expected listing puts "2" before "10" and both before "b". After "2" is saved, the selection
// follows "b" to index 2 instead of keeping its old index, so the next save overwrites "b" and
// leaves "10" alone.
TEST_F(TwoBankPresets, TheListIsInNameOrderAndTheSelectionStaysOnItsFile)
{
    auto s = listed<CorvelViewState>("corvel", 5);
    for (const char *n : {"b", "10"})
        writeText(presetFolderOf("tavrik-corvel") + "/" + n, "old");
    select(*s, "b");
    // A new file listed before the selected one.
    answers(*s, QString("2"));
    testenv::run(s->saveAsPresetFile());
    testenv::run(s->loadFiles());
    EXPECT_EQ(s->presetFileNames(), (QStringList{"2", "10", "b"}));
    EXPECT_EQ(s->selectedPreset(), 2);
    testenv::run(s->savePresetFile());
    EXPECT_EQ(readText(presetFolderOf("tavrik-corvel") + "/b").split('\n').size(), 32);
    EXPECT_EQ(readText(presetFolderOf("tavrik-corvel") + "/10"), "old");
}

// The selected name is a link made by linkToSentinel. The save reports success, and the link's
// path then holds Pirok preset text.
TEST_F(TwoBankPresets, ASaveOntoALinkReplacesTheLink)
{
    auto s = listed<PirokViewState>("pirok", 41);
    const QString path = presetFolderOf("tavrik-pirok") + "/linked";
    const QString sentinel = testenv::linkToSentinel(path);
    select(*s, "linked");
    testenv::run(s->savePresetFile());
    EXPECT_EQ(lastShown(*s), "Preset file saved.");
    testenv::expectSavedBeside(path, sentinel);
    EXPECT_TRUE(readText(path).startsWith("tavrik-pirok\n"));
}

// Each refused name gives the write error and leaves the preset folder empty: a path separator,
// "." or "..", an embedded NUL, or a dot-prefixed ".tmp" name.
TEST_F(TwoBankPresets, UnsafeNamesAreRefused)
{
    for (const QString &name : {QString("a/b"), QString("."), QString(".."), QString("x") + QChar(0) + "y",
                                QString(".tavrik-write-0123456789abcdef.tmp")}) {
        auto s = listed<SundraViewState>("sundra", 5);
        answers(*s, name);
        testenv::run(s->saveAsPresetFile());
        EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.");
        EXPECT_TRUE(QDir(presetFolderOf("tavrik-sundra")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
    // Blanks are kept as typed; an empty answer does nothing.
    auto s = listed<SundraViewState>("sundra", 5);
    // A name with surrounding blanks is saved as typed. The empty string and nullopt answers then
    // create nothing, so the listing holds only that one file.
    answers(*s, QString(" spaced "));
    testenv::run(s->saveAsPresetFile());
    EXPECT_TRUE(QFileInfo::exists(presetFolderOf("tavrik-sundra") + "/ spaced "));
    answers(*s, QString());
    testenv::run(s->saveAsPresetFile());
    answers(*s, std::nullopt);
    testenv::run(s->saveAsPresetFile());
    testenv::run(s->loadFiles());
    EXPECT_EQ(s->presetFileNames(), QStringList{" spaced "});
}

// Declining the confirm keeps all three files. Confirming deletes "c", the last entry, and the
// selection moves to index 1, the new last. A folder inside the preset folder is listed too, but
// deleting it fails without moving the selection, and reading it gives the not-for-this-device
// error. A stale index 7 becomes -1 on the next listing.
TEST_F(TwoBankPresets, DeleteMovesTheSelectionAndAFolderStays)
{
    auto s = listed<PirokViewState>("pirok", 41);
    for (const char *n : {"a", "b", "c"})
        writeText(presetFolderOf("tavrik-pirok") + "/" + n, "x");
    select(*s, "c");
    answers(*s, {}, false);
    testenv::run(s->deletePresetFile());
    EXPECT_EQ(s->presetFileNames().size(), 3);
    answers(*s, {}, true);
    testenv::run(s->deletePresetFile());
    EXPECT_EQ(lastShown(*s), "Preset file deleted.");
    testenv::run(s->loadFiles());
    EXPECT_EQ(s->presetFileNames().size(), 2);
    EXPECT_EQ(s->selectedPreset(), 1);
    // A folder is listed like a preset, never deleted.
    QDir().mkpath(presetFolderOf("tavrik-pirok") + "/.folder");
    select(*s, ".folder");
    const int at = s->selectedPreset();
    testenv::run(s->deletePresetFile());
    EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.");
    EXPECT_TRUE(QFileInfo(presetFolderOf("tavrik-pirok") + "/.folder").isDir());
    EXPECT_EQ(s->selectedPreset(), at);
    // Reading it gives nothing to apply.
    testenv::run(s->readPresetFile());
    EXPECT_EQ(lastShown(*s), "Error:The preset file is not for this device.");
    // A selection past the end of a new listing is none.
    s->setSelectedPreset(7);
    testenv::run(s->loadFiles());
    EXPECT_EQ(s->selectedPreset(), -1);
}

// A valid Pirok file with 44 keys and 10 parameters is varied one way per case. Each variant must
// fail with the not-for-this-device error, send nothing and leave key "1" as "b".
TEST_F(TwoBankPresets, MalformedOrForeignFilesSendNothing)
{
    const QStringList ok = {"0", "4", "4", "4", "4", "0", "0", "255", "50", "0"};
    // Copies the valid values and replaces the one at index, counted in file order, so index 0 is
    // mode and index 8 is mouseVel.
    auto with = [&](int index, const QString &value) {
        QStringList p = ok;
        p[index] = value;
        return pirokFile(true, "a", p);
    };
    const QString full = pirokFile(true, "a", ok);
    struct Case {
        const char *name;
        QString text;
    };
    // "another model" overwrites the 12 characters of "tavrik-pirok" with the Corvel header. "too
    // few lines" keeps sections 0 to 30, 31 lines of a 42-line file.
    const Case cases[] = {
        {"empty", ""},
        {"another model", QString(full).replace(0, 12, "tavrik-corvel")},
        {"too few lines", pirokFile(false, "a", {}).section('\n', 0, 30)},
        {"key without separator", QString(full).replace("\n2 :_ ", "\n2")},
        {"unknown label", pirokFile(true, "L-Shift + nokey", ok)},
        {"three modifiers", pirokFile(true, "L-Ctrl + L-Alt + L-Shift + a", ok)},
        {"mode not a number", with(0, "x")},
        {"mode empty", with(0, "")},
        {"mouse not decimal", with(8, "0x10")},
    };
    for (const Case &c : cases) {
        auto s = listed<PirokViewState>("pirok", 41);
        writeText(presetFolderOf("tavrik-pirok") + "/p", c.text);
        select(*s, "p");
        s->keys().insert("1", "b");
        testenv::run(s->readPresetFile());
        EXPECT_EQ(lastShown(*s), "Error:The preset file is not for this device.") << c.name;
        EXPECT_TRUE(commands().isEmpty()) << c.name;
        EXPECT_FALSE(s->isLoading());
        EXPECT_EQ(s->keys().valueOr("1", "?"), "b");
    }
    // Sundra needs its parameter line.
    auto s = listed<SundraViewState>("sundra", 5);
    // A Sundra file with its five keys but no wheelVel line is refused, while a Pirok file short
    // of parameters loads with 0.
    writeText(presetFolderOf("tavrik-sundra") + "/p", "tavrik-sundra\n1 :_ a\n2 :_ \n3 :_ \n4 :_ \n5 :_ ");
    select(*s, "p");
    testenv::run(s->readPresetFile());
    EXPECT_EQ(lastShown(*s), "Error:The preset file is not for this device.");
    EXPECT_TRUE(commands().isEmpty());
}

// putAt writes each oversize variant of the valid text at the path against a 1 MiB cap. Only the
// variant of exactly the cap is applied, sending the prepare write plus 5 keys × (3 cells +
// "complete;") = 21 writes.
TEST_F(TwoBankPresets, OnlyARegularFileUpToOneMebibyteIsApplied)
{
    const QByteArray valid = "tavrik-sundra\n1 :_ a\n2 :_ \n3 :_ \n4 :_ \n5 :_ \nwheelVel :_ 7";
    for (const testenv::Oversize kind : testenv::kOversizeCases) {
        SCOPED_TRACE(testenv::nameOf(kind));
        auto s = listed<SundraViewState>("sundra", 5);
        testenv::putAt(presetFolderOf("tavrik-sundra") + "/p", kind, valid, 1024 * 1024);
        select(*s, "p");
        testenv::run(s->readPresetFile());
        const bool read = kind == testenv::Oversize::ExactlyTheCap;
        EXPECT_EQ(lastShown(*s), read ? "Preset file loaded." : "Error:The preset file is not for this device.");
        EXPECT_EQ(commands().size(), read ? 1 + 5 * 4 : 0);
        EXPECT_FALSE(s->isLoading());
    }
}

// Replay order: the prepare write "00990;", then every key's three cells with no "complete;", then
// the ten parameter steps, each followed by its own "complete;". In case one, mode 1 goes to 198,
// senseFwd 8 to 143, senseFwd2 3 to 148, mouseVel 49 to 197 and wheelVel 5 to 142, file values
// unchanged. Case two has nine values, so senseFwd2 is 0 and writes "1480;".
TEST_F(TwoBankPresets, ApplyingReplaysKeysThenParameters)
{
    struct Case {
        bool late;
        QStringList params;
        int keyWrites;
        QStringList paramWrites;
    };
    const Case cases[] = {
        // 55 lines: 44 keys, parameters from lines 45 to 54.
        {true, {"1", "8", "0", "1", "2", "2", "5", "1", "49", "3"}, 132,
         {"1438;", "1440;", "1451;", "1462;", "1483;", "19749;", "1472;", "1961;", "1425;", "1981;"}},
        // 52 lines: 41 keys; a missing parameter line is 0; "rotation" 0 replays as off.
        {false, {"3", "4", "4", "4", "4", "0", "23", "0", "100"}, 123,
         {"1434;", "1444;", "1454;", "1464;", "1480;", "197100;", "1470;", "196255;", "14223;", "1983;"}},
    };
    for (const Case &c : cases) {
        auto s = listed<PirokViewState>("pirok", 41);
        QString text = pirokFile(c.late, "L-Shift + a", c.params);
        text.replace(0, 12, "TAVRIK-PIROK"); // line 0 is compared in lower case
        writeText(presetFolderOf("tavrik-pirok") + "/p", text);
        select(*s, "p");
        testenv::run(s->readPresetFile());
        // Polls until one "complete;" per parameter step has arrived, since the steps still run
        // after readPresetFile returns.
        ASSERT_TRUE(waitUntil([&] { return commands().count("complete;") >= c.paramWrites.size(); }));
        const QStringList sent = commands();
        EXPECT_EQ(sent.value(0), "00990;");
        EXPECT_EQ(sent.value(1), "10097;");
        EXPECT_EQ(sent.value(2), "150129;");
        QStringList params;
        // Skips the prepare write and the key writes, 132 or 123 of them, keeping only the
        // parameter writes.
        for (const QString &w : sent.mid(1 + c.keyWrites))
            if (w != "complete;")
                params << w;
        EXPECT_EQ(params, c.paramWrites) << c.late;
        EXPECT_EQ(sent.mid(1, c.keyWrites).count("complete;"), 0);
        EXPECT_EQ(s->keys().valueOr("1", "?"), "L-Shift + a");
        EXPECT_EQ(s->param("mode"), c.params[0].toInt());
        EXPECT_EQ(lastShown(*s), "Preset file loaded.");
        EXPECT_FALSE(s->isLoading());
    }
}

// Sundra replays its five keys with a "complete;" each, 1 + 5 × 4 = 21 writes, and never writes
// wheelVel to 142. The file's value is only stored in the table.
TEST_F(TwoBankPresets, SundraReplaysKeysOnly)
{
    // 25 is what a fresh Sundra reads; it is kept, never written.
    for (int wheel : {7, 25}) {
        auto s = listed<SundraViewState>("sundra", 5);
        writeText(presetFolderOf("tavrik-sundra") + "/p",
                  "tavrik-sundra\n1 :_ a\n2 :_ \n3 :_ \n4 :_ \n5 :_ \nwheelVel :_ " + QString::number(wheel));
        select(*s, "p");
        testenv::run(s->readPresetFile());
        const QStringList sent = commands();
        EXPECT_EQ(sent.value(0), "00990;");
        EXPECT_EQ(sent.size(), 1 + 5 * 4);
        EXPECT_EQ(sent.count("complete;"), 5);
        EXPECT_EQ(sent.filter(QRegularExpression("^142")).size(), 0);
        EXPECT_EQ(s->param("wheelVel"), wheel);
        EXPECT_EQ(lastShown(*s), "Preset file loaded.");
    }
}

namespace {

// The parameter writes of a replay (no "complete;"), each with its start
// after the last key write.
QList<std::pair<QString, double>> parameterWrites(const QString &port, int keyWrites)
{
    // Events come in send order. The prepare and "complete;" texts are skipped, and the first
    // keyWrites of the rest count as key writes. Each later write is paired with its time minus
    // the last key write's time.
    QList<std::pair<QString, double>> out;
    double lastKey = 0;
    int keys = 0;
    for (const devsim::Event &e : devsim::Client::instance().events(port, "write")) {
        if (e.text == "00990;" || e.text == "complete;")
            continue;
        if (keys < keyWrites) {
            ++keys;
            lastKey = e.time;
            continue;
        }
        out.append({e.text, e.time - lastKey});
    }
    return out;
}

// Drops the times and keeps the texts in send order.
QStringList textsOf(const QList<std::pair<QString, double>> &writes)
{
    QStringList out;
    for (const auto &w : writes)
        out << w.first;
    return out;
}

} // namespace

// Out-of-range values, as the cases set them: senseFwd 9, senseRight -1, senseFwd2 8, stickMode 3,
// mouseVel 101, wheelVel 24, and mode 4 or 255. Each drops only its own write and its "complete;";
// the table still takes the file's value.
TEST_F(TwoBankPresets, AValueOutsideItsRangeSkipsItsStepOnly)
{
    // Pirok, bank A, steps in replay order: senseFwd, senseLeft, senseBwd,
    // senseRight, senseFwd2, mouseVel, stickMode, rotation, wheelVel, mode.
    const QStringList names = {"senseFwd", "senseLeft", "senseBwd", "senseRight", "senseFwd2",
                               "mouseVel", "stickMode", "rotation", "wheelVel",   "mode"};
    const QStringList fileOrder = {"mode",     "senseFwd", "senseLeft", "senseBwd", "senseRight",
                                   "stickMode", "wheelVel", "rotation",  "mouseVel", "senseFwd2"};
    const QMap<QString, QString> ok = {{"senseFwd", "4"}, {"senseLeft", "4"}, {"senseBwd", "4"}, {"senseRight", "4"},
                                       {"senseFwd2", "3"}, {"mouseVel", "50"}, {"stickMode", "0"}, {"rotation", "1"},
                                       {"wheelVel", "5"}, {"mode", "1"}};
    const QStringList writes = {"1434;", "1444;", "1454;", "1464;", "1483;", "19750;", "1470;", "1961;", "1425;", "1981;"};
    struct Case {
        QMap<QString, QString> values; // the file's values that differ from ok
        QMap<QString, QString> written; // steps written otherwise than ok ("" for none)
    };
    const Case cases[] = {
        {{{"senseFwd", "9"}, {"stickMode", "3"}, {"mode", "4"}}, {{"senseFwd", ""}, {"stickMode", ""}, {"mode", ""}}},
        {{{"senseRight", "-1"}, {"senseFwd2", "8"}, {"mouseVel", "101"}, {"wheelVel", "24"}},
         {{"senseRight", ""}, {"senseFwd2", ""}, {"mouseVel", ""}, {"wheelVel", ""}}},
        {{{"mode", "255"}}, {{"mode", ""}}},
        // "rotation" is never skipped: anything but 1 is off.
        {{{"rotation", "7"}}, {{"rotation", "196255;"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values.firstKey().toStdString() + " " + c.values.first().toStdString());
        auto s = listed<PirokViewState>("pirok", 41);
        QStringList values;
        // Builds the ten values in file order, taking the case's value where it has one and ok's
        // otherwise.
        for (const QString &name : fileOrder)
            values << c.values.value(name, ok[name]);
        writeText(presetFolderOf("tavrik-pirok") + "/p", pirokFile(true, "a", values));
        select(*s, "p");
        testenv::run(s->readPresetFile());
        QStringList expected;
        QList<int> turns; // the 200 ms turn each write starts in
        // For each step in replay order, the expected write is the case's override, or none when
        // that is "", or else the ok write. The recorded turn is the step index, even after
        // earlier steps were skipped.
        for (int i = 0; i < names.size(); ++i) {
            const QString w = c.written.value(names[i], writes[i]);
            if (!w.isEmpty()) {
                expected << w;
                turns << i;
            }
        }
        ASSERT_TRUE(waitUntil([&] { return commands().count("complete;") >= expected.size(); }));
        // Pirok's 44 keys make 132 key writes before the parameters.
        const auto sent = parameterWrites(Port, 132);
        EXPECT_EQ(textsOf(sent), expected);
        // Only written steps send a "complete;". In the loop below, at the 0.25 delay scale a 200
        // ms turn lasts 50 ms, so step i starts at least 50 × i ms after the last key write, less
        // 1 ms of slack. With senseFwd skipped, senseLeft still waits one turn.
        EXPECT_EQ(commands().count("complete;"), expected.size());
        // A skipped step keeps its turn: every later write starts where it would have.
        for (int i = 0; i < sent.size() && i < turns.size(); ++i)
            EXPECT_GE(sent[i].second, 50.0 * turns[i] - 1) << i;
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            // The file's value; "rotation" holds what its write stored (255, off).
            EXPECT_EQ(s->param(it.key()), it.key() == "rotation" ? 255 : it.value().toInt()) << it.key().toStdString();
        EXPECT_EQ(lastShown(*s), "Preset file loaded.");
        // "197101;" would be mouseVel 101 from the second case; the skipped step must not reach
        // the device.
        EXPECT_FALSE(commands().contains("197101;"));
    }
}

// The round trip reads a never-set device, saves it as "fresh" and applies it back. Pirok replays
// 132 key writes and Corvel 66. Afterwards senseFwd, stickMode and mode still hold 255, because
// their steps were skipped.
TEST_F(TwoBankPresets, AFreshDeviceSavedThenAppliedLoads)
{
    // A device never set reads 255 from every cell.
    struct Case {
        const char *model;
        int keyWrites;
        QStringList writes;
    };
    const Case cases[] = {
        // senses, stick and mode stay 255 and are skipped; Fwd2, mouse and
        // wheel read as 0, 50 and 0; "rotation" 255 replays as off.
        {"pirok", 132, {"1480;", "19750;", "196255;", "1420;"}},
        // Corvel reads no "rotation": the table's 0 replays as off.
        {"corvel", 66, {"19750;", "196255;", "1420;"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        load(config(c.model, 41));
        resetModelTables();
        auto s = makeFor(c.model);
        testenv::run(s->changeChannel("channel", "A"));
        // The round trip relies on the fresh read having put 255 into senseFwd.
        ASSERT_EQ(s->param("senseFwd"), 255);
        testenv::run(s->loadFiles());
        answers(*s, QStringLiteral("fresh"));
        testenv::run(s->saveAsPresetFile());
        select(*s, "fresh");
        sim().clearTrace();
        testenv::run(s->readPresetFile());
        EXPECT_EQ(lastShown(*s), "Preset file loaded.");
        ASSERT_TRUE(waitUntil([&] { return commands().count("complete;") >= c.writes.size(); }));
        EXPECT_EQ(commands().value(0), "00990;");
        EXPECT_EQ(textsOf(parameterWrites(Port, c.keyWrites)), c.writes);
        EXPECT_EQ(s->param("senseFwd"), 255);
        EXPECT_EQ(s->param("stickMode"), 255);
        EXPECT_EQ(s->param("mode"), 255);
    }
}

// The prepare write "00990;" failing all five scripted tries aborts the replay with the read error
// and no recorded writes. A failing key cell "1000;" keeps key "1" at "b" and shows the write
// error.
TEST_F(TwoBankPresets, AFailedKeyOrPrepareIsReported)
{
    {
        const QJsonObject script{{"command", "00990;"}, {"failWrite", true}, {"times", 5}};
        load(config("corvel", 5, {}, {}, {{"scripts", QJsonArray{script}}}));
        resetModelTables();
        auto s = make<CorvelViewState>();
        writeText(presetFolderOf("tavrik-corvel") + "/p", corvelFile("a"));
        select(*s, "p");
        testenv::run(s->readPresetFile());
        EXPECT_EQ(lastShown(*s), "Fail to read, Please retry.");
        EXPECT_TRUE(commands().isEmpty());
        EXPECT_FALSE(s->isLoading());
    }
    {
        const QJsonObject script{{"command", "1000;"}, {"failWrite", true}, {"times", 5}};
        load(config("corvel", 5, {}, {}, {{"scripts", QJsonArray{script}}}));
        resetModelTables();
        auto s = make<CorvelViewState>();
        writeText(presetFolderOf("tavrik-corvel") + "/p", corvelFile(""));
        select(*s, "p");
        s->keys().insert("1", "b");
        testenv::run(s->readPresetFile());
        EXPECT_EQ(s->keys().valueOr("1", "?"), "b");
        EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.");
        EXPECT_TRUE(commands().contains("1010;")); // the replay goes on
    }
}

// With real pauses, Corvel's nine parameter steps must each start at least 200 × i ms after the
// last key write (1 ms slack) and before slowRunBound of 200 × i + 3000 ms.
TEST_F(TwoBankPresets, ParameterWritesStart200msApart)
{
    tavrik::setDelayScale(1);
    auto s = listed<CorvelViewState>("corvel", 5);
    writeText(presetFolderOf("tavrik-corvel") + "/p", corvelFile("a"));
    select(*s, "p");
    testenv::run(s->readPresetFile());
    ASSERT_TRUE(waitUntil([&] { return commands().count("complete;") >= 9; }));
    // The key writes end before the first setter starts.
    double lastKey = 0;
    QList<double> params;
    for (const devsim::Event &e : sim().events(Port, "write")) {
        if (e.text == "complete;" || e.text == "00990;")
            continue;
        // The first three characters are the address, e.g. "19750;" is address 197 with n = 97.
        // Below 300, n from 42 to 48 or 96 and up marks a parameter cell. A key write seen before
        // the first parameter updates lastKey.
        const int address = e.text.left(3).toInt();
        const int n = address % 100;
        if (address < 300 && ((n >= 42 && n <= 48) || n >= 96))
            params << e.time;
        else if (params.isEmpty())
            lastKey = e.time;
    }
    ASSERT_EQ(params.size(), 9);
    for (int i = 0; i < params.size(); ++i) {
        EXPECT_GE(params[i] - lastKey, 200.0 * i - 1) << i;
        EXPECT_LT(params[i] - lastKey, testenv::slowRunBound(200.0 * i + 3000)) << i;
    }
}
