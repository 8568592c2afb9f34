#include "device/model_tables.h"

// Start values, transcribed from the maker's tables.

namespace {

QStringList gallixKeyIds()
{
    return {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "Z2", "12", "13", "14", "15",
        "16", "Z3", "17", "18", "19", "20", "21", "22", "XX", "P3", "AA", "BB", "YY", "Z4", "Y1",
        "Y2", "Y3", "Y4", "P1", "Z1", "A", "B", "Y", "X", "P2", "V1", "Up1", "Down1", "Up2",
        "Down2", "Up3", "Down3", "Fwd", "Left", "Bwd", "Right", "V2", "V3", "Fwd2"
    };
}

QStringList rovaneKeyIds()
{
    return {
        "1", "2", "3", "4", "P1", "5", "6", "7", "8", "P2", "9", "10", "11", "12", "Z1", "13",
        "14", "15", "16", "Z2", "X", "Y", "B", "A", "P3", "Up1", "Down1", "Up2", "Down2", "Up3",
        "Down3", "Fwd", "Bwd", "Left", "Right"
    };
}

QStringList fenrikKeyIds()
{
    return {
        "P2", "1", "2", "P3", "4", "3", "A", "X", "P1", "B", "Y", "V1", "Up1", "Down1", "Up2",
        "Down2", "Fwd", "Bwd", "Left", "Right"
    };
}

QStringList pirokKeyIds()
{
    return {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
        "17", "18", "19", "20", "P2", "A", "B", "X", "Y", "Z3", "Z2", "Z1", "Z4", "P1", "P3", "AA",
        "BB", "XX", "YY", "Up1", "Down1", "Fwd", "Left", "Bwd", "Right", "Up2", "Down2", "Fwd2"
    };
}

QStringList corvelKeyIds()
{
    return {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "Up",
        "Down", "P1", "Fwd", "Left", "Bwd", "Right"
    };
}

QStringList sundraKeyIds()
{
    return {
        "1", "2", "3", "4", "5"
    };
}

KeyMap gallixKeysStart()
{
    return unassignedKeys({
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
        "17", "18", "19", "20", "21", "22", "X", "Y", "A", "B", "XX", "YY", "AA", "BB", "Up1",
        "Down1", "Up2", "Down2", "Up3", "Down3", "P1", "P2", "P3", "Z1", "Z2", "Z3", "Z4", "Fwd",
        "Bwd", "Left", "Right", "Y1", "Y2", "Y3", "Y4", "V1", "V2", "V3", "Fwd2"
    });
}

KeyMap rovaneKeysStart()
{
    return unassignedKeys({
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "X",
        "Y", "A", "B", "P1", "P2", "P3", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3", "Z1",
        "Z2", "Fwd", "Bwd", "Left", "Right"
    });
}

// In the order of arrayFenrikFunction.
KeyMap fenrikKeysStart()
{
    return unassignedKeys(fenrikKeyIds());
}

KeyMap pirokKeysStart()
{
    return unassignedKeys({
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
        "17", "18", "19", "20", "X", "Y", "A", "B", "XX", "YY", "AA", "BB", "Up1", "Down1", "P1",
        "P2", "P3", "Z1", "Z2", "Z3", "Z4", "Fwd", "Bwd", "Left", "Right", "Up2", "Down2", "Fwd2"
    });
}

// In the order of arrayCorvelFunction.
KeyMap corvelKeysStart()
{
    return unassignedKeys(corvelKeyIds());
}

// In the order of arraySundraFunction.
KeyMap sundraKeysStart()
{
    return unassignedKeys(sundraKeyIds());
}

ParamMap gallixParamsStart()
{
    return {
        {"hole", 1}, {"keyboard", 0}, {"keyboardLength", 1}, {"version", 0}, {"releaseWait", 50},
        {"iMode", 0}, {"mode", 0}, {"channel", 0}, {"mouseVel", 50}, {"wheelVel", 0},
        {"senseFwd", 4}, {"senseBwd", 0}, {"senseLeft", 0}, {"senseRight", 0}, {"stickMode", 0},
        {"tiltVel", 0}, {"led", 0}, {"ledR", 0}, {"ledG", 0}, {"ledB", 0}, {"senseFwd2", 0},
        {"mouseKeyVel", 0}, {"mouseKeyAcc", 0}, {"mouseKeyVelMax", 0}, {"mouseSenseX", 0},
        {"mouseSenseY", 0}, {"tapHoldThreshold", 30}, {"doubleTapThreshold", 20},
        {"neutralOverShootGuard", 0}, {"debounceTime", 20}
    };
}

ParamMap rovaneParamsStart()
{
    return {
        {"keyboard", 0}, {"keyboardLength", 1}, {"version", 0}, {"releaseWait", 0}, {"iMode", 0},
        {"mode", 0}, {"channel", 0}, {"mouseVel", 50}, {"wheelVel", 0}, {"jiggler", 0}, {"led", 0},
        {"ledR", 0}, {"ledG", 0}, {"ledB", 0}, {"mouseKeyVel", 0}, {"mouseKeyAcc", 0},
        {"mouseKeyVelMax", 0}, {"ballVel", 0}, {"tiltVel", 0}, {"ballScrVelX", 0},
        {"ballScrVelY", 0}, {"ballScrLock", 0}, {"ballScrLockDuration", 0}, {"invertX", 0},
        {"invertY", 0}, {"swapXY", 0}, {"ballKeyThreshold", 0}, {"ballKeyContinueFwd", 0},
        {"ballKeyContinueBwd", 0}, {"ballKeyContinueLeft", 0}, {"ballKeyContinueRight", 0},
        {"elevationAngle", 0}, {"invertScrX", 0}, {"invertScrY", 0}, {"tapHoldThreshold", 0}
    };
}

// Fenrik starts with the same entries as Rovane, in a table of its own.
ParamMap fenrikParamsStart()
{
    return rovaneParamsStart();
}

ParamMap pirokParamsStart()
{
    return {
        {"hole", 0}, {"led", 0}, {"ledA", 0}, {"ledB", 0}, {"keyboard", 0}, {"keyboardLength", 0},
        {"version", 0}, {"mode", 0}, {"channel", 0}, {"mouseVel", 50}, {"rotation", 0},
        {"wheelVel", 0}, {"senseFwd", 4}, {"senseBwd", 4}, {"senseLeft", 4}, {"senseRight", 4},
        {"stickMode", 0}, {"senseFwd2", 0}
    };
}

ParamMap corvelParamsStart()
{
    return {
        {"hole", 0}, {"keyboard", 0}, {"keyboardLength", 0}, {"version", 0}, {"mode", 0},
        {"channel", 0}, {"mouseVel", 50}, {"rotation", 0}, {"wheelVel", 0}, {"senseFwd", 4},
        {"senseBwd", 4}, {"senseLeft", 4}, {"senseRight", 4}, {"stickMode", 0}
    };
}

ParamMap sundraParamsStart()
{
    return {
        {"keyboard", 0}, {"keyboardLength", 0}, {"version", 0}, {"channel", 0}, {"wheelVel", 0}
    };
}

} // namespace

