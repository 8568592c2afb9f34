/*
 * Holds five constant lists, three of key ids and two of parameter names, where each name's index
 * is its line's position in a preset file. Nothing here computes them, so a test checks against
 * the lists exactly as typed.
 */
#pragma once
// The labelled preset files' line orders of the Gallix, Rovane and Fenrik, as
// the format describes them, typed here on their own for the tests.
#include <QStringList>

namespace testenv {

// Fifty-five key ids, not in numeric order: "Z2" sits between "11" and "12", and "Left" between
// "Fwd" and "Bwd". Moving one id shifts every later line.
inline const QStringList gallixFileKeys = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",   "9",     "10",  "11",    "Z2",  "12",    "13",
    "14", "15", "16", "Z3", "17", "18", "19", "20",  "21",    "22",  "XX",    "P3",  "AA",    "BB",
    "YY", "Z4", "Y1", "Y2", "Y3", "Y4", "P1", "Z1",  "A",     "B",   "Y",     "X",   "P2",    "V1",
    "Up1", "Down1", "Up2", "Down2", "Up3", "Down3", "Fwd", "Left", "Bwd", "Right", "V2", "V3", "Fwd2"};
// Thirty-five ids, with "P1" and "P2" placed among the numbers.
inline const QStringList rovaneFileKeys = {
    "1",  "2",  "3",  "4",  "P1", "5",   "6",     "7",   "8",     "P2",  "9",   "10",
    "11", "12", "Z1", "13", "14", "15",  "16",    "Z2",  "X",     "Y",   "B",   "A",
    "P3", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3", "Fwd", "Bwd", "Left", "Right"};
// Twenty ids, opening with "P2" and with "4" before "3", kept as typed.
inline const QStringList fenrikFileKeys = {"P2", "1",  "2",   "P3",    "4",   "3",     "A",   "X",   "P1",   "B",
                                           "Y",  "V1", "Up1", "Down1", "Up2", "Down2", "Fwd", "Bwd", "Left", "Right"};
inline const QStringList gallixFileParams = {
    "mode",      "led",         "ledR",        "ledG",           "ledB",
    "senseFwd",  "senseBwd",    "senseLeft",   "senseRight",     "stickMode",
    "tiltVel",   "mouseVel",    "wheelVel",    "senseFwd2",      "mouseKeyVel",
    "mouseKeyAcc", "mouseKeyVelMax", "mouseSenseX", "mouseSenseY"};
// Twenty-eight parameter names, nine more than the Gallix list, starting with the same five.
inline const QStringList trackballFileParams = {
    "mode",        "led",          "ledR",       "ledG",          "ledB",          "mouseVel",
    "wheelVel",    "jiggler",      "mouseKeyVel", "mouseKeyAcc",  "mouseKeyVelMax", "ballVel",
    "tiltVel",     "ballScrVelX",  "ballScrVelY", "ballScrLock",  "invertX",       "invertY",
    "swapXY",      "ballScrLockDuration", "ballKeyThreshold", "ballKeyContinueFwd", "ballKeyContinueBwd",
    "ballKeyContinueLeft", "ballKeyContinueRight", "elevationAngle", "invertScrX", "invertScrY"};

} // namespace testenv
