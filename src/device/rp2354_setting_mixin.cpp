/*
 * Reads and writes one channel of a device's settings over a serial port, and builds and uploads
 * preset images for RP2354 devices. ChannelSettingCore keeps key and parameter maps made from a
 * ChannelModel, which rp2354Model derives from a DeviceProfile. Opening lists presets and asks for
 * the current channel; changeChannel then queries version, release wait and layout, picks a label
 * list and streams the channel dump through a DumpReader whose sink fills those maps. Writes go to
 * four-digit cells: a 50-cell parameter block per channel starting at 100, and four key tables of
 * 100 cells per channel starting at the model's bases.
 */
#include "device/rp2354_setting_mixin.h"

#include <QFileInfo>
#include <cmath>

#include "common/assignment.h"
#include "common/async.h"
#include "common/console.h"
#include "common/const/key_catalogue.h"
#include "common/const/option_lists.h"
#include "common/func.h"
#include "common/kept_file.h"
#include "device/device_registry.h"
#include "device/labelled_preset.h"
#include "i18n/locale_settings.h"

namespace {

// The reply that queryRetrying and waitDeviceReady treat as no answer and retry on.
constexpr int kNoAnswer = 65535;
// Channel c's parameter block is cells 100+50c through 149+50c, so channel 2 owns 200 to 249. A
// key table's part for channel c starts at its base plus 100c.
constexpr int kParamBlockBase = 100;
constexpr int kParamBlockStride = 50;
constexpr int kKeyTableStride = 100;

// A dump's numbers read as the preset texts' do: a sign and blanks allowed.
std::optional<int> decimal(const QString &text)
{
    return labelled_preset::parseInteger(text);
}

// The label list of a layout index, or nothing for an index without one.
const QStringList *layoutLabels(int keyboard)
{
    // Only indexes 0 to 3 have a list; chooseKeyList decides what happens for the rest.
    switch (keyboard) {
    case 0: return &arrayKeyQwertyExt();
    case 1: return &arrayKeyQwertyJisExt();
    case 2: return &arrayKeyAzertyExt();
    case 3: return &arrayKeyQwertzExt();
    default: return nullptr;
    }
}

// Codes of an assignment under a label list; a modifier whose code is a
// function code counts as a label with no code.
std::optional<assignment::Codes> codesOf(const QString &text, const QStringList &keyList, const QList<int> &codes)
{
    // A failed encode, or a modifier code of 256 or more, gives nothing. updateKey then sends no
    // cell, and rp2354PresetImage returns no image.
    const assignment::EncodeResult r = assignment::encode(text, keyList, codes);
    if (!r.ok() || r.codes.modifier1 >= 256 || r.codes.modifier2 >= 256)
        return std::nullopt;
    return r.codes;
}

} // namespace

QString cellAddress(int cell)
{
    // Pads to four digits: 7 gives "0007" and 250 gives "0250". A five-digit number keeps all its
    // digits, since nothing is cut.
    return QString::number(cell).rightJustified(4, QLatin1Char('0'));
}

// Copies the profile's names and tables, keeping the model's own paramIndex and keyTableBases when
// the profile has none. It also fixes the RP2354 behaviour: 50 ms between query retries, no
// console echo, eepSave after a layout change, and no closing "complete;" after clearing all keys.
ChannelModel rp2354Model(const DeviceProfile &profile)
{
    ChannelModel m;
    m.keyIds = profile.keyNames;
    m.channels = profile.channels;
    m.channelCount = profile.channelCount;
    m.modes = profile.modes;
    m.keyCodes = profile.keyCodes;
    m.stickModes = profile.stickModes;
    if (profile.paramIndex)
        m.paramIndex = *profile.paramIndex;
    if (profile.keyTableBases)
        m.keyTableBases = *profile.keyTableBases;
    m.queryPauseMs = 50;
    m.queryConsoleLine = false;
    m.eepSaveAfterLayout = true;
    m.completeAfterClear = false;
    const KeyMap keys = profile.defaultKeys;
    const ParamMap params = profile.defaultParams;
    // Each call builds a new map from the captured defaults, so two states never share one.
    m.keys = [keys] { return std::make_shared<KeyMap>(keys); };
    m.params = [params] { return std::make_shared<ParamMap>(params); };
    return m;
}

