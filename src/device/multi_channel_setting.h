#pragma once
// The Gallix, Rovane and Fenrik screens' state: the channel-settings core
// with the model's program-wide maps, labelled preset files, and their replay
// into the channel shown: the keys first, then the model's write chain.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "device/labelled_preset.h"
#include "device/rp2354_setting_mixin.h"

// One step of the write chain that follows a replay's keys: the setter, the
// parameter whose stored value it writes, and for option setters the list
// that turns the value into the label the setter takes.
struct ReplayStep {
    enum class Setter { Sense, Fwd2Sense, Stick, Rotation, Mode, LedColor };
    Setter setter;
    QString param;
    QStringList options; // empty: the value is passed as it is
};

// What a multi-channel model adds to its core record.
struct MultiChannelModel {
    ChannelModel channel;
    labelled_preset::Layout preset;
    QList<ReplayStep> chain;
};

// The channel records and preset data of the three models.
MultiChannelModel gallixModel();
MultiChannelModel rovaneModel();
MultiChannelModel fenrikModel();

class MultiChannelSettingState : public ChannelSettingCore {
    Q_OBJECT
public:
    const labelled_preset::Layout &presetLayout() const { return preset_; }
    const QList<ReplayStep> &replayChain() const { return chain_; }

    // The opening: the preset listing and the current channel's read, neither waited for.
    void initState();

    // Replays the selected file into the channel shown.
    QCoro::Task<> readPresetFile();

    // The Gallix's rotation flag; only a preset replay writes it.
    QCoro::Task<> changeRotation(bool on);

    static const QString &wrongDeviceText();

protected:
    MultiChannelSettingState(MultiChannelModel model, QString deviceName, QString direction, QString address);
    std::optional<QString> presetContent() const override;

private:
    // Starts the step's setter, not waited for; false when the stored value
    // has no entry in the step's list (the step is skipped).
    bool startStep(const ReplayStep &step);

    labelled_preset::Layout preset_;
    QList<ReplayStep> chain_;
};

// The file's text for a replay: anything but a readable regular file of at
// most labelled_preset::kFileCap bytes reads as "", bytes that are not UTF-8
// are decoded with replacement characters.
QCoro::Task<QString> readPresetText(QString path);
