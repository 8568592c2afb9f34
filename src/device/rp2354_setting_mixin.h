#pragma once
// The channel-settings core shared by the screens that read a device channel
// by channel in four-character cells (the four RP2354 models and Gallix,
// Rovane, Fenrik): the state, the channel protocol with its dump reader, the
// key, mode, LED, layout and parameter writes and the status line. What
// differs between models is data in a ChannelModel; Rp2354SettingMixin is the
// core set up from a DeviceProfile, with the RP2354 presets.
//
// No widgets here: a view renders the state, redraws on changed(), tells it
// when the screen goes (close()) and injects the pages and dialogs it awaits.
// A state lives in a std::shared_ptr; every running operation holds it, so a
// closed screen's operations finish without touching the screen.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/ordered_map.h"
#include "device/device_profile.h"
#include "device/preset_store.h"
#include "device/screen_services.h"
#include "device/status_clears.h"

// The model record: what the core needs to know of one model.
struct ChannelModel {
    QStringList keyIds;        // key ids in slot order: position = key index of the key cells
    QStringList channels;      // channel drop-down names
    int channelCount = 0;      // "curCh;" answers 0 .. channelCount - 1 are kept
    QStringList modes;         // position = the "mode" value; empty: no mode control
    QStringList stickModes;    // position = the "stickMode" value
    QList<int> keyCodes;       // code table parallel to the label lists; empty: the extended catalogue's
    ParamIndex paramIndex;     // offset in the channel's parameter block -> name, read from the dump
    std::array<int, 4> keyTableBases{1000, 2000, 7000, 6000}; // code, modifier 1, modifier 2, flag
    int queryPauseMs = 50;     // after each "version", "releaseWait", "keyboard" attempt
    bool queryConsoleLine = false; // each attempt prints "name:reply"
    bool eepSaveAfterLayout = false; // "eepSave;" after the layout write, before the reload
    bool completeAfterClear = false; // one "complete;" at the end of an all-key clear
    // The maps a screen works on: fresh copies (RP2354) or the model's
    // program-wide tables (gallixKeys(), gallixParams(), ...).
    std::function<std::shared_ptr<KeyMap>()> keys;
    std::function<SharedParamMap()> params;
};

// The record of an RP2354 model: its profile's tables, copies of its defaults,
// 50 ms query pauses without console lines, "eepSave;" after a layout write.
ChannelModel rp2354Model(const DeviceProfile &profile);

// The cell address of a key table entry or a parameter as sent: four digits.
QString cellAddress(int cell);

// Turns the blocks of one channel dump into key lines and parameter values.
// A line cut between blocks is joined; a line whose address, or a value its
// address needs, is not a decimal integer stops the rest of its block's
// whole lines. A function key (code cell less 256, flag cell 1) is settled
// once both its cells are known, or at the end of the dump.
class DumpReader {
public:
    struct Sink {
        std::function<void(const QString &name, int value)> param;
        // A decoded key line: layer 0 key code, 1 modifier 1, 2 modifier 2.
        std::function<void(const QString &keyId, const QString &label, int layer)> key;
    };
    DumpReader(const ChannelModel &model, int channel, QStringList keyList, QList<int> codes, Sink sink);

    void feed(const QString &block);
    // Parses what is left after the last line end and settles every key still waiting.
    void finish();
    // Forgets what follows the last line end.
    void dropPartialLine() { carry_.clear(); }
    // Whether a key line has been stored.
    bool storedKeyLine() const { return stored_; }

private:
    struct Pending {
        std::optional<int> code;
        std::optional<int> flag;
        QList<std::pair<int, int>> modifiers; // layer and value, arrived while the code waited
    };
    // False when the line is bad (the rest of the block is dropped).
    bool parseLine(const QString &line);
    void keyLine(int layer, int k, int value);
    void settle(int k);
    std::optional<QString> labelOf(int code) const;
    void store(int k, const QString &label, int layer);

    const ChannelModel &model_;
    int channel_;
    QStringList keyList_;
    QList<int> codes_;
    Sink sink_;
    QString carry_;
    std::map<int, Pending> pending_;
    bool stored_ = false;
};

class ChannelSettingCore : public QObject, public std::enable_shared_from_this<ChannelSettingCore> {
    Q_OBJECT
public:
    // Always held by a std::shared_ptr (the subclasses' create()); the maps come from the model.
    ChannelSettingCore(ChannelModel model, QString deviceName, QString direction, QString address,
                       QObject *parent = nullptr);
    ~ChannelSettingCore() override;

    const ChannelModel &model() const { return model_; }
    const QString &deviceName() const { return deviceName_; }
    const QString &direction() const { return direction_; }
    const QString &address() const { return address_; }

    // Fields of the screen state, in the order the screens read them.
    const std::shared_ptr<KeyMap> &keys() const { return keys_; }
    const SharedParamMap &params() const { return params_; }
    const QList<int> &keyCodeExt() const { return keyCodeExt_; }
    const QStringList &keyList() const { return keyList_; }
    int selectedPreset() const { return presets_->selectedPreset(); }
    const QStringList &presetFileNames() const { return presets_->presetFileNames(); }
    const QString &presetFolder() const { return presets_->presetFolder(); }
    bool isLoading() const { return isLoading_; }
    const QString &statusText() const { return statusText_; }
    const QString &pathSeparator() const { return presets_->pathSeparator(); }
    // params "channel", counted from 0.
    int channel() const;
    // The value of a parameter, or nothing when the map lacks it.
    std::optional<int> param(const QString &name) const;