// ---------------------------------------------------------------- dump reader

DumpReader::DumpReader(const ChannelModel &model, int channel, QStringList keyList, QList<int> codes, Sink sink)
    : model_(model), channel_(channel), keyList_(std::move(keyList)), codes_(std::move(codes)), sink_(std::move(sink))
{
}

void DumpReader::feed(const QString &block)
{
    // Joins line parts split across blocks. Example: blocks "0100" then "5\n01" give "01005\n01";
    // the line "01005" is parsed and "01" waits. A block with no line end is only held. A line
    // that fails to parse stops the rest of this block, not later blocks.
    const QString text = carry_ + block;
    const qsizetype lastEnd = text.lastIndexOf(QLatin1Char('\n'));
    if (lastEnd < 0) {
        carry_ = text;
        return;
    }
    // What follows the last line end belongs to a line the next block goes on with.
    carry_ = text.mid(lastEnd + 1);
    const QStringList lines = text.left(lastEnd).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (!parseLine(line))
            break;
}

void DumpReader::finish()
{
    // A last line with no line end is parsed now. Then each key still waiting with a code is
    // settled; every pass removes one entry, so the loop ends.
    const QString rest = std::exchange(carry_, QString());
    if (!rest.isEmpty())
        parseLine(rest);
    while (!pending_.empty()) {
        const int k = pending_.begin()->first;
        if (pending_.begin()->second.code)
            settle(k);
        else {
            // Modifiers never wait without a code; a lone flag changes nothing.
            pending_.erase(pending_.begin());
        }
    }
}

bool DumpReader::parseLine(const QString &line)
{
    // Lines under four characters are skipped, and a non-numeric address ends the block. The
    // parameter block is tried first: on channel 1, "01523" is cell 152, offset 2 of the block at
    // 150, so the name at offset 2 gets 3. Offsets without a name are skipped.
    if (line.size() < 4)
        return true;
    const std::optional<int> address = decimal(line.left(4));
    if (!address)
        return false;
    const int a = *address;
    const QString rest = line.mid(4);
    const int paramBase = kParamBlockBase + kParamBlockStride * channel_;
    if (a >= paramBase && a < paramBase + kParamBlockStride) {
        const QString *name = model_.paramIndex.find(a - paramBase);
        if (!name)
            return true;
        const std::optional<int> v = decimal(rest);
        if (!v)
            return false;
        if (sink_.param)
            sink_.param(*name, *v);
        return true;
    }
    // Otherwise each of the four layers' tables is tried. A position past the key names, or a cell
    // in no table, is skipped without stopping.
    for (int layer = 0; layer < 4; ++layer) {
        const int base = model_.keyTableBases[size_t(layer)] + kKeyTableStride * channel_;
        if (a < base || a >= base + kKeyTableStride)
            continue;
        const int k = a - base;
        if (k >= model_.keyIds.size())
            return true;
        const std::optional<int> v = decimal(rest);
        if (!v)
            return false;
        keyLine(layer, k, *v);
        return true;
    }
    return true;
}

std::optional<QString> DumpReader::labelOf(int code) const
{
    // keyList_ and codes_ line up by position: the label is the one at the code's first position.
    // A code that is absent, or that lies past the label list, has no label.
    const qsizetype p = codes_.indexOf(code);
    if (p < 0 || p >= keyList_.size())
        return std::nullopt;
    return keyList_.at(p);
}

void DumpReader::store(int k, const QString &label, int layer)
{
    // Set even for an empty label, so an unassigning line counts as a stored key line.
    stored_ = true;
    if (sink_.key)
        sink_.key(model_.keyIds.at(k), label, layer);
}

