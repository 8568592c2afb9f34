/*
 * Holds the tables and the serial protocol of the two-bank devices, with one static ModelRecord
 * per model. A bank read first queries a few parameter words one by one. It then fetches a dump
 * whose blocks LineJoiner cuts into whole lines, and parseDumpLines turns those lines into key and
 * parameter updates for TwoBankState. Every write is a "<cell><value>;" command, usually followed
 * by "complete;". Redraw requests are merged into one queued changed() signal, and each status
 * message schedules its own clear on statusClears_.
 */
#include "device/two_bank_setting.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <cmath>

#include "common/assignment.h"
#include "common/async.h"
#include "common/console.h"
#include "common/const/key_catalogue.h"
#include "common/const/option_lists.h"
#include "common/func.h"
#include "device/model_tables.h"
#include "i18n/locale_settings.h"

namespace twobank {

namespace {

using Match = OwnRule::Match;
using Kind = OwnRule::Kind;

// A rule that maps a matching dump line to a parameter; its ValueRule's apply() turns the raw
// value into the stored one.
OwnRule param(Match m, int number, const char *name, ValueRule rule = {})
{
    return OwnRule{m, number, Kind::Param, QString::fromLatin1(name), rule};
}

// A rule that sends one exact address to a fixed key slot and layer, outside the regular cell
// layout.
OwnRule key(int address, int slot, int layer)
{
    OwnRule r{Match::Address, address, Kind::Key, {}, {}};
    r.keySlot = slot;
    r.layer = layer;
    return r;
}

// Rules for both banks, with base 100 for A and 200 for B. For the late keys, slot 41 layer 0 in
// bank A is 3*41+100+218 = 441. Slots 41..43 therefore fill 441..449 in bank A and 541..549 in
// bank B, the same cells that keyCells gives.
std::vector<OwnRule> pirokRules()
{
    std::vector<OwnRule> rules = {
        OwnRule{Match::Address, 900, Kind::Ignore, {}, {}},
        param(Match::Address, 901, "led", {1, {}}),
        param(Match::Address, 905, "ledA", {0, 1}),
        param(Match::Address, 906, "ledB", {1, 0}),
    };
    for (int b : {100, 200}) {
        rules.push_back(param(Match::Address, b + 42, "wheelVel", {0, {}}));
        rules.push_back(param(Match::Address, b + 43, "senseFwd"));
        rules.push_back(param(Match::Address, b + 44, "senseLeft"));
        rules.push_back(param(Match::Address, b + 45, "senseBwd"));
        rules.push_back(param(Match::Address, b + 46, "senseRight"));
        rules.push_back(param(Match::Address, b + 47, "stickMode"));
        rules.push_back(param(Match::Address, b + 48, "senseFwd2", {0, {}}));
        rules.push_back(param(Match::Address, b + 96, "rotation", {255, 1}));
        rules.push_back(param(Match::Address, b + 97, "mouseVel", {50, {}}));
        rules.push_back(param(Match::Address, b + 98, "mode"));
        // The three late keys sit in triples after the outer modifiers.
        for (int slot = 41; slot <= 43; ++slot)
            for (int layer = 0; layer < 3; ++layer)
                rules.push_back(key(3 * slot + b + 218 + layer, slot, layer));
    }
    return rules;
}

// SlotDigits rules match on the address modulo 100, so 42 catches any address ending in 42, such
// as 142 and 242.
std::vector<OwnRule> corvelRules()
{
    return {
        param(Match::SlotDigits, 42, "wheelVel", {0, {}}),
        param(Match::SlotDigits, 43, "senseFwd"),
        param(Match::SlotDigits, 44, "senseLeft"),
        param(Match::SlotDigits, 45, "senseBwd"),
        param(Match::SlotDigits, 46, "senseRight"),
        param(Match::SlotDigits, 47, "stickMode"),
        param(Match::SlotDigits, 97, "mouseVel", {50, {}}),
        param(Match::SlotDigits, 98, "mode"),
    };
}

// The parameter names in preset-file order, shared by Pirok and Corvel; Pirok appends senseFwd2.
const QStringList kPirokCorvelPresetParams = {"mode",     "senseFwd", "senseLeft", "senseBwd", "senseRight",
                                              "stickMode", "wheelVel", "rotation",  "mouseVel"};

// A decimal integer with blanks and line ends around it; nothing otherwise.
std::optional<int> decimal(QStringView text)
{
    // At most 9 characters remain after trimming, sign included, so toInt always fits. For
    // example, " 042 " gives 42, while "-" alone or "4a" gives nothing.
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    qsizetype i = text.front() == u'-' || text.front() == u'+' ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9')
            return std::nullopt;
    return text.toInt();
}

} // namespace

// The static is built on the first call and kept for the rest of the process. Its positional
// fields follow ModelRecord's declaration order.
const ModelRecord &pirokModel()
{
    static const ModelRecord m{
        "Pirok", arrayPirokFunction, pirokKeys, pirokParams, 42, 541, true, {"version", "keyboard", "hole"}, 40,
        false, pirokRules(), 41, true, false, false, false, kPirokCorvelPresetParams + QStringList{"senseFwd2"},
        38, 41, true, pirokMode, pirokStickEmulate, true, true};
    return m;
}

const ModelRecord &corvelModel()
{
    static const ModelRecord m{
        "Corvel", arrayCorvelFunction, corvelKeys, corvelParams, 22, 600, true, {"version", "keyboard"}, -1, false,
        corvelRules(), -1, false, false, false, true, kPirokCorvelPresetParams, -1, 22, true, corvelMode,
        corvelStickEmulate, false, false};
    return m;
}

const ModelRecord &sundraModel()
{
    static const ModelRecord m{"Sundra", arraySundraFunction, sundraKeys, sundraParams, 5, 600, false,
                               {"version", "keyboard"}, -1, true,
                               {param(Match::SlotDigits, 42, "wheelVel", {0, {}})}, -1, false, true, true, false,
                               {"wheelVel"}, -1, 5, false, nullptr, nullptr, false, false};
    return m;
}

// Channel 1 is bank B at 200. Any other value, including a missing one, is bank A at 100.
int bankBase(const ParamMap &params)
{
    return params.valueOr("channel", 0) == 1 ? 200 : 100;
}

// Returns the cells for the key code and its two modifiers. Regular slot 3 in bank A gives 103,
// 153 and 403. Late slots are packed in triples, so slot 41 in bank A gives 441, 442 and 443.
KeyCells keyCells(const ModelRecord &model, int slot, int b)
{
    if (model.lateSlotsFrom >= 0 && slot >= model.lateSlotsFrom)
        return {3 * slot + b + 218, 3 * slot + b + 219, 3 * slot + b + 220};
    return {b + slot, b + 50 + slot, b + 300 + slot};
}

// Each line is a three-digit address followed by a decimal value. An address that does not parse
// stops the parse and keeps the updates found so far. A bad value does the same once its address
// has matched. Lines of three characters or fewer are skipped.
DumpParse parseDumpLines(const ModelRecord &model, const QStringList &labels, const QStringList &lines)
{
    DumpParse out;
    const QList<int> &codes = arrayKeyCode();
    const QStringList &ids = model.keyIds();
    for (QStringView line : lines) {
        while (line.endsWith(u'\r'))
            line.chop(1);
        if (line.size() <= 3)
            continue;
        const std::optional<int> a = decimal(line.left(3));
        if (!a || *a < 0) {
            out.stopped = true;
            return out;
        }
        // n is the slot part of the address, so 153 gives 53.
        const int n = *a % 100;
        int slot = -1, layer = 0;
        const OwnRule *own = nullptr;
        // The first rule matching either the full address or its last two digits wins over the
        // regular layout.
        for (const OwnRule &r : model.ownRules) {
            if ((r.match == Match::Address && r.number == *a) || (r.match == Match::SlotDigits && r.number == n)) {
                own = &r;
                break;
            }
        }
        if (own) {
            if (own->kind == Kind::Ignore)
                continue;
            if (own->kind == Kind::Key) {
                slot = own->keySlot;
                layer = own->layer;
            }
        } else if (*a < 300 && n < model.K) {
            slot = n;
        } else if (*a < 300 && n >= 50 && n < 50 + model.K) {
            slot = n - 50;
            layer = 1;
        } else if (*a > 300 && *a < model.H && n < model.K) {
            slot = n;
            layer = 2;
        } else {
            continue;
        }
        const std::optional<int> v = decimal(line.mid(3));
        if (!v) {
            out.stopped = true;
            return out;
        }
        // A parameter rule stores its value through apply() with no key lookup.
        if (own && own->kind == Kind::Param) {
            out.updates.push_back({DumpUpdate::Kind::Param, own->param, {}, 0, own->value.apply(*v)});
            continue;
        }
        // A slot taken from a Key rule may lie past the model's key ids; such lines are dropped.
        if (slot < 0 || slot >= ids.size())
            continue;
        // The value's position in arrayKeyCode picks the label from the current layout's list. An
        // unknown code other than 255 on a modifier layer is dropped, so the key keeps what it
        // had.
        const qsizetype p = codes.indexOf(*v);
        if (p >= 0 && p < labels.size())
            out.updates.push_back({DumpUpdate::Kind::Key, ids[slot], labels[p], layer, 0});
        else if (*v == 255 || layer == 0)
            // A key code with no label leaves the key unassigned rather than
            // keeping an old text that would then take the modifiers again.
            out.updates.push_back({DumpUpdate::Kind::Key, ids[slot], labels.value(0), layer, 0});
    }
    return out;
}

// Returns the whole lines before the last newline and keeps the tail for the next block. Feeding
// "10" returns nothing; feeding "15\n10" next returns "1015" and keeps "10". An empty line comes
// out as an empty string, which the parser skips for its length.
QStringList LineJoiner::feed(const QString &block)
{
    pending_ += block;
    const qsizetype end = pending_.lastIndexOf(u'\n');
    if (end < 0)
        return {};
    const QStringList lines = pending_.left(end).split(u'\n');
    pending_.remove(0, end + 1);
    return lines;
}

// Hands out the unterminated tail as one last line and empties the buffer.
QStringList LineJoiner::finish()
{
    if (pending_.isEmpty())
        return {};
    return {std::exchange(pending_, QString())};
}

// Maps a layout code to its label list, where 255 shares QWERTY with 0. Other codes give nullptr,
// and the caller then keeps its current list.
const QStringList *labelsForLayout(int keyboard)
{
    switch (keyboard) {
    case 0:
    case 255:
        return &arrayKeyQwerty();
    case 1:
        return &arrayKeyQwertyJis();
    case 2:
        return &arrayKeyAzerty();
    case 3:
        return &arrayKeyQwertz();
    default:
        return nullptr;
    }
}

} // namespace twobank

