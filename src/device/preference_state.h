#pragma once
// The other-settings page's state: the device-wide settings, read with
// "valCheck" when the page opens (out-of-range values repaired) and written
// at once on every change, each stored into the opener's live map.
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

#include "common/ordered_map.h"
#include "common/page_state.h"

struct DeviceProfile;

class PreferenceState : public PageState {
    Q_OBJECT
public:
    struct Range {
        int min;
        int max;
        int defaultValue;
    };
    // The settings that are repaired when read out of range.
    static const OrderedMap<QString, Range> &preferenceRanges();

    static std::shared_ptr<PreferenceState> create(QString address, SharedParamMap params, QString deviceName);

    // Looks the profile up, covers the page and starts the reading.
    void initState();
    QCoro::Task<> setKey();

    QCoro::Task<> changeiMode(int value);
    QCoro::Task<> changeDebounceTime(double value);
    QCoro::Task<> changeReleaseWait(double value);
    QCoro::Task<> changeTapHoldThreshold(double value);
    QCoro::Task<> changeDoubleTapThreshold(double value);
    QCoro::Task<> changeNeutralOverShootGuard(bool value);
    // "eepSave;" on the UF2 models; true elsewhere without sending anything.
    QCoro::Task<bool> saveIfNeeded();

    const QString &address() const { return address_; }
    const SharedParamMap &params() const { return params_; }
    const QString &deviceName() const { return deviceName_; }
    bool isLoading() const { return isLoading_; }
    const ParamMap &preferenceSlots() const { return preferenceSlots_; }
    const DeviceProfile *profile() const { return profile_; }

    // What the page shows.
    bool showsTimings() const;      // mode, release time and thresholds
    bool showsDebounce() const;     // only when the map has "debounceTime"
    bool showsOverShootGuard() const;
    // A slider's start value: the map's entry, or its default when missing.
    int sliderValue(const QString &name) const;
    // The value text of a slider, from the map.
    QString valueText(const QString &name) const;
    // The text shown for a slider's value.
    static QString valueText(const QString &name, int value);

private:
    friend class PageState;
    PreferenceState(QString address, SharedParamMap params, QString deviceName);

    // The write rule of every setting; the follow-up goes out without waiting.
    enum class FollowUp { None, Complete, Reset };
    QCoro::Task<bool> writeSetting(QString name, int slot, int value);
    QCoro::Task<> change(QString name, int slot, int value, FollowUp followUp);

    QString address_;
    SharedParamMap params_;
    QString deviceName_;
    bool isLoading_ = false;
    ParamMap preferenceSlots_;
    const DeviceProfile *profile_ = nullptr;
};
