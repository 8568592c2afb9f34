// The two-bank preset files: the labelled text on the shared preset store,
// checked whole before anything reaches the device, and replayed key by key.

#include "common/assignment.h"
#include "common/async.h"
#include "common/console.h"
#include "common/const/key_catalogue.h"
#include "common/const/option_lists.h"
#include "common/func.h"
#include "device/labelled_preset.h"
#include "device/preset_store.h"
#include "device/two_bank_setting.h"
#include "i18n/locale_settings.h"

namespace twobank {

namespace {

// The values a replay step can write; "rotation" takes any (1 on, else off).
std::optional<std::pair<int, int>> rangeOf(const QString &name)
{
    // senseFwd2 accepts 0..7 and the other sense names accept 0..8, so senseLeft 8 passes while
    // senseFwd2 8 is skipped. Names without an entry, such as rotation, give nullopt, and
    // readPresetFile then always writes them.
    if (name.startsWith(QLatin1String("sense")))
        return name == QLatin1String("senseFwd2") ? std::pair{0, 7} : std::pair{0, 8};
    if (name == QLatin1String("stickMode"))
        return std::pair{0, 2};
    if (name == QLatin1String("mode"))
        return std::pair{0, 3};
    if (name == QLatin1String("wheelVel"))
        return std::pair{0, 23};
    if (name == QLatin1String("mouseVel"))
        return std::pair{0, 100};
    return std::nullopt;
}

// The file's label is the lower-cased device name, followed by the first keyCount key ids and the
// model's preset parameter names in their table order.
labelled_preset::Layout layoutOf(const ModelRecord &model, const QString &deviceName, int keyCount)
{
    return {deviceName.toLower(), model.keyIds().mid(0, keyCount), model.presetParams};
}

} // namespace

// Writes the current keys and parameters as preset text, with either the full key list or the
// short one.
QString presetText(const ModelRecord &model, const QString &deviceName, const KeyMap &keys, const ParamMap &params)
{
    // Below the version that brought them, the late keys are not saved.
    const bool short_ = model.lateKeysVersion >= 0 && params.valueOr("version", 0) < model.lateKeysVersion;
    // For example, if lateKeysVersion were 5 and the stored version 4, only shortPresetKeys keys
    // would be written. A missing version reads as 0, and a negative lateKeysVersion always gives
    // the full list.
    const int keyCount = short_ ? model.shortPresetKeys : int(model.keyIds().size());
    return labelled_preset::write(layoutOf(model, deviceName, keyCount), keys, params);
}

PresetCheck checkPreset(const ModelRecord &model, const QString &deviceName, const QStringList &labels,
                        const QString &text)
{
    PresetCheck out;
    const QStringList lines = labelled_preset::splitLines(text);
    if (!labelled_preset::isForDevice(lines, deviceName)) {
        out.error = PresetError::NotForDevice;
        return out;
    }
    const int allKeys = int(model.keyIds().size());
    const int params = int(model.presetParams.size());
    // A file without the late keys is one of at most 1 + short + parameters lines.
    const int keyCount =
        model.lateKeysVersion >= 0 && lines.size() <= 1 + model.shortPresetKeys + params ? model.shortPresetKeys
                                                                                         : allKeys;
    // Sundra keeps its one parameter line; the others read a missing one as 0.
    const int needed = 1 + keyCount + (model.replayWritesParams ? 0 : params);
    // With 5 keys and 1 parameter, a model with replayWritesParams needs at least 6 lines and any
    // other model needs 7. Any fewer lines give Malformed.
    if (lines.size() < needed) {
        out.error = PresetError::Malformed;
        return out;
    }
    for (int k = 1; k <= keyCount; ++k) {
        const labelled_preset::Field field = labelled_preset::splitField(lines[k]);
        if (!field.value || !assignment::encode(*field.value, labels, arrayKeyCode()).ok()) {
            out.error = PresetError::Malformed;
            return out;
        }
        out.content.keyTexts << *field.value;
    }
    // Parameter lines follow the keys in presetParams order. A line past the end of the text
    // leaves that parameter at 0.
    for (int j = 0; j < params; ++j) {
        const QString &name = model.presetParams[j];
        const int at = 1 + keyCount + j;
        int value = 0;
        if (at < lines.size()) {
            const labelled_preset::Field field = labelled_preset::splitField(lines[at]);
            // A line with no separate value is parsed from its name part, so a bare number is also
            // accepted.
            const std::optional<int> v = labelled_preset::parseInteger(field.value.value_or(field.name));
            // A value outside its list is no reason to refuse the file (a fresh
            // device saves its unset cells as 255): the replay skips its step.
            if (!v) {
                out.error = PresetError::Malformed;
                return out;
            }
            value = *v;
        }
        out.content.params.emplace_back(name, value);
    }
    return out;
}

} // namespace twobank