namespace {

// One program-wide table: made on first use, put back to its start values by reset.
template <typename T>
struct Table {
    T (*start)();
    std::shared_ptr<T> object;

    const std::shared_ptr<T> &get()
    {
        if (!object)
            object = std::make_shared<T>(start());
        return object;
    }
    void reset()
    {
        if (object)
            *object = start();
    }
};

Table<KeyMap> gallixKeyTable{gallixKeysStart, {}};
Table<KeyMap> rovaneKeyTable{rovaneKeysStart, {}};
Table<KeyMap> fenrikKeyTable{fenrikKeysStart, {}};
Table<KeyMap> pirokKeyTable{pirokKeysStart, {}};
Table<KeyMap> corvelKeyTable{corvelKeysStart, {}};
Table<KeyMap> sundraKeyTable{sundraKeysStart, {}};
Table<ParamMap> gallixParamTable{gallixParamsStart, {}};
Table<ParamMap> rovaneParamTable{rovaneParamsStart, {}};
Table<ParamMap> fenrikParamTable{fenrikParamsStart, {}};
Table<ParamMap> pirokParamTable{pirokParamsStart, {}};
Table<ParamMap> corvelParamTable{corvelParamsStart, {}};
Table<ParamMap> sundraParamTable{sundraParamsStart, {}};

} // namespace

const QStringList &arrayGallixFunction()
{
    static const QStringList list = gallixKeyIds();
    return list;
}

const QStringList &arrayRovaneFunction()
{
    static const QStringList list = rovaneKeyIds();
    return list;
}

const QStringList &arrayFenrikFunction()
{
    static const QStringList list = fenrikKeyIds();
    return list;
}

const QStringList &arrayPirokFunction()
{
    static const QStringList list = pirokKeyIds();
    return list;
}

const QStringList &arrayCorvelFunction()
{
    static const QStringList list = corvelKeyIds();
    return list;
}

const QStringList &arraySundraFunction()
{
    static const QStringList list = sundraKeyIds();
    return list;
}

const std::shared_ptr<KeyMap> &gallixKeys() { return gallixKeyTable.get(); }
const std::shared_ptr<KeyMap> &rovaneKeys() { return rovaneKeyTable.get(); }
const std::shared_ptr<KeyMap> &fenrikKeys() { return fenrikKeyTable.get(); }
const std::shared_ptr<KeyMap> &pirokKeys() { return pirokKeyTable.get(); }
const std::shared_ptr<KeyMap> &corvelKeys() { return corvelKeyTable.get(); }
const std::shared_ptr<KeyMap> &sundraKeys() { return sundraKeyTable.get(); }

const std::shared_ptr<ParamMap> &gallixParams() { return gallixParamTable.get(); }
const std::shared_ptr<ParamMap> &rovaneParams() { return rovaneParamTable.get(); }
const std::shared_ptr<ParamMap> &fenrikParams() { return fenrikParamTable.get(); }
const std::shared_ptr<ParamMap> &pirokParams() { return pirokParamTable.get(); }
const std::shared_ptr<ParamMap> &corvelParams() { return corvelParamTable.get(); }
const std::shared_ptr<ParamMap> &sundraParams() { return sundraParamTable.get(); }

void resetModelTables()
{
    for (auto *t : {&gallixKeyTable, &rovaneKeyTable, &fenrikKeyTable, &pirokKeyTable, &corvelKeyTable, &sundraKeyTable})
        t->reset();
    for (auto *t : {&gallixParamTable, &rovaneParamTable, &fenrikParamTable, &pirokParamTable, &corvelParamTable,
                    &sundraParamTable})
        t->reset();
}