void DumpReader::keyLine(int layer, int k, int value)
{
    // Layer 0 is the key code, 1 and 2 the modifiers and 3 the function flag, the order updateKey
    // writes. A code and its flag are joined in settle once both have come, in either order; a
    // flag with no code yet waits.
    auto waiting = pending_.find(k);
    switch (layer) {
    case 0:
        pending_[k].code = value;
        if (pending_[k].flag)
            settle(k);
        return;
    case 3:
        if (waiting == pending_.end() || !waiting->second.code) {
            pending_[k].flag = value;
            return;
        }
        waiting->second.flag = value;
        settle(k);
        return;
    default:
        // Modifiers wait behind a waiting code because a layer-0 store replaces the key's text.
        // settle stores them after it, so they are prepended to it.
        if (waiting != pending_.end() && waiting->second.code) {
            waiting->second.modifiers.append({layer, value});
            return;
        }
        // A function code, or one with no label, leaves the text as "" does.
        if (value < 256)
            if (const auto label = labelOf(value))
                store(k, *label, layer);
        return;
    }
}

void DumpReader::settle(int k)
{
    // Copied before the erase, which ends the entry. Flag 1 raises a code under 256 by 256, so
    // code 4 with flag 1 looks up 260; a flag of 0 leaves the code as it is.
    const Pending p = pending_[k];
    pending_.erase(k);
    int code = *p.code;
    if (p.flag == 1 && code < 256)
        code += 256;
    // A code with no label leaves the key unassigned, as code 0 does.
    store(k, labelOf(code).value_or(QString()), 0);
    for (const auto &[layer, value] : p.modifiers)
        if (value < 256)
            if (const auto label = labelOf(value))
                store(k, *label, layer);
}

// ---------------------------------------------------------------- core

ChannelSettingCore::ChannelSettingCore(ChannelModel model, QString deviceName, QString direction, QString address,
                                       QObject *parent)
    : QObject(parent), model_(std::move(model)), deviceName_(std::move(deviceName)),
      direction_(std::move(direction)), address_(std::move(address))
{
    // Without factories, the key map starts with every key unassigned and the parameter map starts
    // empty. keyList_ holds the JIS labels until chooseKeyList picks from the device's layout.
    keys_ = model_.keys ? model_.keys() : std::make_shared<KeyMap>(unassignedKeys(model_.keyIds));
    params_ = model_.params ? model_.params() : std::make_shared<ParamMap>();
    keyCodeExt_ = model_.keyCodes.isEmpty() ? keycat::screenCodeList(KeyCatalogue::Extended) : model_.keyCodes;
    keyList_ = arrayKeyQwertyJisExt();
    // The store's own tasks may outlive this state: they reach it only while it lives.
    const std::shared_ptr<bool> alive = alive_;
    PresetStore::Host host;
    host.show = [this, alive](const QString &message) {
        if (*alive)
            textUpdate(message);
    };
    host.rebuild = [this, alive] {
        if (*alive)
            rebuild();
    };
    host.content = [this, alive] { return *alive ? presetContent() : std::nullopt; };
    host.services = [this, alive]() -> const ScreenServices & {
        static const ScreenServices none;
        return *alive ? services_ : none;
    };
    presets_ = PresetStore::create(deviceName_, std::move(host));
}

ChannelSettingCore::~ChannelSettingCore()
{
    *alive_ = false;
}

int ChannelSettingCore::channel() const
{
    return params_->valueOr(QStringLiteral("channel"), 0);
}

std::optional<int> ChannelSettingCore::param(const QString &name) const
{
    return params_->value(name);
}

void ChannelSettingCore::selectPreset(int index)
{
    presets_->select(index);
    rebuild();
}

void ChannelSettingCore::close()
{
    // Only stops changed() signals and status texts; running tasks go on.
    shown_ = false;
}

void ChannelSettingCore::rebuild()
{
    if (shown_)
        emit changed();
}

void ChannelSettingCore::setLoading(bool loading)
{
    isLoading_ = loading;
    rebuild();
}

QString ChannelSettingCore::text(const QString &key) const
{
    return textOf(key);
}

// A linear search that returns fallback when no offset carries the name, and the first match in
// paramIndex's order when several do.
int ChannelSettingCore::paramOffset(const QString &name, int fallback) const
{
    for (const auto &[offset, n] : model_.paramIndex)
        if (n == name)
            return offset;
    return fallback;
}

