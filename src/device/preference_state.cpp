/*
 * Holds the other-settings page's state. On opening, it looks up the device profile and reads each
 * preference slot with retried "valCheck" queries. It repairs out-of-range answers and stores the
 * results in the shared parameter map. Each change writes one slot, then saves on UF2 models. Only
 * on success does it store the value and send a follow-up command without waiting. Every state
 * change ends in rebuild().
 */
#include "device/preference_state.h"

#include "common/async.h"
#include "common/console.h"
#include "common/func.h"
#include "device/device_profile.h"
#include "device/device_registry.h"
#include "i18n/locale_settings.h"

namespace {
// The value paramUpdate returns when the device gave no answer.
constexpr int kNoAnswer = 65535;
constexpr int kTries = 5;

// The slots of the settings the page writes, and the sliders' values when the
// map has none.
constexpr int kReleaseWaitSlot = 5;
constexpr int kiModeSlot = 7;
constexpr int kTapHoldSlot = 8;
constexpr int kOverShootGuardSlot = 9;
constexpr int kDoubleTapSlot = 10;
constexpr int kDebounceSlot = 11;

// Slider values used when the map has no entry: 50 for "releaseWait" and 20 for the other three.
const OrderedMap<QString, int> &sliderDefaults()
{
    static const OrderedMap<QString, int> table{
        {QStringLiteral("debounceTime"), 20},
        {QStringLiteral("releaseWait"), 50},
        {QStringLiteral("tapHoldThreshold"), 20},
        {QStringLiteral("doubleTapThreshold"), 20},
    };
    return table;
}

// Sends a command without waiting for it; the command text doubles as the task's name.
void detachedWrite(const QString &address, const QString &command)
{
    tavrik::startDetached(SerialWrite(address, command), command);
}
} // namespace

// Only these three settings are range-checked on reading. A tap-hold answer of 60, for example, is
// written back and stored as 20.
const OrderedMap<QString, PreferenceState::Range> &PreferenceState::preferenceRanges()
{
    static const OrderedMap<QString, Range> table{
        {QStringLiteral("tapHoldThreshold"), {10, 50, 20}},
        {QStringLiteral("doubleTapThreshold"), {10, 50, 20}},
        {QStringLiteral("neutralOverShootGuard"), {0, 1, 0}},
    };
    return table;
}

std::shared_ptr<PreferenceState> PreferenceState::create(QString address, SharedParamMap params, QString deviceName)
{
    return make<PreferenceState>(std::move(address), std::move(params), std::move(deviceName));
}

// A null map is replaced by an empty one, so params_ is never null.
PreferenceState::PreferenceState(QString address, SharedParamMap params, QString deviceName)
    : address_(std::move(address)), params_(params ? std::move(params) : std::make_shared<ParamMap>()),
      deviceName_(std::move(deviceName))
{
}

void PreferenceState::initState()
{
    // The loading flag is raised before the first rebuild, so the page opens covered. setKey runs
    // detached and clears the flag when it is done.
    profile_ = DeviceRegistry::get(deviceName_);
    isLoading_ = true;
    rebuild();
    tavrik::startDetached(setKey(), QStringLiteral("setKey"));
}

QCoro::Task<> PreferenceState::setKey()
{
    auto keep = self(this);
    // Without a profile, the slot table keeps its starting contents, which are empty, so nothing
    // is read.
    if (profile_)
        preferenceSlots_ = profile_->preferenceIndex;
    int read = 0;
    for (const auto &[name, slot] : preferenceSlots_) {
        consolePrint(name + QStringLiteral(": ") + QString::number(slot));
        // Each slot is asked up to five times, 50 ms apart, and the first answer ends the retries.
        // Five silent tries leave the map's entry as it was.
        for (int attempt = 0; attempt < kTries; ++attempt) {
            int value = co_await paramUpdate(PortHandle(address_),
                                             QStringLiteral("valCheck") + QString::number(slot) + QStringLiteral(";"));
            const bool answered = value != kNoAnswer;
            if (answered) {
                const std::optional<Range> range = preferenceRanges().value(name);
                // A doubleTapThreshold answer of 5, for example, writes 20 to its slot and saves
                // only if that write succeeded.
                if (range && (value < range->min || value > range->max)) {
                    // The default is kept whatever the repair gave: the next opening repairs again.
                    if (co_await SerialWriteCheck(0, address_,
                                                  preferenceCell(slot) + QString::number(range->defaultValue)
                                                      + QStringLiteral(";")))
                        co_await saveIfNeeded();
                    value = range->defaultValue;
                }
                params_->insert(name, value);
                ++read;
            }
            consolePrint(name + QStringLiteral(":") + QString::number(value));
            co_await tavrik::delay(50);
            if (answered)
                break;
        }
    }
    // If any slot went unanswered, the state waits up to ten 500 ms steps, five seconds in all,
    // before clearing the loading flag.
    for (int wait = 0; read < preferenceSlots_.size() && wait < 10; ++wait)
        co_await tavrik::delay(500);
    isLoading_ = false;
    rebuild();
}