using namespace twobank;

// Creates the preset store on first use. Each host callback keeps only a weak pointer, so the
// store never keeps the state alive. Once the state is gone, show and rebuild do nothing, content
// gives no text, and services returns an empty static ScreenServices.
PresetStore &TwoBankState::store()
{
    if (!store_) {
        const std::weak_ptr<TwoBankState> weak = weak_from_this();
        PresetStore::Host host;
        host.show = [weak](const QString &message) {
            if (auto s = weak.lock())
                s->textUpdate(message);
        };
        host.rebuild = [weak] {
            auto s = weak.lock();
            if (!s)
                return;
            // A listing leaves no selection past its end.
            if (s->store_ && s->store_->selectedPreset() >= s->store_->presetFileNames().size())
                s->store_->select(-1);
            s->requestRedraw();
        };
        host.content = [weak]() -> std::optional<QString> {
            auto s = weak.lock();
            if (!s)
                return std::nullopt;
            return presetText(s->model_, s->deviceName_, *s->keys_, *s->params_);
        };
        host.services = [weak]() -> const ScreenServices & {
            static const ScreenServices none;
            auto s = weak.lock();
            return s ? s->services_ : none;
        };
        store_ = PresetStore::create(deviceName_, std::move(host));
    }
    return *store_;
}

// These accessors never create the store. Before store() has run they report no selection (-1) and
// an empty name list and folder.
int TwoBankState::selectedPreset() const { return store_ ? store_->selectedPreset() : -1; }

const QStringList &TwoBankState::presetFileNames() const
{
    static const QStringList none;
    return store_ ? store_->presetFileNames() : none;
}

const QString &TwoBankState::presetFolder() const
{
    static const QString none;
    return store_ ? store_->presetFolder() : none;
}

void TwoBankState::setSelectedPreset(int index)
{
    store().select(index);
    requestRedraw();
}

QCoro::Task<> TwoBankState::loadFiles()
{
    // Each wrapper holds a shared pointer across the await, so the state lives until the store
    // operation finishes.
    auto self = shared_from_this();
    co_await store().loadFiles();
}

QCoro::Task<> TwoBankState::savePresetFile()
{
    auto self = shared_from_this();
    co_await store().savePresetFile();
}

QCoro::Task<> TwoBankState::saveAsPresetFile()
{
    auto self = shared_from_this();
    co_await store().saveAsPresetFile();
}

QCoro::Task<> TwoBankState::deletePresetFile()
{
    auto self = shared_from_this();
    co_await store().deletePresetFile();
}

