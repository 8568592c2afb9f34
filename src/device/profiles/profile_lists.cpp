/*
 * Holds the literal data behind the profiles: key ids per model, default parameter values per
 * model, and the two per-channel parameter orders. Each function builds its list from an
 * initializer on every call, so a caller may change what it gets without affecting anyone else. A
 * key id's position in its list is its place in the device order, so reordering entries moves
 * keys. profile_parts turns the parameter orders into offset-to-name maps, so a name's position
 * there is its offset.
 */
#include "device/profiles/profile_lists.h"

namespace profiledata {

// 63 ids. The numbers are not in order ("6" sits after "9"), and the D1 to D3 Right and Left
// groups are three deep each.
QStringList quimbelKeyNames()
{
    return {
        "1", "2", "3", "4", "5", "12", "13", "14", "15", "16", "X", "Y", "B", "A", "P1", "7", "P6",
        "Z1", "8", "P5", "Z3", "9", "6", "Z4", "10", "P4", "Z2", "11", "P3", "V1", "D1Right1",
        "D1Right2", "D1Right3", "D2Right1", "D2Right2", "D2Right3", "D3Right1", "D3Right2",
        "D3Right3", "Down1", "Down2", "Down3", "D1Left1", "D1Left2", "D1Left3", "D2Left1",
        "D2Left2", "D2Left3", "D3Left1", "D3Left2", "D3Left3", "Up1", "Up2", "Up3", "P2", "Fwd",
        "Bwd", "Left", "Right", "Fwd2", "Bwd2", "Left2", "Right2"
    };
}

// 32 ids, with the numbered keys 1 to 14 first and in order.
QStringList wenloKeyNames()
{
    return {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "V1", "V2",
        "P1", "Fwd", "Bwd", "Left", "Right", "Fwd2", "Bwd2", "Left2", "Right2", "P2", "Up1", "Up2",
        "Up3", "Down1", "Down2", "Down3"
    };
}

// 35 ids; "V1" sits at index 4, between "4" and "5".
QStringList rovane2KeyNames()
{
    return {
        "1", "2", "3", "4", "V1", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "P3",
        "15", "16", "P1", "V2", "X", "P2", "Y", "B", "A", "Up1", "Down1", "Up2", "Down2", "Up3",
        "Down3", "Fwd", "Bwd", "Left", "Right"
    };
}

// Nine numbered keys and nothing else.
QStringList sundra2KeyNames()
{
    return {
        "1", "2", "3", "4", "5", "6", "7", "8", "9"
    };
}

// 55 ids, including "Y1" to "Y4" and the doubled letters "XX", "AA", "BB" and "YY" beside the
// single ones.
QStringList gallixKeyNames()
{
    return {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "Z2", "12", "13", "14", "15",
        "16", "Z3", "17", "18", "19", "20", "21", "22", "XX", "P3", "AA", "BB", "YY", "Z4", "Y1",
        "Y2", "Y3", "Y4", "P1", "Z1", "A", "B", "Y", "X", "P2", "V1", "Up1", "Down1", "Up2",
        "Down2", "Up3", "Down3", "Fwd", "Left", "Bwd", "Right", "V2", "V3", "Fwd2"
    };
}

// 35 ids, the same count as Rovane2, but with P and Z keys placed between the number groups, so
// the indices differ.
QStringList rovaneKeyNames()
{
    return {
        "1", "2", "3", "4", "P1", "5", "6", "7", "8", "P2", "9", "10", "11", "12", "Z1", "13",
        "14", "15", "16", "Z2", "X", "Y", "B", "A", "P3", "Up1", "Down1", "Up2", "Down2", "Up3",
        "Down3", "Fwd", "Bwd", "Left", "Right"
    };
}

// 20 ids; "4" is at index 4 and "3" at index 5.
QStringList fenrikKeyNames()
{
    return {
        "P2", "1", "2", "P3", "4", "3", "A", "X", "P1", "B", "Y", "V1", "Up1", "Down1", "Up2",
        "Down2", "Fwd", "Bwd", "Left", "Right"
    };
}

// 44 ids. The stick directions run Fwd, Left, Bwd, Right, as in Corvel, not Fwd, Bwd, Left, Right.
QStringList pirokKeyNames()
{
    return {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
        "17", "18", "19", "20", "P2", "A", "B", "X", "Y", "Z3", "Z2", "Z1", "Z4", "P1", "P3", "AA",
        "BB", "XX", "YY", "Up1", "Down1", "Fwd", "Left", "Bwd", "Right", "Up2", "Down2", "Fwd2"
    };
}

// 22 ids: fifteen numbered keys, then Up, Down, P1 and four directions.
QStringList corvelKeyNames()
{
    return {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "Up",
        "Down", "P1", "Fwd", "Left", "Bwd", "Right"
    };
}

// Five numbered keys.
QStringList sundraKeyNames()
{
    return {
        "1", "2", "3", "4", "5"
    };
}

// Used by both Quimbel and Wenlo, so a change here reaches both profiles. The four first-stick
// senses start at 4 and the second-stick senses at 0.
ParamMap quimbelWenloDefaultParams()
{
    return {
        {"hole", 1}, {"keyboard", 0}, {"keyboardLength", 1}, {"version", 0}, {"releaseWait", 50},
        {"iMode", 0}, {"mode", 0}, {"channel", 0}, {"mouseVel", 50}, {"wheelVel", 0},
        {"senseFwd", 4}, {"senseBwd", 4}, {"senseLeft", 4}, {"senseRight", 4}, {"stickMode", 0},
        {"tiltVel", 0}, {"jiggler", 0}, {"led", 0}, {"ledR", 0}, {"ledG", 0}, {"ledB", 0},
        {"senseFwd2", 0}, {"senseBwd2", 0}, {"senseLeft2", 0}, {"senseRight2", 0},
        {"mouseKeyVel", 0}, {"mouseKeyAcc", 0}, {"mouseKeyVelMax", 0}, {"mouseSenseX", 0},
        {"mouseSenseY", 0}, {"tapHoldThreshold", 30}, {"doubleTapThreshold", 20},
        {"neutralOverShootGuard", 0}, {"debounceTime", 20}
    };
}

// Trackball defaults; cursorScaleX and cursorScaleY start at 1, while the other ball settings
// start at 0.
ParamMap rovane2DefaultParams()
{
    return {
        {"keyboard", 0}, {"keyboardLength", 1}, {"version", 0}, {"releaseWait", 0}, {"iMode", 0},
        {"mode", 0}, {"channel", 0}, {"mouseVel", 50}, {"wheelVel", 0}, {"jiggler", 0}, {"led", 0},
        {"ledR", 0}, {"ledG", 0}, {"ledB", 0}, {"mouseKeyVel", 0}, {"mouseKeyAcc", 0},
        {"mouseKeyVelMax", 0}, {"ballVel", 0}, {"tiltVel", 0}, {"ballScrVelX", 0},
        {"ballScrVelY", 0}, {"ballScrLock", 0}, {"ballScrLockDuration", 0}, {"invertX", 0},
        {"invertY", 0}, {"swapXY", 0}, {"ballKeyThreshold", 0}, {"ballKeyContinueFwd", 0},
        {"ballKeyContinueBwd", 0}, {"ballKeyContinueLeft", 0}, {"ballKeyContinueRight", 0},
        {"elevationAngle", 0}, {"invertScrX", 0}, {"invertScrY", 0}, {"tapHoldThreshold", 20},
        {"doubleTapThreshold", 20}, {"debounceTime", 20}, {"ballAngle", 0}, {"cursorScaleX", 1},
        {"cursorScaleY", 1}
    };
}

// tapHoldThreshold 30, doubleTapThreshold 20 and debounceTime 20, the same values as the
// Quimbel/Wenlo set.
ParamMap sundra2DefaultParams()
{
    return {
        {"keyboard", 0}, {"keyboardLength", 0}, {"version", 0}, {"channel", 0},
        {"releaseWait", 50}, {"iMode", 0}, {"mouseVel", 50}, {"wheelVel", 0}, {"jiggler", 0},
        {"led", 0}, {"ledR", 0}, {"ledG", 0}, {"ledB", 0}, {"mouseKeyVel", 0}, {"mouseKeyAcc", 0},
        {"mouseKeyVelMax", 0}, {"mouseSenseX", 0}, {"mouseSenseY", 0}, {"tapHoldThreshold", 30},
        {"doubleTapThreshold", 20}, {"debounceTime", 20}
    };
}

// Only senseFwd starts at 4 here; the other three first-stick senses start at 0.
ParamMap gallixDefaultParams()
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

// Shared by Rovane and Fenrik, so a change here reaches both; tapHoldThreshold starts at 0 in this
// set.
ParamMap rovaneFenrikDefaultParams()
{
    return {
        {"keyboard", 0}, {"keyboardLength", 1}, {"version", 0}, {"releaseWait", 0}, {"iMode", 0},
        {"mode", 0}, {"channel", 0}, {"mouseVel", 50}, {"wheelVel", 0}, {"jiggler", 0}, {"led", 0},
        {"ledR", 0}, {"ledG", 0}, {"ledB", 0}, {"mouseKeyVel", 0}, {"mouseKeyAcc", 0},
        {"mouseKeyVelMax", 0}, {"ballVel", 0}, {"tiltVel", 0}, {"ballScrVelX", 0},
        {"ballScrVelY", 0}, {"ballScrLock", 0}, {"ballScrLockDuration", 0}, {"invertX", 0},
        {"invertY", 0}, {"swapXY", 0}, {"ballKeyThreshold", 0}, {"ballKeyContinueFwd", 0},
        {"ballKeyContinueBwd", 0}, {"ballKeyContinueLeft", 0}, {"ballKeyContinueRight", 0},
        {"elevationAngle", 0}, {"invertScrX", 0}, {"invertScrY", 0}, {"tapHoldThreshold", 0},
        {"doubleTapThreshold", 20}
    };
}

// "ledA" appears only in this set; "rotation" appears here and in Corvel's set.
ParamMap pirokDefaultParams()
{
    return {
        {"hole", 0}, {"led", 0}, {"ledA", 0}, {"ledB", 0}, {"keyboard", 0}, {"keyboardLength", 0},
        {"version", 0}, {"mode", 0}, {"channel", 0}, {"mouseVel", 50}, {"rotation", 0},
        {"wheelVel", 0}, {"senseFwd", 4}, {"senseBwd", 4}, {"senseLeft", 4}, {"senseRight", 4},
        {"stickMode", 0}, {"senseFwd2", 0}
    };
}

// 14 entries; the four senses start at 4 and mouseVel at 50.
ParamMap corvelDefaultParams()
{
    return {
        {"hole", 0}, {"keyboard", 0}, {"keyboardLength", 0}, {"version", 0}, {"mode", 0},
        {"channel", 0}, {"mouseVel", 50}, {"rotation", 0}, {"wheelVel", 0}, {"senseFwd", 4},
        {"senseBwd", 4}, {"senseLeft", 4}, {"senseRight", 4}, {"stickMode", 0}
    };
}

// Five entries, all zero.
ParamMap sundraDefaultParams()
{
    return {
        {"keyboard", 0}, {"keyboardLength", 0}, {"version", 0}, {"channel", 0}, {"wheelVel", 0}
    };
}

// 23 names, and each name's index is its offset: "senseFwd" is 5 and "senseLeft" is 6. So the
// senses here run Fwd, Left, Bwd, Right, although the default maps list them Fwd, Bwd, Left,
// Right.
QStringList stickParamOrder()
{
    return {
        "mode", "led", "ledR", "ledG", "ledB", "senseFwd", "senseLeft", "senseBwd", "senseRight",
        "stickMode", "wheelVel", "mouseVel", "senseFwd2", "senseLeft2", "senseBwd2", "senseRight2",
        "tiltVel", "jiggler", "mouseKeyVel", "mouseKeyAcc", "mouseKeyVelMax", "mouseSenseX",
        "mouseSenseY"
    };
}

// 31 names; "ballVel" is at offset 5 and "cursorScaleY" at 30.
QStringList trackballParamOrder()
{
    return {
        "mode", "led", "ledR", "ledG", "ledB", "ballVel", "elevationAngle", "ballScrVelX",
        "ballScrVelY", "ballScrLock", "wheelVel", "mouseVel", "invertX", "invertY", "swapXY",
        "ballScrLockDuration", "tiltVel", "jiggler", "mouseKeyVel", "mouseKeyAcc",
        "mouseKeyVelMax", "ballKeyThreshold", "ballKeyContinueFwd", "ballKeyContinueBwd",
        "ballKeyContinueLeft", "ballKeyContinueRight", "invertScrX", "invertScrY", "ballAngle",
        "cursorScaleX", "cursorScaleY"
    };
}

} // namespace profiledata
