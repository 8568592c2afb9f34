/*
 * Keeps the fixed entry lists that the drop-downs show and store by position, each built on first
 * call as a function-local static and returned by const reference, so callers never copy or change
 * it. Accessors with the same entries share one helper in the anonymous namespace, but each
 * accessor keeps its own list object. The options namespace converts between an entry's text and
 * its stored position, and returns nothing when the conversion has no answer.
 */
#include "common/const/option_lists.h"

namespace {

// The entries of gallixMode, corvelMode, pirokMode: each name is a list of its own.
QStringList gallixModeEntries()
{
    return {"Game", "Work", "Mouse", "Pad"};
}

// The entries of rovaneMode, fenrikMode: each name is a list of its own.
QStringList rovaneModeEntries()
{
    return {"Mouse", "Scroll", "Key"};
}

// The entries of gallixChannel, rovaneChannel: each name is a list of its own.
QStringList gallixChannelEntries()
{
    return {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
}

// The entries of pirokChannel, corvelChannel: each name is a list of its own.
QStringList pirokChannelEntries()
{
    return {"A", "B"};
}

// The entries of gallixStickEmulate, corvelStickEmulate, pirokStickEmulate: each name is a list of its own.
QStringList gallixStickEmulateEntries()
{
    return {"Left Stick", "Right Stick", "Left and View"};
}

} // namespace

// Each accessor owns a separate static, so gallixMode, corvelMode and pirokMode return different
// objects with equal contents. Comparing the references would therefore find them unequal.
const QStringList &gallixMode()
{
    static const QStringList list = gallixModeEntries();
    return list;
}

const QStringList &corvelMode()
{
    static const QStringList list = gallixModeEntries();
    return list;
}

const QStringList &pirokMode()
{
    static const QStringList list = gallixModeEntries();
    return list;
}

const QStringList &rovaneMode()
{
    static const QStringList list = rovaneModeEntries();
    return list;
}

const QStringList &fenrikMode()
{
    static const QStringList list = rovaneModeEntries();
    return list;
}

const QStringList &gallixChannel()
{
    static const QStringList list = gallixChannelEntries();
    return list;
}

const QStringList &rovaneChannel()
{
    static const QStringList list = gallixChannelEntries();
    return list;
}

const QStringList &fenrikChannel()
{
    // Unlike gallixChannel and rovaneChannel, this list stops at five entries, so stored positions
    // 0 to 4 are the only valid ones.
    static const QStringList list{"1", "2", "3", "4", "5"};
    return list;
}

const QStringList &pirokChannel()
{
    static const QStringList list = pirokChannelEntries();
    return list;
}

const QStringList &corvelChannel()
{
    static const QStringList list = pirokChannelEntries();
    return list;
}

const QStringList &gallixStickEmulate()
{
    static const QStringList list = gallixStickEmulateEntries();
    return list;
}

const QStringList &corvelStickEmulate()
{
    static const QStringList list = gallixStickEmulateEntries();
    return list;
}

const QStringList &pirokStickEmulate()
{
    static const QStringList list = gallixStickEmulateEntries();
    return list;
}

const QStringList &pirokLed()
{
    static const QStringList list{"Blue", "Green"};
    return list;
}

const QStringList &pirokLedStatus()
{
    // The entries have positions 0 to 3, so a stored 2 reads back as "Only A ON".
    static const QStringList list{"OFF", "ON", "Only A ON", "Only B ON"};
    return list;
}

const QStringList &arraySensitivity()
{
    // Nine entries with "Normal" at position 4: the High entries sit below it and the Low entries
    // above it.
    static const QStringList list{"High4", "High3", "High2", "High1", "Normal", "Low1", "Low2", "Low3", "Low4"};
    return list;
}

const QStringList &arrayFwd2Sensitivity()
{
    // "OFF" is at position 0, so a stored 0 turns this setting off, and "Ex-High" is at position
    // 7.
    static const QStringList list{"OFF", "Ex-Low", "Low", "Mid-Low", "Middle", "Mid-High", "High", "Ex-High"};
    return list;
}

const QStringList &arrayWheelSpeed()
{
    // Position 0 is "1", so the stored position is always the shown speed minus one: speed 24 is
    // stored as 23.
    static const QStringList list{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"};
    return list;
}

const QStringList &iterationModeWork()
{
    // The first two entries match iterationMode, so positions 0 and 1 mean the same in both lists.
    static const QStringList list{"Momentary", "Alternate", "DualTrigger", "TapHold", "DoubleTap"};
    return list;
}

const QStringList &iterationMode()
{
    static const QStringList list{"Momentary", "Alternate"};
    return list;
}

const QStringList &dualTriggerItem()
{
    static const QStringList list{"Press Write", "Release Write"};
    return list;
}

const QStringList &tapHoldItem()
{
    static const QStringList list{"Hold Write", "Tap Write"};
    return list;
}

const QStringList &doubleTapItem()
{
    static const QStringList list{"SingleTap Write", "DoubleTap Write"};
    return list;
}

const QStringList &positionAdding()
{
    static const QStringList list{"Below", "Avobe"};
    return list;
}

const QStringList &arrayDisplayMode()
{
    static const QStringList list{"Light", "Dark"};
    return list;
}

const QStringList &arrayLanguage()
{
    static const QStringList list{"English", "日本語"};
    return list;
}

const QStringList &deviceForbidden()
{
    static const QStringList list{"Bluetooth", "Port", "ポート"};
    return list;
}

namespace options {

std::optional<int> positionOf(const QStringList &list, const QString &text)
{
    // indexOf compares whole strings, case-sensitively, and returns the first match, or -1 when
    // there is none.
    const qsizetype i = list.indexOf(text);
    if (i < 0)
        return std::nullopt;
    // Narrows qsizetype to int, which holds every position of these short lists.
    return int(i);
}

std::optional<QString> entryAt(const QStringList &list, int position)
{
    // With a two-entry list such as pirokLed, positions 0 and 1 give an entry, while -1 or 2 give
    // nothing.
    if (position < 0 || position >= list.size())
        return std::nullopt;
    return list[position];
}

} // namespace options