using namespace twobank;

namespace {
// Each query word is asked up to five times, 100 ms apart, until the answer is something other
// than 65535.
const int kQueryAttempts = 5;
const QString kComplete = QStringLiteral("complete;");
}

// Labels start as the JIS list, and a bank read replaces them once it learns the layout.
TwoBankState::TwoBankState(const ModelRecord &model, QString deviceName, QString direction, QString address)
    : model_(model), deviceName_(std::move(deviceName)), direction_(std::move(direction)),
      address_(std::move(address)), keys_(model.keyMap()), params_(model.paramMap()),
      keyList_(&arrayKeyQwertyJis())
{
}

PirokViewState::PirokViewState(QString deviceName, QString direction, QString address)
    : TwoBankState(pirokModel(), std::move(deviceName), std::move(direction), std::move(address))
{
}

CorvelViewState::CorvelViewState(QString deviceName, QString direction, QString address)
    : TwoBankState(corvelModel(), std::move(deviceName), std::move(direction), std::move(address))
{
}

SundraViewState::SundraViewState(QString deviceName, QString direction, QString address)
    : TwoBankState(sundraModel(), std::move(deviceName), std::move(direction), std::move(address))
{
}

// 5000 ms scaled by tavrik::delayScale() and rounded, so a scale of 0.5 gives 2500.
int TwoBankState::statusClearMs()
{
    return int(std::lround(5000 * tavrik::delayScale()));
}