    PresetStore &presets() { return *presets_; }
    void selectPreset(int index);

    // The host: whether the screen is still shown; once closed, nothing is
    // rebuilt or shown again.
    bool isShown() const { return shown_; }
    void close();
    // Asks the view to redraw (changed()), while shown.
    void rebuild();
    void setServices(ScreenServices services) { services_ = std::move(services); }
    const ScreenServices &services() const { return services_; }

    // ---- opening and the channel protocol
    // Lists the presets and reads the device's current channel, neither waited for.
    void startOpening();
    QCoro::Task<> initialChannelTarget();
    // value: the channel counted from 1 as decimal text; name is not used.
    QCoro::Task<> changeChannel(QString name, QString value);
    // The label list of params "keyboard" (0 or 255 "qwerty", 1 "qwerty-jis",
    // 2 "azerty", 3 "qwertz"; other values keep the labels in use), followed
    // by the function labels; 255 is stored back as 0.
    void chooseKeyList();
    // A new dump of the current channel under the current labels.
    void keyDisplayBegin();
    // One block of the channel dump.
    void keyDisplayUpdate(const QString &block);
    // The end of the dump: the rest is parsed and waiting keys are settled.
    void keyDisplayEnd();
    void keyContentUpdate(const QString &keyName, const QString &label, int layer);
    // The status line: shown now, cleared after `seconds` by a timer of its own.
    void textUpdate(const QString &message, int seconds = 5);
    // After a preset upload: true once the device answers "curCh;" again.
    QCoro::Task<bool> waitDeviceReady();

    // ---- presets: the store with this screen's content
    QCoro::Task<> loadFiles();
    QCoro::Task<> savePresetFile();
    QCoro::Task<> saveAsPresetFile();
    QCoro::Task<> deletePresetFile();

    // ---- writes
    // True when all four cells were written; the outcome also shows in keys()
    // and the status line.
    QCoro::Task<bool> updateKey(QString keyName, QString text, bool single);
    QCoro::Task<> allKeyClear();
    QCoro::Task<> changeMode(QString name, QString value);
    QCoro::Task<> ledColorUpdate(QString name, double value);
    QCoro::Task<> keyboardUpdate(QString name, QString value);
    // One channel parameter: the cell 100 + 50 x channel + offset; on success
    // params[name] := value, a rebuild and "complete;"; else "main2.writeError".
    QCoro::Task<bool> writeChannelParam(QString name, int offset, int value);
    // The offset of a parameter name in the model's index, or the fallback.
    int paramOffset(const QString &name, int fallback) const;
    // The stick models' channel options (Quimbel, Wenlo, Gallix): the direction
    // sensitivities, the Fwd2 sensitivity, the stick emulation (model().stickModes).
    QCoro::Task<> changeSense(QString name, QString value);
    QCoro::Task<> changeFwd2Sense(QString name, QString value);
    QCoro::Task<> changeStick(QString name, QString value);
    // A key button's press: the key selection page, then the write of its
    // answer with the single-edit flag, not waited for.
    QCoro::Task<> editKey(QString keyName);

signals:
    // The state changed: the view redraws (it may gather several into one).
    void changed();
    // A message went to the status line (textUpdate while shown).
    void statusShown(const QString &message);

protected:
    // The preset store's content callback; nothing when a preset cannot be made.
    virtual std::optional<QString> presetContent() const { return std::nullopt; }
    void setLoading(bool loading);
    QString text(const QString &key) const;

private:
    // Writes the position of value in options; a text outside the list writes nothing.
    QCoro::Task<> writeOption(QString name, QStringList options, QString value, int fallback);
    QCoro::Task<int> queryRetrying(const QString &word);

    ChannelModel model_;
    QString deviceName_;
    QString direction_;
    QString address_;
    std::shared_ptr<KeyMap> keys_;
    SharedParamMap params_;
    QList<int> keyCodeExt_;
    QStringList keyList_;
    std::shared_ptr<PresetStore> presets_;
    bool isLoading_ = false;
    QString statusText_;
    bool shown_ = true;
    StatusClears statusClears_{[this] {
        if (!shown_)
            return;
        statusText_.clear();
        rebuild();
    }};
    ScreenServices services_;
    std::unique_ptr<DumpReader> reader_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The RP2354 image of a preset: 451 lines joined by "\n", no line end after
// the last; nothing when an assignment has a label with no code.
std::optional<QString> rp2354PresetImage(const QString &deviceName, const QStringList &paramOrder,
                                         const ParamMap &params, const QStringList &keyNames, const KeyMap &keys,
                                         const QStringList &keyList, const QList<int> &codes);

// The shared state of the Quimbel, Wenlo, Rovane2 and Sundra2 screens.
// deviceName must be one of their ids.
class Rp2354SettingMixin : public ChannelSettingCore {
    Q_OBJECT
public:
    const DeviceProfile &profile() const { return *profile_; }

    // The opening: looks the profile up, copies its defaults, then starts the
    // preset listing and initialChannelTarget without waiting.
    void initSetting();

    // Uploads the selected preset, tells the device "setPreset;" and reads the channel back.
    QCoro::Task<> readPresetFile();
    std::optional<QString> saveDataMake() const;

    // round(255 x (v / 255)^(1 / 2.2)), for the LED colour swatch.
    static int gammaCorrect(int v);

protected:
    Rp2354SettingMixin(const QString &deviceName, const QString &direction, const QString &address);
    std::optional<QString> presetContent() const override { return saveDataMake(); }

private:
    const DeviceProfile *profile_;
};