void ChannelSettingCore::startOpening()
{
    tavrik::startDetached(presets_->loadFiles(), QStringLiteral("preset listing"));
    tavrik::startDetached(initialChannelTarget(), QStringLiteral("channel opening"));
}

QCoro::Task<> ChannelSettingCore::initialChannelTarget()
{
    // keep holds the state alive across each suspension; the other coroutines do the same.
    const auto keep = shared_from_this();
    setLoading(true);
    const int answer = co_await paramUpdate(PortHandle(address_), QStringLiteral("curCh;"));
    // A reply outside 0 to channelCount−1, including the no-answer value, falls back to channel 0.
    // changeChannel takes the channel one-based, so channel 0 is sent as "1".
    const int ch = (answer >= 0 && answer < model_.channelCount) ? answer : 0;
    params_->insert(QStringLiteral("channel"), ch);
    tavrik::startDetached(changeChannel(QStringLiteral("channel"), QString::number(ch + 1)),
                          QStringLiteral("channel load"));
}

QCoro::Task<int> ChannelSettingCore::queryRetrying(const QString &word)
{
    const auto keep = shared_from_this();
    const PortHandle port(address_);
    // Makes up to five tries, pausing after each one, the last included. If every reply is the
    // no-answer value the result is 0, the same as a real reply of 0.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int reply = co_await paramUpdate(port, word);
        if (model_.queryConsoleLine)
            consolePrint(word + QStringLiteral(":") + QString::number(reply));
        co_await tavrik::delay(model_.queryPauseMs);
        if (reply != kNoAnswer)
            co_return reply;
    }
    co_return 0;
}

QCoro::Task<> ChannelSettingCore::changeChannel(QString name, QString value)
{
    Q_UNUSED(name);
    const auto keep = shared_from_this();
    setLoading(true);
    // value is one-based text: "3" sends "channel03;" and stores channel 2, while "12" sends
    // "channel12;".
    const QString command = QStringLiteral("channel") + (QStringLiteral("0") + value).right(2) + QStringLiteral(";");
    params_->insert(QStringLiteral("channel"), value.toInt() - 1);
    const PortHandle port(address_);
    for (const QString &word : {QStringLiteral("version"), QStringLiteral("releaseWait"), QStringLiteral("keyboard")}) {
        // Each word is set to 0 first, so the previous channel's value isn't shown during the
        // query. No answer after five tries also leaves 0.
        params_->insert(word, 0);
        params_->insert(word, co_await queryRetrying(word));
    }
    // The label list is chosen before the reader is made, because the reader copies it when
    // constructed.
    chooseKeyList();
    keyDisplayBegin();
    // Kept as a raw pointer so that afterwards the code can tell whether a later load replaced the
    // reader.
    DumpReader *const reader = reader_.get();
    const std::weak_ptr<ChannelSettingCore> weak = keep;
    // Named, not a temporary: a temporary in a co_await expression is not safe with every compiler.
    std::function<void(QString)> onBlock = [weak](QString block) {
        if (const auto self = weak.lock())
            self->keyDisplayUpdate(block);
    };
    const FetchResult fetched = co_await deviceDataFetch(port, command, std::move(onBlock));
    const bool overflowed = fetched == FetchResult::Overflow;
    // A later load may have put its own reader in place meanwhile.
    bool stored = reader->storedKeyLine();
    if (reader_.get() == reader) {
        // A flood was cut off: its last piece is no whole line.
        if (overflowed)
            reader->dropPartialLine();
        keyDisplayEnd();
        stored = stored || reader->storedKeyLine();
    }
    // A stored key has already cleared the loading flag in keyContentUpdate, so the flag is
    // cleared below only when nothing was stored or the dump overflowed.
    co_await tavrik::delay(100);
    if (overflowed)
        textUpdate(text(QStringLiteral("main2.readError")));
    // The overlay comes down even when the dump stored no key line.
    if (!stored || overflowed)
        setLoading(false);
}