void TwoBankState::setShown(bool shown)
{
    shown_ = shown;
    if (shown)
        requestRedraw();
}

// Merges any number of calls into one queued changed(). The flag stays set until the posted call
// runs, and a hidden state neither posts nor emits.
void TwoBankState::requestRedraw()
{
    if (!shown_ || redrawPosted_)
        return;
    redrawPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            redrawPosted_ = false;
            if (shown_)
                emit changed();
        },
        Qt::QueuedConnection);
}

void TwoBankState::setLoading(bool loading)
{
    isLoading_ = loading;
    requestRedraw();
}

// Resets to bank A and starts the bank read and the preset listing side by side, neither of them
// awaited.
void TwoBankState::open()
{
    params_->insert("channel", 0);
    if (model_.twoBanks)
        tavrik::startDetached(changeChannel("A", "A"), "bank read");
    else
        tavrik::startDetached(changeChannel(), "bank read");
    tavrik::startDetached(loadFiles(), "preset listing");
}

// Messages are dropped while hidden. Each shown message adds its own clear, statusClearMs() after
// it.
void TwoBankState::textUpdate(const QString &text)
{
    if (!shown_)
        return;
    statusText_ = text;
    emit statusShown(text);
    requestRedraw();
    statusClears_.add(statusClearMs());
}

