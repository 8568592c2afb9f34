#pragma once
// Fixed lists offered by the drop-downs, and the words that keep a port out
// of the "ready;" probe. A drop-down stores and writes the position of the
// chosen entry, counted from 0. Made on first use, never changed.
#include <QString>
#include <QStringList>
#include <optional>

const QStringList &gallixMode();
const QStringList &corvelMode();
const QStringList &pirokMode();
const QStringList &rovaneMode();
const QStringList &fenrikMode();
const QStringList &gallixChannel();
const QStringList &rovaneChannel();
const QStringList &fenrikChannel();
const QStringList &pirokChannel();
const QStringList &corvelChannel();
const QStringList &gallixStickEmulate();
const QStringList &corvelStickEmulate();
const QStringList &pirokStickEmulate();
const QStringList &pirokLed();
const QStringList &pirokLedStatus();
const QStringList &arraySensitivity();
const QStringList &arrayFwd2Sensitivity();
const QStringList &arrayWheelSpeed();
const QStringList &iterationModeWork();
const QStringList &iterationMode();
const QStringList &dualTriggerItem();
const QStringList &tapHoldItem();
const QStringList &doubleTapItem();
const QStringList &positionAdding();
const QStringList &arrayDisplayMode();
const QStringList &arrayLanguage();
const QStringList &deviceForbidden();

namespace options {
// Position of the first entry equal to the text; nothing when it is absent.
std::optional<int> positionOf(const QStringList &list, const QString &text);
// The entry at a stored position; nothing when the position is outside the list.
std::optional<QString> entryAt(const QStringList &list, int position);
} // namespace options