void ChannelSettingCore::chooseKeyList()
{
    // 255 counts as layout 0 and is written back as 0. Layouts 0 to 3 take their own labels plus
    // the function labels. For any other layout, the function labels are added only when the list
    // in use has exactly the size of arrayKeyCodeExt; otherwise the list stays as it is.
    const int keyboard = params_->valueOr(QStringLiteral("keyboard"), 0);
    if (keyboard == 255)
        params_->insert(QStringLiteral("keyboard"), 0);
    if (const QStringList *labels = layoutLabels(keyboard == 255 ? 0 : keyboard))
        keyList_ = *labels + arrayKeyFn();
    else if (keyList_.size() == arrayKeyCodeExt().size())
        keyList_ = keyList_ + arrayKeyFn(); // the labels in use, now with the function labels
}

void ChannelSettingCore::keyDisplayBegin()
{
    // A new reader replaces any earlier one, which is how changeChannel notices a later load. It
    // takes channel() and the label and code lists as they are now.
    DumpReader::Sink sink;
    sink.param = [this](const QString &n, int v) { params_->insert(n, v); };
    sink.key = [this](const QString &id, const QString &label, int layer) { keyContentUpdate(id, label, layer); };
    reader_ = std::make_unique<DumpReader>(model_, channel(), keyList_, keyCodeExt_, std::move(sink));
}

void ChannelSettingCore::keyDisplayUpdate(const QString &block)
{
    if (!reader_)
        return;
    reader_->feed(block);
    rebuild();
}

void ChannelSettingCore::keyDisplayEnd()
{
    if (!reader_)
        return;
    reader_->finish();
    rebuild();
}

void ChannelSettingCore::keyContentUpdate(const QString &keyName, const QString &label, int layer)
{
    // Layer 0 replaces the text, so an empty label unassigns the key. Other layers prepend a
    // non-empty modifier label to the current text.
    if (layer == 0)
        keys_->insert(keyName, label);
    else if (!label.isEmpty())
        keys_->insert(keyName, assignment::prependModifier(keys_->valueOr(keyName, QString()), label));
    isLoading_ = false;
    textUpdate(text(QStringLiteral("main2.keyUpdated")));
}

void ChannelSettingCore::textUpdate(const QString &message, int seconds)
{
    // Nothing shows while the screen is closed. The clear time is in milliseconds, scaled by
    // delayScale: 3 seconds at scale 1 gives 3000.
    if (!shown_)
        return;
    statusText_ = message;
    emit statusShown(message);
    rebuild();
    statusClears_.add(int(std::lround(seconds * 1000 * tavrik::delayScale())));
}

QCoro::Task<bool> ChannelSettingCore::waitDeviceReady()
{
    const auto keep = shared_from_this();
    // Waits 500 ms first, then sends up to six curCh queries 150 ms apart, so about 1250 ms of
    // pauses pass before it gives up with false.
    co_await tavrik::delay(500);
    const PortHandle port(address_);
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (attempt > 0)
            co_await tavrik::delay(150);
        if (co_await paramUpdate(port, QStringLiteral("curCh;")) != kNoAnswer)
            co_return true;
    }
    co_return false;
}

// ---------------------------------------------------------------- presets

QCoro::Task<> ChannelSettingCore::loadFiles()
{
    // keep holds the state through the store's work, so the store's host callbacks still find it
    // alive.
    const auto keep = shared_from_this();
    co_await presets().loadFiles();
}

QCoro::Task<> ChannelSettingCore::savePresetFile()
{
    const auto keep = shared_from_this();
    co_await presets().savePresetFile();
}

QCoro::Task<> ChannelSettingCore::saveAsPresetFile()
{
    const auto keep = shared_from_this();
    co_await presets().saveAsPresetFile();
}

QCoro::Task<> ChannelSettingCore::deletePresetFile()
{
    const auto keep = shared_from_this();
    co_await presets().deletePresetFile();
}

// ---------------------------------------------------------------- writes