// Reads one bank in order: it picks the channel and read command, queries the model's words,
// adopts the layout's labels and then streams the dump. readsRunning_ counts the reads in flight,
// and the scope guard decrements it on every exit.
QCoro::Task<> TwoBankState::changeChannel(QString itemName, QString bank)
{
    Q_UNUSED(itemName);
    auto self = shared_from_this();
    ++readsRunning_;
    const auto done = qScopeGuard([this] { --readsRunning_; });
    setLoading(true);
    keyLinesOfRead_ = 0;
    QString command = QStringLiteral("read100;");
    if (!model_.twoBanks) {
        params_->insert("channel", 0);
    } else if (bank == QLatin1String("A")) {
        params_->insert("channel", 0);
    } else if (bank == QLatin1String("B")) {
        params_->insert("channel", 1);
        command = QStringLiteral("read200;");
    }
    PortHandle port(address_);
    // While a word is being asked it holds 65535 on models with queryHolds65535 and 0 on the
    // others. Only those models also store a 65535 answer.
    const int waiting = model_.queryHolds65535 ? 65535 : 0;
    for (const QString &word : model_.queryWords) {
        // hole is asked only above holeAboveVersion, so the version must already have been read by
        // this point.
        if (word == QLatin1String("hole") && params_->valueOr("version", 0) <= model_.holeAboveVersion)
            continue;
        bool answered = false;
        for (int attempt = 0; attempt < kQueryAttempts && !answered; ++attempt) {
            params_->insert(word, waiting);
            const int answer = co_await paramUpdate(port, word);
            if (answer != 65535 || model_.queryHolds65535)
                params_->insert(word, answer);
            co_await tavrik::delay(100);
            answered = answer != 65535;
        }
        if (!answered) {
            // A device that never answers ends the read instead of holding
            // the overlay for ever.
            setLoading(false);
            textUpdate(currentStrings().main2().readError());
            co_return;
        }
    }
    // A keyboard value of 255 picks QWERTY and is stored back as 0. An unknown value keeps the
    // previous label list.
    int keyboard = params_->valueOr("keyboard", 0);
    if (const QStringList *labels = labelsForLayout(keyboard)) {
        keyList_ = labels;
        if (keyboard == 255)
            params_->insert("keyboard", 0);
    }
    // A fresh joiner keeps a tail from an earlier read from joining this dump's first line.
    joiner_ = LineJoiner();
    // Temporaries stay out of co_await expressions: g++ 12 may destroy them twice.
    const std::weak_ptr<TwoBankState> weak = self;
    // The block callback holds only a weak pointer, so blocks that arrive after the state is gone
    // are dropped.
    const std::function<void(QString)> onBlock = [weak](QString block) {
        if (auto s = weak.lock())
            s->keyDisplayUpdate(block);
    };
    const FetchResult fetched = co_await deviceDataFetch(port, command, onBlock);
    // A flood was cut off: its last piece is no whole line.
    if (fetched == FetchResult::Overflow)
        joiner_ = LineJoiner();
    // Parses the last unterminated line once the fetch has ended.
    flushDump();
    co_await tavrik::delay(1000);
    port.close();
    // Loading is cleared here only on failure; on success keyContentUpdate already cleared
    // isLoading_ at the first key line.
    if (keyLinesOfRead_ == 0 || fetched == FetchResult::Overflow) {
        setLoading(false);
        textUpdate(currentStrings().main2().readError());
    }
}

