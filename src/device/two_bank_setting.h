#pragma once
// The settings state shared by the Pirok, Corvel and Sundra screens: two fixed
// banks of three-character cells (Sundra one), read with a few queries and a
// dump, written one cell per command. The models differ only in the constant
// record below; no widget code here.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "common/ordered_map.h"
#include "device/screen_services.h"
#include "device/status_clears.h"

class PresetStore;

namespace twobank {

// How a dump value becomes a parameter: 255 gives when255 (when set), any
// other value gives otherwise (when set) or itself.
struct ValueRule {
    std::optional<int> when255;
    std::optional<int> otherwise;
    int apply(int v) const { return v == 255 ? when255.value_or(v) : otherwise.value_or(v); }
};

// A dump line the model reads before the generic key rules.
struct OwnRule {
    enum class Match { Address, SlotDigits };
    enum class Kind { Ignore, Param, Key };
    Match match;
    int number; // the whole address, or the last two digits
    Kind kind;
    QString param; // Kind::Param
    ValueRule value;
    int keySlot = -1; // Kind::Key
    int layer = 0;
};

struct ModelRecord {
    QString name;
    const QStringList &(*keyIds)();
    const std::shared_ptr<KeyMap> &(*keyMap)();
    const std::shared_ptr<ParamMap> &(*paramMap)();
    int K;          // key slots the generic rules take
    int H;          // outer-modifier addresses lie above 300 and below H
    bool twoBanks;  // bank B exists
    QStringList queryWords;
    int holeAboveVersion;     // "hole" is asked only above this version
    bool queryHolds65535;     // the entry holds 65535 while asked (else 0)
    std::vector<OwnRule> ownRules;
    int lateSlotsFrom;        // slots from here sit in triples at 3i + b + 218 (-1: none)
    bool completeAfterClear;  // one "complete;" after an all-key clear
    bool completeAfterEveryKeyWrite;
    bool rebuildAfterKeyStore;
    bool padMessageBeforeComplete;
    QStringList presetParams; // in file order
    int lateKeysVersion;      // below it the presets leave out the late keys (-1: never)
    int shortPresetKeys;      // keys of such a preset
    bool replayWritesParams;
    const QStringList &(*modeList)();
    const QStringList &(*stickList)();
    bool hasFwd2;
    bool hasLed;
};

const ModelRecord &pirokModel();
const ModelRecord &corvelModel();
const ModelRecord &sundraModel();

// The bank base of the bank "channel" names: 200 for 1, else 100.
int bankBase(const ParamMap &params);

// The three cells of a key slot (key code, modifier 1, modifier 2).
struct KeyCells {
    int key, modifier1, modifier2;
    int operator[](int layer) const { return layer == 0 ? key : layer == 1 ? modifier1 : modifier2; }
};
KeyCells keyCells(const ModelRecord &model, int slot, int bankBase);

// One change the dump asks for.
struct DumpUpdate {
    enum class Kind { Key, Param };
    Kind kind;
    QString name; // key id or parameter name
    QString label; // Key: the label for the layer
    int layer = 0;
    int value = 0; // Param
};
struct DumpParse {
    std::vector<DumpUpdate> updates;
    bool stopped = false; // a line that is not a number ended the block
};

// Parses the whole lines of one block. A key-code value that has no label
// gives the empty label (the key becomes unassigned); a modifier value
// without one gives nothing.
DumpParse parseDumpLines(const ModelRecord &model, const QStringList &labels, const QStringList &lines);

// Joins lines that arrive over several blocks: a line belongs to the block
// that brings its line feed.
class LineJoiner {
public:
    QStringList feed(const QString &block);
    // What is left after the last line feed, once the fetch has ended.
    QStringList finish();

private:
    QString pending_;
};

// The label list a "keyboard" value picks; nothing keeps the current one.
// 255 reads as layout 0.
const QStringList *labelsForLayout(int keyboard);

// A preset file checked whole before anything is sent.
struct PresetContent {
    QStringList keyTexts; // one per key of the replay, in key-list order
    std::vector<std::pair<QString, int>> params;
};
enum class PresetError { None, NotForDevice, Malformed };
struct PresetCheck {
    PresetError error = PresetError::None;
    PresetContent content;
};
PresetCheck checkPreset(const ModelRecord &model, const QString &deviceName, const QStringList &labels,
                        const QString &text);
// The preset text of the current tables.
QString presetText(const ModelRecord &model, const QString &deviceName, const KeyMap &keys,
                   const ParamMap &params);

} // namespace twobank