QCoro::Task<bool> ChannelSettingCore::updateKey(QString keyName, QString text, bool single)
{
    const auto keep = shared_from_this();
    // single marks a write on its own: only then does it show loading and end with "complete;".
    // allKeyClear passes false and handles both itself.
    if (single)
        setLoading(true);
    const int ch = channel();
    // An unknown key name gives −1 and so no codes, which is reported as a write error.
    const int k = int(model_.keyIds.indexOf(keyName));
    const std::optional<assignment::Codes> codes =
        k < 0 ? std::nullopt : codesOf(text, keyList_, keyCodeExt_);
    bool written = false;
    if (!codes) {
        // Nothing of the key is sent: one failed write.
        textUpdate(this->text(QStringLiteral("main2.writeError")));
    } else {
        // One value for each table, in the layers the dump reader reads: key value, modifier 1,
        // modifier 2, function flag.
        const int values[4] = {codes->keyValue(), codes->modifier1, codes->modifier2, codes->functionKeyFlag()};
        int succeeded = 0;
        for (int t = 0; t < 4; ++t) {
            // For channel 1 and key 5, the cell is the table's base plus 105.
            const int cell = model_.keyTableBases[size_t(t)] + kKeyTableStride * ch + k;
            const bool ok = co_await SerialWriteCheck(0, address_, cellAddress(cell) + QString::number(values[t]) +
                                                                       QStringLiteral(";"));
            // A failed flag write shows no text but still leaves the key counted as unwritten.
            if (ok)
                ++succeeded;
            else if (t < 3)
                textUpdate(this->text(QStringLiteral("main2.writeError")));
        }
        written = succeeded == 4;
        // keys_ changes only when all four cells took. Otherwise it keeps the old text, while the
        // device may hold part of the new one.
        if (written)
            keys_->insert(keyName, text);
    }
    if (single) {
        co_await SerialWrite(address_, QStringLiteral("complete;"));
        setLoading(false);
    }
    co_return written;
}

QCoro::Task<> ChannelSettingCore::allKeyClear()
{
    const auto keep = shared_from_this();
    // Nothing happens unless the user confirms. Each key is then written empty in turn; a key that
    // fails shows a write error and the rest go on. rp2354Model turns off the closing "complete;".
    if (!co_await services_.confirmed(text(QStringLiteral("dialogDelete"))))
        co_return;
    setLoading(true);
    for (const QString &id : model_.keyIds)
        co_await updateKey(id, QString(), false);
    if (model_.completeAfterClear)
        co_await SerialWrite(address_, QStringLiteral("complete;"));
    setLoading(false);
}

QCoro::Task<bool> ChannelSettingCore::writeChannelParam(QString name, int offset, int value)
{
    const auto keep = shared_from_this();
    // On channel 2, offset 0 with value 1 sends "02001;". The map is updated only after the device
    // accepts the write, and "complete;" follows.
    const int cell = kParamBlockBase + kParamBlockStride * channel() + offset;
    if (!co_await SerialWriteCheck(0, address_, cellAddress(cell) + QString::number(value) + QStringLiteral(";"))) {
        textUpdate(text(QStringLiteral("main2.writeError")));
        co_return false;
    }
    params_->insert(name, value);
    rebuild();
    co_await SerialWrite(address_, QStringLiteral("complete;"));
    co_return true;
}

QCoro::Task<> ChannelSettingCore::changeMode(QString name, QString value)
{
    Q_UNUSED(name);
    const auto keep = shared_from_this();
    // Unknown modes are ignored; a known mode's index goes to offset 0.
    const qsizetype m = model_.modes.indexOf(value);
    if (m < 0)
        co_return;
    if (co_await writeChannelParam(QStringLiteral("mode"), 0, int(m)) && value == QLatin1String("Pad"))
        textUpdate(text(QStringLiteral("main2.macPadMode")));
}

QCoro::Task<> ChannelSettingCore::ledColorUpdate(QString name, double value)
{
    const auto keep = shared_from_this();
    // lround rounds halves away from zero, so 127.5 gives 128. The map and screen change before
    // the write and keep the new value even if the write fails.
    const int v = int(std::lround(value));
    params_->insert(name, v);
    rebuild();
    // ledG goes to offset 3, ledB to offset 4 and any other name to offset 2. ledColor is sent
    // only after that cell took.
    const int offset = name == QLatin1String("ledG") ? 3 : name == QLatin1String("ledB") ? 4 : 2;
    const int cell = kParamBlockBase + kParamBlockStride * channel() + offset;
    if (co_await SerialWriteCheck(0, address_, cellAddress(cell) + QString::number(v) + QStringLiteral(";")))
        co_await SerialWriteCheck(0, address_, QStringLiteral("ledColor;"));
    else
        textUpdate(text(QStringLiteral("main2.writeError")));
    rebuild();
}

