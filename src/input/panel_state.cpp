/*
 * Answers what the input panels offer for a device from its profile and parameter map; each test
 * here answers false for a null profile or map, and the macro state cuts the profile's address
 * list into rows of ten.
 */
#include "input/panel_state.h"

#include "device/device_registry.h"

namespace inputpanel {

const DeviceProfile *profileOf(const QString &deviceName) { return DeviceRegistry::get(deviceName.toLower()); }

bool isReducedKeySet(const DeviceProfile *profile)
{
    return profile && profile->updateMethod == QStringLiteral("avrdude");
}

bool isJisLayout(const ParamMap *params) { return params && params->value(QStringLiteral("keyboard")) == 1; }

} // namespace inputpanel

bool InputPadState::offersStickEmulation(const DeviceProfile *profile)
{
    return profile && profile->stkFormat.has_value();
}

void InputMacroState::start(const DeviceProfile *profile)
{
    macroAddresses_ = profile ? profile->macroAddresses : QList<int>{};
    // Rounds up: no addresses give 0 rows, 10 give 1, 23 give 3.
    rowCount_ = int((macroAddresses_.size() + 9) / 10);
}

QList<int> InputMacroState::macroNumbersOfRow(int row) const
{
    QList<int> numbers;
    for (int n = 10 * row + 1; n <= 10 * row + 10 && n <= macroCount(); ++n)
        numbers.append(n);
    return numbers;
}