// Loads the selected preset into the device. The file is checked whole first. Then each key is
// written with updateKey, and the parameters are stored. Models with replayWritesParams also
// replay the parameters, one step every 200 ms. Loading is switched off on every exit.
QCoro::Task<> TwoBankState::readPresetFile()
{
    auto self = shared_from_this();
    setLoading(true);
    const std::optional<QString> path = store().selectedPath();
    QString text;
    // A folder, a pipe, a device, an oversized file or one that cannot be
    // read reads as nothing, which is no preset.
    if (path) {
        try {
            // Reading is capped at kFileCap. An exception leaves the text empty, which checkPreset
            // then refuses.
            text = co_await ReadFile(*path, labelled_preset::kFileCap);
        } catch (const std::exception &e) {
            consolePrint(QStringLiteral("preset not read: ") + QString::fromUtf8(e.what()));
            text.clear();
        }
    }
    // With no selected path the text is empty, so this also ends with the errDevice message.
    const PresetCheck check = checkPreset(model_, deviceName_, *keyList_, text);
    if (check.error != PresetError::None) {
        textUpdate(currentStrings().main2().errDevice());
        setLoading(false);
        co_return;
    }
    if (!co_await SerialWritePrepare(0, address_)) {
        textUpdate(currentStrings().main2().readError());
        setLoading(false);
        co_return;
    }
    bool allKeys = true;
    const QStringList ids = model_.keyIds();
    // keyTexts may hold only the short key count, so only those first keys are written, and ids[k]
    // matches line k+1. A failed key does not stop the loop; it turns the final message into
    // writeError.
    for (int k = 0; k < check.content.keyTexts.size(); ++k) {
        const QString id = ids[k];
        const QString assignmentText = check.content.keyTexts[k];
        if (!co_await updateKey(id, assignmentText, false))
            allKeys = false;
    }
    // The parameters are stored before the replay, so each step's lambda reads the file's value
    // through param().
    for (const auto &[name, value] : check.content.params)
        params_->insert(name, value);
    if (model_.replayWritesParams) {
        // Started 200 ms apart, none awaited; a value outside its range skips
        // its write but keeps its turn.
        struct Step {
            QString name;
            std::function<QCoro::Task<>()> write;
        };
        std::vector<Step> steps;
        for (const char *name : {"senseFwd", "senseLeft", "senseBwd", "senseRight"}) {
            const QString n = QString::fromLatin1(name);
            steps.push_back({n, [this, n] { return changeSense(n, arraySensitivity().value(param(n))); }});
        }
        if (model_.hasFwd2)
            steps.push_back({"senseFwd2", [this] {
                                 return changeFwd2Sense("senseFwd2", arrayFwd2Sensitivity().value(param("senseFwd2")));
                             }});
        steps.push_back({"mouseVel", [this] { return changeMouseVelocity(param("mouseVel")); }});
        steps.push_back(
            {"stickMode", [this] { return changeStick("stickMode", model_.stickList().value(param("stickMode"))); }});
        steps.push_back({"rotation", [this] { return changeRotation(param("rotation") == 1); }});
        steps.push_back({"wheelVel", [this] {
                             // The stored index is turned back into text as index + 1, so 0
                             // becomes "1", and changeWheelVelocity looks that text up in
                             // arrayWheelSpeed.
                             return changeWheelVelocity("wheelVel", QString::number(param("wheelVel") + 1));
                         }});
        steps.push_back({"mode", [this] { return changeMode("mode", model_.modeList().value(param("mode"))); }});
        // Each write starts detached and is never awaited. The 200 ms delay is awaited after every
        // step, skipped ones included. So 9 steps, or 10 with hasFwd2, take about 1.8 or 2
        // seconds.
        for (const Step &step : steps) {
            const auto range = rangeOf(step.name);
            const int value = param(step.name);
            if (!range || (value >= range->first && value <= range->second))
                tavrik::startDetached(step.write(), QStringLiteral("preset parameter write"));
            else
                consolePrint(QStringLiteral("preset step %1 skipped: %2 is outside its range").arg(step.name).arg(value));
            co_await tavrik::delay(200);
        }
    }
    // The message reflects only the key writes. The parameter writes report their own failures
    // through writeParam.
    textUpdate(allKeys ? currentStrings().main2().presetLoaded() : currentStrings().main2().writeError());
    setLoading(false);
}