// Updates are applied in dump order. A stopped parse keeps the updates already applied but
// requests no redraw itself.
void TwoBankState::applyUpdates(const DumpParse &parse)
{
    for (const DumpUpdate &u : parse.updates) {
        if (u.kind == DumpUpdate::Kind::Param)
            params_->insert(u.name, u.value);
        else
            keyContentUpdate(u.name, u.label, u.layer);
    }
    if (!parse.stopped)
        requestRedraw();
}

void TwoBankState::keyDisplayUpdate(const QString &block)
{
    applyUpdates(parseDumpLines(model_, *keyList_, joiner_.feed(block)));
}

void TwoBankState::flushDump()
{
    const QStringList rest = joiner_.finish();
    if (!rest.isEmpty())
        applyUpdates(parseDumpLines(model_, *keyList_, rest));
}

// Layer 0 replaces the key's text. Layers 1 and 2 prepend their label to the current text, so a
// layer-0 line that arrives after a modifier line overwrites that modifier. Each call counts a key
// line, clears loading and shows keyUpdated.
void TwoBankState::keyContentUpdate(const QString &keyId, const QString &label, int layer)
{
    const QString current = keys_->valueOr(keyId, QString());
    const QString text = layer == 0 ? label : assignment::prependModifier(current, label);
    keys_->insert(keyId, text);
    ++keyLinesOfRead_;
    isLoading_ = false;
    textUpdate(currentStrings().main2().keyUpdated());
}