QCoro::Task<> ChannelSettingCore::keyboardUpdate(QString name, QString value)
{
    Q_UNUSED(name);
    const auto keep = shared_from_this();
    // The layout goes to cell 0004, outside every channel's blocks. After success the channel is
    // reloaded, so its dump is read with the new label list.
    const qsizetype layout = arrayKeyboard().indexOf(value);
    if (layout < 0)
        co_return;
    params_->insert(QStringLiteral("keyboard"), int(layout));
    bool ok = co_await SerialWriteCheck(0, address_, QStringLiteral("0004") + QString::number(layout) +
                                                         QStringLiteral(";"));
    if (ok && model_.eepSaveAfterLayout)
        ok = co_await SerialWriteCheck(0, address_, QStringLiteral("eepSave;"));
    if (!ok) {
        textUpdate(text(QStringLiteral("main2.writeError")));
        co_return;
    }
    tavrik::startDetached(changeChannel(QStringLiteral("channel"), QString::number(channel() + 1)),
                          QStringLiteral("channel load"));
    rebuild();
}

QCoro::Task<> ChannelSettingCore::writeOption(QString name, QStringList options, QString value, int fallback)
{
    const auto keep = shared_from_this();
    // Writes the value's position in options, and writes nothing for a value not in it. The offset
    // comes from paramIndex, or from fallback when the name has none, so stickMode defaults to
    // offset 9.
    const qsizetype v = options.indexOf(value);
    if (v >= 0)
        co_await writeChannelParam(name, paramOffset(name, fallback), int(v));
}

QCoro::Task<> ChannelSettingCore::changeSense(QString name, QString value)
{
    return writeOption(std::move(name), arraySensitivity(), std::move(value), 0);
}

QCoro::Task<> ChannelSettingCore::changeFwd2Sense(QString name, QString value)
{
    return writeOption(std::move(name), arrayFwd2Sensitivity(), std::move(value), 0);
}

QCoro::Task<> ChannelSettingCore::changeStick(QString name, QString value)
{
    Q_UNUSED(name);
    return writeOption(QStringLiteral("stickMode"), model_.stickModes, std::move(value), 9);
}

QCoro::Task<> ChannelSettingCore::editKey(QString keyName)
{
    const auto keep = shared_from_this();
    // The picker starts from the key's current text, and a cancel changes nothing. The write runs
    // detached as a single write.
    const std::optional<QString> answer = co_await services_.pickKey(keys_->valueOr(keyName, QString()));
    if (!answer)
        co_return;
    tavrik::startDetached(updateKey(keyName, *answer, true), QStringLiteral("key write"));
}

// ---------------------------------------------------------------- RP2354

