#pragma once
// What the input panels offer for a device: read from the profile of its id
// (update method, stick format, macro addresses); without a profile each of
// these counts as unset. Plain rules without widgets.
#include <QList>
#include <QString>
#include <optional>

#include "common/ordered_map.h"

struct DeviceProfile;

namespace inputpanel {

// The profile of the device id, looked up lower-cased; nullptr without one.
const DeviceProfile *profileOf(const QString &deviceName);

// The models written with avrdude have the reduced key set: no pointer
// movement keys, extended media keys, additional pad buttons, second hat
// switch or dual-trigger caution.
bool isReducedKeySet(const DeviceProfile *profile);

// "keyboard" is 1 (qwerty-jis); a missing entry counts as not 1.
bool isJisLayout(const ParamMap *params);

} // namespace inputpanel

// The keyboard and numeric pad panels hold nothing they show; they share the
// combination-key rule (combinationKeyText).
class InputKeyboardState {
public:
    // The Japanese keys beside the rows and "\Ro" are offered under qwerty-jis only.
    static bool offersJisKeys(const ParamMap *params) { return inputpanel::isJisLayout(params); }
    static bool offersCombinationKeys(int fromMacro) { return fromMacro == 0; }
};

class InputNumPadState {
public:
    static bool offersPointerKeys(const DeviceProfile *profile) { return !inputpanel::isReducedKeySet(profile); }
    static bool offersExtendedMedia(const DeviceProfile *profile) { return !inputpanel::isReducedKeySet(profile); }
    static bool offersCombinationKeys(int fromMacro) { return fromMacro == 0; }
};

class InputPadState {
public:
    static bool offersAdditionalButtons(const DeviceProfile *profile) { return !inputpanel::isReducedKeySet(profile); }
    static bool offersStickEmulation(const DeviceProfile *profile);
};

class InputMacroState {
public:
    // Takes the profile's macro address list (shared, not copied) and works
    // out the rows of ten; no profile or no list gives no macro.
    void start(const DeviceProfile *profile);

    const QList<int> &macroAddresses() const { return macroAddresses_; }
    int rowCount() const { return rowCount_; }
    int macroCount() const { return int(macroAddresses_.size()); }
    // The macro numbers of row i (from 0): 10 i + 1 up to 10 i + 10, not past the count.
    QList<int> macroNumbersOfRow(int row) const;

    static bool offersCaution(const DeviceProfile *profile, int fromMacro)
    {
        return fromMacro == 0 && !inputpanel::isReducedKeySet(profile);
    }

private:
    QList<int> macroAddresses_;
    int rowCount_ = 1;
};