// Writes the key's three cells, key code first. The stored text changes only when all three writes
// succeed. With single false, "complete;" is sent only on models with completeAfterEveryKeyWrite,
// and loading is left to the caller.
QCoro::Task<bool> TwoBankState::updateKey(QString keyId, QString text, bool single)
{
    auto self = shared_from_this();
    if (single)
        setLoading(true);
    const int slot = int(model_.keyIds().indexOf(keyId));
    const assignment::EncodeResult encoded = assignment::encode(text, *keyList_, arrayKeyCode());
    bool allWritten = false;
    if (slot < 0 || !encoded.ok()) {
        // A label without a code is never written: no cell of the key is sent.
        consolePrint(QStringLiteral("no code for the assignment \"%1\" of key %2").arg(text, keyId));
        textUpdate(currentStrings().main2().writeError());
    } else {
        const KeyCells cells = keyCells(model_, slot, bankBase(*params_));
        const int values[3] = {encoded.codes.key, encoded.codes.modifier1, encoded.codes.modifier2};
        int written = 0;
        for (int layer = 0; layer < 3; ++layer) {
            // Cell 103 with code 4 gives the command "1034;".
            const QString command = QStringLiteral("%1%2;").arg(cells[layer]).arg(values[layer]);
            const bool ok = co_await SerialWriteCheck(0, address_, command);
            if (ok)
                ++written;
            else
                textUpdate(currentStrings().main2().writeError());
        }
        allWritten = written == 3;
        if (allWritten) {
            keys_->insert(keyId, text);
            if (model_.rebuildAfterKeyStore)
                requestRedraw();
        }
    }
    if (model_.completeAfterEveryKeyWrite || single)
        co_await SerialWrite(address_, kComplete);
    if (single)
        setLoading(false);
    co_return allWritten;
}

// After confirmation, writes an empty assignment to each key in order, awaiting each one. A
// failing key only shows writeError, and the loop goes on.
QCoro::Task<> TwoBankState::allKeyClear()
{
    auto self = shared_from_this();
    const QString question = textOf("dialogDelete");
    if (!co_await services_.confirmed(question))
        co_return;
    setLoading(true);
    const QString none;
    for (const QString &id : model_.keyIds())
        co_await updateKey(id, none, false);
    if (model_.completeAfterClear)
        co_await SerialWrite(address_, kComplete);
    setLoading(false);
}

// Stores the layout index before the write and sends it to cell 907, so index 2 gives "9072;". It
// then rereads the current bank so the keys show the new labels.
QCoro::Task<> TwoBankState::keyboardUpdate(QString itemName, QString layout)
{
    Q_UNUSED(itemName);
    auto self = shared_from_this();
    const std::optional<int> index = options::positionOf(arrayKeyboard(), layout);
    if (!index)
        co_return;
    params_->insert("keyboard", *index);
    const QString command = QStringLiteral("907%1;").arg(*index);
    const bool ok = co_await SerialWriteCheck(0, address_, command);
    if (!ok) {
        textUpdate(currentStrings().main2().writeError());
        co_return;
    }
    if (model_.twoBanks)
        tavrik::startDetached(changeChannel("channel", params_->valueOr("channel", 0) == 0 ? "A" : "B"),
                              "bank read");
    else
        tavrik::startDetached(changeChannel(), "bank read");
    requestRedraw();
}

// params_ changes only after a checked write. stored may differ from the value written, as it does
// for the LED colour. padMessage shows macPadMode before or after "complete;", depending on the
// model.
QCoro::Task<bool> TwoBankState::writeParam(int address, int value, QString name, int stored, bool padMessage)
{
    auto self = shared_from_this();
    const QString command = QStringLiteral("%1%2;").arg(address).arg(value);
    const bool ok = co_await SerialWriteCheck(0, address_, command);
    if (!ok) {
        textUpdate(currentStrings().main2().writeError());
        co_return false;
    }
    params_->insert(name, stored);
    requestRedraw();
    if (padMessage && model_.padMessageBeforeComplete)
        textUpdate(currentStrings().main2().macPadMode());
    co_await SerialWrite(address_, kComplete);
    if (padMessage && !model_.padMessageBeforeComplete)
        textUpdate(currentStrings().main2().macPadMode());
    co_return true;
}

namespace {
// A text that is not in its list is never turned into a value.
bool unknownChoice(const std::optional<int> &index, const QString &text)
{
    if (index)
        return false;
    consolePrint(QStringLiteral("not a choice of the list: \"%1\"").arg(text));
    return true;
}
} // namespace

