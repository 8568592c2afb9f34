/*
 * Describes the Gallix, Rovane and Fenrik as records of key ids, channel names, modes, dump cell
 * index and the program-wide key and parameter tables, and loads preset files into a device.
 * Loading reads the chosen file with a size cap, checks it is for this device, prepares the serial
 * line and writes every key. It then stores the preset's parameters in the shared map and replays
 * the model's chain of steps 200 ms apart, so the sense, stick, rotation, mode and LED settings
 * reach the device through their normal setters.
 */
#include "device/multi_channel_setting.h"

#include <exception>

#include "common/async.h"
#include "common/const/option_lists.h"
#include "common/func.h"
#include "common/kept_file.h"
#include "device/model_tables.h"
#include "device/profiles/profile_lists.h"

namespace {

// Cells of the Gallix's channel block that a dump read takes (12, "rotation",
// is written but never read back).
ParamIndex gallixDumpIndex()
{
    return {{0, "mode"},        {1, "led"},          {2, "ledR"},           {3, "ledG"},
            {4, "ledB"},        {5, "senseFwd"},     {6, "senseLeft"},      {7, "senseBwd"},
            {8, "senseRight"},  {9, "stickMode"},    {10, "wheelVel"},      {11, "mouseVel"},
            {13, "senseFwd2"},  {16, "tiltVel"},     {18, "mouseKeyVel"},   {19, "mouseKeyAcc"},
            {20, "mouseKeyVelMax"}, {21, "mouseSenseX"}, {22, "mouseSenseY"}};
}

// The trackballs read offsets 0 to 27: the Rovane2's cell order up to there.
ParamIndex trackballDumpIndex()
{
    // Offsets 0 to 27 take the first 28 names of the trackball parameter order, so that list must
    // hold at least 28 names.
    ParamIndex index;
    const QStringList order = profiledata::trackballParamOrder();
    for (int offset = 0; offset < 28; ++offset)
        index.insert(offset, order.at(offset));
    return index;
}

constexpr int kRotationOffset = 12;

using Setter = ReplayStep::Setter;

// The three colour channels, replayed as raw values with no option list.
QList<ReplayStep> ledSteps()
{
    return {{Setter::LedColor, "ledR", {}}, {Setter::LedColor, "ledG", {}}, {Setter::LedColor, "ledB", {}}};
}

// The base every model starts from: 10 ms query pauses, no console line, eepSaveAfterLayout and
// completeAfterClear off, and a channel count that follows the channel list. The key and parameter
// getters hand out the program-wide objects themselves, so a model writes into the same tables the
// other screens use.
ChannelModel multiChannelRecord(const QStringList &keyIds, const QStringList &channels, const QStringList &modes,
                                ParamIndex index, const std::shared_ptr<KeyMap> &keys,
                                const SharedParamMap &params)
{
    ChannelModel m;
    m.keyIds = keyIds;
    m.channels = channels;
    m.channelCount = int(channels.size());
    m.modes = modes;
    m.paramIndex = std::move(index);
    m.queryPauseMs = 10;
    m.queryConsoleLine = false;
    m.eepSaveAfterLayout = false;
    m.completeAfterClear = false;
    m.keys = [keys] { return keys; };
    m.params = [params] { return params; };
    return m;
}

} // namespace

MultiChannelModel gallixModel()
{
    ChannelModel m = multiChannelRecord(arrayGallixFunction(), gallixChannel(), gallixMode(), gallixDumpIndex(),
                                        gallixKeys(), gallixParams());
    m.stickModes = gallixStickEmulate();
    // The Gallix alone queries slower, with 50 ms pauses, and with a console line.
    m.queryPauseMs = 50;
    m.queryConsoleLine = true;
    // The device takes the four directions as Fwd, Left, Bwd, Right.
    QList<ReplayStep> chain{
        {Setter::Sense, "senseFwd", arraySensitivity()},
        {Setter::Sense, "senseLeft", arraySensitivity()},
        {Setter::Sense, "senseBwd", arraySensitivity()},
        {Setter::Sense, "senseRight", arraySensitivity()},
        {Setter::Fwd2Sense, "senseFwd2", arrayFwd2Sensitivity()},
        {Setter::Stick, "stickMode", gallixStickEmulate()},
        {Setter::Rotation, "rotation", {}},
        {Setter::Mode, "mode", gallixMode()},
    };
    // The LED steps run last, after the mode.
    chain += ledSteps();
    return {std::move(m), labelled_preset::gallixLayout(), std::move(chain)};
}

MultiChannelModel rovaneModel()
{
    ChannelModel m = multiChannelRecord(arrayRovaneFunction(), rovaneChannel(), rovaneMode(), trackballDumpIndex(),
                                        rovaneKeys(), rovaneParams());
    return {std::move(m), labelled_preset::rovaneLayout(), ledSteps()};
}