class TwoBankState : public QObject, public std::enable_shared_from_this<TwoBankState> {
    Q_OBJECT
public:
    TwoBankState(const twobank::ModelRecord &model, QString deviceName, QString direction, QString address);

    const twobank::ModelRecord &model() const { return model_; }
    const QString &deviceName() const { return deviceName_; }
    const QString &direction() const { return direction_; }
    const QString &address() const { return address_; }

    // The fields the screens render.
    KeyMap &keys() const { return *keys_; }
    const std::shared_ptr<ParamMap> &params() const { return params_; }
    int param(const QString &name) const { return params_->valueOr(name, 0); }
    const QStringList &keyList() const { return *keyList_; }
    int selectedPreset() const;
    void setSelectedPreset(int index);
    const QStringList &presetFileNames() const;
    const QString &presetFolder() const;
    bool isLoading() const { return isLoading_; }
    // A bank read is under way (it may go on after the overlay has lifted).
    bool isReading() const { return readsRunning_ > 0; }
    const QString &statusText() const { return statusText_; }

    // The screen tells whether it is on display; redraws, texts and their
    // timers reach it only then.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    // The dialogs, from the screen; a screen that is gone answers nothing.
    void setServices(ScreenServices services) { services_ = std::move(services); }

    // Sets "channel" to 0 and starts the read of bank A and the preset listing.
    void open();

    QCoro::Task<> changeChannel(QString itemName = {}, QString bank = QStringLiteral("A"));
    void keyDisplayUpdate(const QString &block);
    void keyContentUpdate(const QString &keyId, const QString &label, int layer);
    void textUpdate(const QString &text);

    // true when all three cells were written.
    QCoro::Task<bool> updateKey(QString keyId, QString text, bool single);
    QCoro::Task<> allKeyClear();
    QCoro::Task<> keyboardUpdate(QString itemName, QString layout);

    QCoro::Task<> changeWheelVelocity(QString itemName, QString speed);
    QCoro::Task<> changeSense(QString paramName, QString text);
    QCoro::Task<> changeFwd2Sense(QString paramName, QString text);
    QCoro::Task<> changeStick(QString itemName, QString text);
    QCoro::Task<> changeRotation(bool on);
    QCoro::Task<> changeMouseVelocity(double value);
    QCoro::Task<> changeMode(QString itemName, QString text);
    QCoro::Task<> ledUpdate(QString itemName, QString text);
    QCoro::Task<> ledColorUpdate(QString itemName, QString text);

    QCoro::Task<> loadFiles();
    QCoro::Task<> savePresetFile();
    QCoro::Task<> saveAsPresetFile();
    QCoro::Task<> deletePresetFile();
    QCoro::Task<> readPresetFile();

    // Redraws asked for since the screen was last drawn come as one.
    void requestRedraw();

    // How long a status text stays (5 s; tests shorten it with the delay scale).
    static int statusClearMs();

signals:
    // The screen is to be built again.
    void changed();
    // A message went to the status line (before the redraw that shows it).
    void statusShown(const QString &message);

private:
    // Writes one cell; on success stores the value, redraws and sends
    // "complete;" (with the mode's Pad message where the model shows it).
    QCoro::Task<bool> writeParam(int address, int value, QString name, int stored, bool padMessage = false);
    void setLoading(bool loading);
    void flushDump();
    void applyUpdates(const twobank::DumpParse &parse);
    PresetStore &store();

    const twobank::ModelRecord &model_;
    QString deviceName_, direction_, address_;
    std::shared_ptr<KeyMap> keys_;
    std::shared_ptr<ParamMap> params_;
    const QStringList *keyList_;
    std::shared_ptr<PresetStore> store_;
    bool isLoading_ = false;
    QString statusText_;

    bool shown_ = false;
    StatusClears statusClears_{[this] {
        if (!shown_)
            return;
        statusText_.clear();
        requestRedraw();
    }};
    bool redrawPosted_ = false;
    ScreenServices services_;
    twobank::LineJoiner joiner_;
    int keyLinesOfRead_ = 0;
    int readsRunning_ = 0;
};

class PirokViewState : public TwoBankState {
public:
    PirokViewState(QString deviceName, QString direction, QString address);
};
class CorvelViewState : public TwoBankState {
public:
    CorvelViewState(QString deviceName, QString direction, QString address);
};
class SundraViewState : public TwoBankState {
public:
    SundraViewState(QString deviceName, QString direction, QString address);
};