QCoro::Task<> TwoBankState::changeWheelVelocity(QString itemName, QString speed)
{
    Q_UNUSED(itemName);
    const std::optional<int> index = options::positionOf(arrayWheelSpeed(), speed);
    if (unknownChoice(index, speed))
        co_return;
    // Single-bank models always use cell 142.
    const int address = model_.twoBanks ? bankBase(*params_) + 42 : 142;
    const QString name = QStringLiteral("wheelVel");
    co_await writeParam(address, *index, name, *index);
}

QCoro::Task<> TwoBankState::changeSense(QString paramName, QString text)
{
    const std::optional<int> index = options::positionOf(arraySensitivity(), text);
    if (unknownChoice(index, text))
        co_return;
    static const QStringList order = {"senseFwd", "senseLeft", "senseBwd", "senseRight"};
    // The order list gives offsets 43..46. An unknown name falls to 43, senseFwd's cell.
    const int offset = 43 + int(std::max<qsizetype>(0, order.indexOf(paramName)));
    co_await writeParam(bankBase(*params_) + offset, *index, paramName, *index);
}

QCoro::Task<> TwoBankState::changeFwd2Sense(QString paramName, QString text)
{
    const std::optional<int> index = options::positionOf(arrayFwd2Sensitivity(), text);
    if (unknownChoice(index, text))
        co_return;
    co_await writeParam(bankBase(*params_) + 48, *index, paramName, *index);
}

QCoro::Task<> TwoBankState::changeStick(QString itemName, QString text)
{
    Q_UNUSED(itemName);
    if (!model_.stickList)
        co_return;
    const std::optional<int> index = options::positionOf(model_.stickList(), text);
    if (unknownChoice(index, text))
        co_return;
    const QString name = QStringLiteral("stickMode");
    co_await writeParam(bankBase(*params_) + 47, *index, name, *index);
}

QCoro::Task<> TwoBankState::changeRotation(bool on)
{
    // Rotation off is written and stored as 255, not 0.
    const int value = on ? 1 : 255;
    const QString name = QStringLiteral("rotation");
    co_await writeParam(bankBase(*params_) + 96, value, name, value);
}

QCoro::Task<> TwoBankState::changeMouseVelocity(double value)
{
    // std::lround rounds halves away from zero, so 49.5 gives 50.
    const int v = int(std::lround(value));
    const QString name = QStringLiteral("mouseVel");
    co_await writeParam(bankBase(*params_) + 97, v, name, v);
}

QCoro::Task<> TwoBankState::changeMode(QString itemName, QString text)
{
    Q_UNUSED(itemName);
    if (!model_.modeList)
        co_return;
    const std::optional<int> index = options::positionOf(model_.modeList(), text);
    if (unknownChoice(index, text))
        co_return;
    const QString name = QStringLiteral("mode");
    // Choosing Pad also shows the pad-mode message.
    co_await writeParam(bankBase(*params_) + 98, *index, name, *index, text == QLatin1String("Pad"));
}

QCoro::Task<> TwoBankState::ledUpdate(QString itemName, QString text)
{
    const std::optional<int> index = options::positionOf(pirokLedStatus(), text);
    if (unknownChoice(index, text))
        co_return;
    // Cell 901 is the same in both banks, and the value is stored under itemName as given.
    co_await writeParam(901, *index, itemName, *index);
}

QCoro::Task<> TwoBankState::ledColorUpdate(QString itemName, QString text)
{
    Q_UNUSED(itemName);
    const std::optional<int> index = options::positionOf(pirokLed(), text);
    if (unknownChoice(index, text))
        co_return;
    const bool bankB = params_->valueOr("channel", 0) == 1;
    // Bank A's cell holds 255 for blue, bank B's 255 for green.
    const int value = bankB ? (*index == 1 ? 255 : 0) : (*index == 0 ? 255 : 0);
    const QString name = bankB ? QStringLiteral("ledB") : QStringLiteral("ledA");
    co_await writeParam(bankB ? 906 : 905, value, name, *index);
}