QCoro::Task<bool> PreferenceState::saveIfNeeded()
{
    if (!profile_ || profile_->updateMethod != QStringLiteral("uf2"))
        co_return true;
    co_return co_await SerialWriteCheck(0, address_, QStringLiteral("eepSave;"));
}

// True only when the slot write succeeded and, on UF2 models, the save did too. The && skips the
// save after a failed write.
QCoro::Task<bool> PreferenceState::writeSetting(QString name, int slot, int value)
{
    auto keep = self(this);
    const bool written =
        co_await SerialWriteCheck(0, address_, preferenceCell(slot) + QString::number(value) + QStringLiteral(";"));
    co_return written && co_await saveIfNeeded();
}

// With Reset, the page stays covered for the whole change and waits one second after the write.
// The map entry is updated only on success, followed by "complete;" or "sreset;" sent without
// waiting. A failure shows the write-error text and sends no follow-up.
QCoro::Task<> PreferenceState::change(QString name, int slot, int value, FollowUp followUp)
{
    auto keep = self(this);
    if (followUp == FollowUp::Reset) {
        isLoading_ = true;
        rebuild();
    }
    const bool ok = co_await writeSetting(name, slot, value);
    if (followUp == FollowUp::Reset)
        co_await tavrik::delay(1000);
    if (ok) {
        params_->insert(name, value);
        rebuild();
        if (followUp == FollowUp::Complete)
            detachedWrite(address_, QStringLiteral("complete;"));
        else if (followUp == FollowUp::Reset)
            detachedWrite(address_, QStringLiteral("sreset;"));
    } else {
        textUpdate(currentStrings().main2().writeError());
    }
    if (followUp == FollowUp::Reset) {
        isLoading_ = false;
        rebuild();
    }
}

QCoro::Task<> PreferenceState::changeiMode(int value)
{
    return change(QStringLiteral("iMode"), kiModeSlot, value, FollowUp::Reset);
}

// Slider values are truncated to int, so 20.7 writes 20.
QCoro::Task<> PreferenceState::changeDebounceTime(double value)
{
    return change(QStringLiteral("debounceTime"), kDebounceSlot, int(value), FollowUp::Complete);
}

QCoro::Task<> PreferenceState::changeReleaseWait(double value)
{
    return change(QStringLiteral("releaseWait"), kReleaseWaitSlot, int(value), FollowUp::None);
}

QCoro::Task<> PreferenceState::changeTapHoldThreshold(double value)
{
    return change(QStringLiteral("tapHoldThreshold"), kTapHoldSlot, int(value), FollowUp::Complete);
}

QCoro::Task<> PreferenceState::changeDoubleTapThreshold(double value)
{
    return change(QStringLiteral("doubleTapThreshold"), kDoubleTapSlot, int(value), FollowUp::Complete);
}

QCoro::Task<> PreferenceState::changeNeutralOverShootGuard(bool value)
{
    return change(QStringLiteral("neutralOverShootGuard"), kOverShootGuardSlot, value ? 1 : 0, FollowUp::Complete);
}

// The timing rows show when the profile is unknown or updates by "dfu" or "uf2".
bool PreferenceState::showsTimings() const
{
    return !profile_ || profile_->updateMethod == QStringLiteral("dfu") || profile_->updateMethod == QStringLiteral("uf2");
}

bool PreferenceState::showsDebounce() const { return params_->contains(QStringLiteral("debounceTime")); }

bool PreferenceState::showsOverShootGuard() const { return profile_ && profile_->stkFormat == QStringLiteral("long"); }

int PreferenceState::sliderValue(const QString &name) const
{
    return params_->valueOr(name, sliderDefaults().valueOr(name, 0));
}

QString PreferenceState::valueText(const QString &name) const { return valueText(name, sliderValue(name)); }

// "releaseWait" shows its raw value, so 50 gives "50 ms". Debounce shows its raw value with ".0",
// so 20 gives "20.0 ms". The two thresholds are multiplied by ten, so 20 gives "200.0 ms".
QString PreferenceState::valueText(const QString &name, int v)
{
    if (name == QStringLiteral("releaseWait"))
        return QString::number(v) + QStringLiteral(" ms");
    // Shown as real numbers: 20.0 ms, 200.0 ms.
    const int shown = name == QStringLiteral("debounceTime") ? v : 10 * v;
    return QString::number(shown) + QStringLiteral(".0 ms");
}