MultiChannelModel fenrikModel()
{
    ChannelModel m = multiChannelRecord(arrayFenrikFunction(), fenrikChannel(), fenrikMode(), trackballDumpIndex(),
                                        fenrikKeys(), fenrikParams());
    // Of these three models only the Fenrik sends complete after a clear.
    m.completeAfterClear = true;
    return {std::move(m), labelled_preset::fenrikLayout(), ledSteps()};
}

MultiChannelSettingState::MultiChannelSettingState(MultiChannelModel model, QString deviceName, QString direction,
                                                   QString address)
    : ChannelSettingCore(std::move(model.channel), std::move(deviceName), std::move(direction), std::move(address)),
      preset_(std::move(model.preset)), chain_(std::move(model.chain))
{
}

const QString &MultiChannelSettingState::wrongDeviceText()
{
    static const QString text = QStringLiteral("Error:\nThe preset file is not for this device.");
    return text;
}

void MultiChannelSettingState::initState()
{
    startOpening();
}

std::optional<QString> MultiChannelSettingState::presetContent() const
{
    // Writes the current key and parameter tables out in the model's preset layout.
    return labelled_preset::write(preset_, *keys(), *params());
}

QCoro::Task<QString> readPresetText(QString path)
{
    // A folder, a pipe, a device or an oversized file is no preset; bytes
    // that are not UTF-8 are read leniently.
    const tavrik::BoundedRead read = tavrik::readBoundedFile(path, labelled_preset::kFileCap);
    co_return read.ok() ? QString::fromUtf8(read.bytes) : QString();
}

QCoro::Task<> MultiChannelSettingState::readPresetFile()
{
    // Keeps the state alive across the file read, the serial writes and the replay delays.
    const auto keep = shared_from_this();
    const std::optional<QString> path = presets().selectedPath();
    if (!path) {
        textUpdate(text(QStringLiteral("main2.errFileSelect")));
        co_return;
    }
    // Every early exit below turns loading off again before it returns.
    setLoading(true);
    const QString fileText = co_await readPresetText(*path);
    const labelled_preset::Content content = labelled_preset::read(preset_, fileText);
    if (!content.forDevice) {
        textUpdate(wrongDeviceText());
        setLoading(false);
        co_return;
    }
    if (!co_await SerialWritePrepare(0, address())) {
        textUpdate(text(QStringLiteral("main2.readError")));
        setLoading(false);
        co_return;
    }

    bool keysWritten = true;
    // Key values are matched to the model's key ids by position; updateKey comes first in the &&
    // so each key is still written after a failure, which only clears keysWritten.
    for (qsizetype i = 0; i < content.keyValues.size(); ++i)
        keysWritten = co_await updateKey(preset_.keyIds.at(i), content.keyValues.at(i), false) && keysWritten;

    // A parameter the file leaves out keeps its current value in the map.
    for (qsizetype n = 0; n < preset_.paramNames.size(); ++n)
        if (const std::optional<int> v = content.paramValues.at(n))
            params()->insert(preset_.paramNames.at(n), *v);
    rebuild();

    // Each step reads its value back from the map just filled; the steps are started detached and
    // not awaited, and the 200 ms delay spaces them out.
    for (const ReplayStep &step : chain_) {
        startStep(step);
        co_await tavrik::delay(200);
    }

    // The message reflects the key writes only, not the replayed steps.
    textUpdate(text(keysWritten ? QStringLiteral("main2.presetLoaded") : QStringLiteral("main2.writeError")));
    setLoading(false);
}

// A missing parameter counts as 0. A step with an option list turns the value into its list entry,
// and a value with no entry skips the step and returns false; LED and rotation steps use the raw
// value.
bool MultiChannelSettingState::startStep(const ReplayStep &step)
{
    const int value = params()->valueOr(step.param, 0);
    QString label;
    if (!step.options.isEmpty()) {
        const std::optional<QString> entry = options::entryAt(step.options, value);
        if (!entry)
            return false;
        label = *entry;
    }
    const QString what = QStringLiteral("preset step ") + step.param;
    switch (step.setter) {
    case Setter::Sense:
        tavrik::startDetached(changeSense(step.param, label), what);
        break;
    case Setter::Fwd2Sense:
        tavrik::startDetached(changeFwd2Sense(step.param, label), what);
        break;
    case Setter::Stick:
        tavrik::startDetached(changeStick(step.param, label), what);
        break;
    case Setter::Rotation:
        // On only when the map holds exactly 1; a missing value means off.
        tavrik::startDetached(changeRotation(params()->value(step.param) == 1), what);
        break;
    case Setter::Mode:
        tavrik::startDetached(changeMode(step.param, label), what);
        break;
    case Setter::LedColor:
        tavrik::startDetached(ledColorUpdate(step.param, double(value)), what);
        break;
    }
    return true;
}

QCoro::Task<> MultiChannelSettingState::changeRotation(bool on)
{
    const auto keep = shared_from_this();
    // Goes to cell 12 of the current channel through the shared channel write.
    co_await writeChannelParam(QStringLiteral("rotation"), kRotationOffset, on ? 1 : 0);
}