std::optional<QString> rp2354PresetImage(const QString &deviceName, const QStringList &paramOrder,
                                         const ParamMap &params, const QStringList &keyNames, const KeyMap &keys,
                                         const QStringList &keyList, const QList<int> &codes)
{
    // The image is the lower-cased device name, then 50 parameter lines in paramOrder, then four
    // sections of one line per key. Each section is padded with "255" to 100 lines, giving 451
    // lines for up to 100 keys. Unset or unlisted parameters, absent modifiers and absent flags
    // are all "255". If any one key fails to encode, there is no image at all.
    static const QString kUnset = QStringLiteral("255");
    QStringList lines{deviceName.toLower()};
    for (int i = 0; i < 50; ++i) {
        const std::optional<int> v = i < paramOrder.size() ? params.value(paramOrder.at(i)) : std::nullopt;
        lines << (v ? QString::number(*v) : kUnset);
    }
    QStringList sections[4];
    for (const QString &id : keyNames) {
        const QString text = keys.valueOr(id, QString());
        const std::optional<assignment::Codes> c = codesOf(text, keyList, codes);
        if (!c)
            return std::nullopt;
        const assignment::Parts parts = assignment::split(text);
        const bool hasM1 = parts.modifier1 && !parts.modifier1->isEmpty();
        const bool hasM2 = parts.modifier2 && !parts.modifier2->isEmpty();
        sections[0] << QString::number(c->keyValue());
        sections[1] << (hasM1 ? QString::number(c->modifier1) : kUnset);
        sections[2] << (hasM2 ? QString::number(c->modifier2) : kUnset);
        sections[3] << (c->isFunctionKey() ? QStringLiteral("1") : kUnset);
    }
    // With 3 keys, each section gets 97 filler lines. Past 100 keys none are added and the
    // sections run longer.
    const qsizetype filler = std::max<qsizetype>(0, 100 - keyNames.size());
    for (QStringList &section : sections) {
        lines << section;
        for (qsizetype i = 0; i < filler; ++i)
            lines << kUnset;
    }
    return lines.join(QLatin1Char('\n'));
}

// The device name must be registered under its lower-case form. The model is built from that
// profile, and the profile is kept for preset images.
Rp2354SettingMixin::Rp2354SettingMixin(const QString &deviceName, const QString &direction, const QString &address)
    : ChannelSettingCore(rp2354Model(*DeviceRegistry::get(deviceName.toLower())), deviceName, direction, address),
      profile_(DeviceRegistry::get(deviceName.toLower()))
{
}

void Rp2354SettingMixin::initSetting()
{
    startOpening();
}

std::optional<QString> Rp2354SettingMixin::saveDataMake() const
{
    // A profile with no paramOrder gives fifty "255" lines. The current label and code lists are
    // used, so the codes match the labels shown.
    return rp2354PresetImage(deviceName(), profile_->paramOrder.value_or(QStringList()), *params(),
                             profile_->keyNames, *keys(), keyList(), keyCodeExt());
}

QCoro::Task<> Rp2354SettingMixin::readPresetFile()
{
    const auto keep = shared_from_this();
    const std::optional<QString> path = presets().selectedPath();
    if (!path)
        co_return;
    setLoading(true);
    // Read before the port opens: a folder, a pipe, a device or an oversized
    // file is no preset image and nothing reaches the device.
    const tavrik::BoundedRead read = tavrik::readBoundedFile(*path, kUploadFileCap);
    if (read.status == tavrik::BoundedRead::Status::NotRegular
        || read.status == tavrik::BoundedRead::Status::TooLarge) {
        consolePrint(QStringLiteral("upload:") + read.error);
        textUpdate(text(QStringLiteral("main2.errDevice")));
        setLoading(false);
        co_return;
    }
    bool ok = false;
    if (read.ok()) {
        ok = co_await uploadData(address(), read.bytes, QStringLiteral("/remote/preset.dat"));
    } else {
        // A missing file or one that cannot be read fails as an upload.
        consolePrint(read.status == tavrik::BoundedRead::Status::Missing ? QStringLiteral("Failed to read local file")
                                                                          : QStringLiteral("upload:") + read.error);
    }
    if (ok)
        ok = co_await SerialWriteCheck(0, address(), QStringLiteral("setPreset;"));
    if (!ok) {
        textUpdate(text(QStringLiteral("main2.writeError")));
        setLoading(false);
        co_return;
    }
    // The channel reloads whatever waitDeviceReady reports. That reload clears the loading flag,
    // and the loaded message shows while it runs.
    co_await waitDeviceReady();
    tavrik::startDetached(changeChannel(QStringLiteral("channel"), QString::number(channel() + 1)),
                          QStringLiteral("channel load"));
    textUpdate(text(QStringLiteral("main2.presetLoaded")));
}

int Rp2354SettingMixin::gammaCorrect(int v)
{
    // Raises v/255 to the power 1/2.2 and scales back to 255: 0 stays 0, 255 stays 255, and 64
    // gives 136.
    return int(std::lround(255.0 * std::pow(double(v) / 255.0, 1.0 / 2.2)));
}
