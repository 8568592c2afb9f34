/*
 * Checks a macro program and turns it into address and value cells for one macro block of a
 * device, and converts programs to and from macro file text. encode runs firstFailedCheck, then
 * checks the macro number, then asks stepValues for every step against the mode's palette, and
 * lays out cells only after all of these pass. splitStep, allKinds and the kind tests serve the
 * checks, the encoding and parseFile alike, while isShortForm picks the address width, the mode
 * list and what a key step's third cell holds.
 */
#include "macro_program.h"

#include <QRegularExpression>

#include "common/assignment.h"
#include "common/const/option_lists.h"
#include "device/device_profile.h"

namespace macro {

namespace {

const QString kFill = QStringLiteral("000");
const QString kShortWait = QStringLiteral("001");
const QString kLongWait = QStringLiteral("255");
const QString kShortestMsec = QStringLiteral("50");

constexpr int kMaxSteps = 15;
constexpr int kMaxIteration = 255;
constexpr int kMaxWait = 255;
constexpr int kWaitUnit = 255; // a wait of 255 or more is sent in units of 255

// Code of the palette's first kind in each mode.
int codeBase(int mode)
{
    // A step's code is this base plus the step kind's position in the mode's palette: in mode 3
    // the second kind gets 10, and modes 0, 1 and any other value start at 1.
    switch (mode) {
    case 2: return 7;
    case 3: return 9;
    case 4: return 11;
    default: return 1;
    }
}

// The catalogue keys of the first and second kinds of the pair modes.
struct PairTexts {
    const char *first;
    const char *second;
};
PairTexts pairTexts(int mode)
{
    switch (mode) {
    case 2: return {"macro.errCommandDualTrigger1", "macro.errCommandDualTrigger2"};
    case 3: return {"macro.errCommandTapHold1", "macro.errCommandTapHold2"};
    default: return {"macro.errCommandDoubleTap1", "macro.errCommandDoubleTap2"};
    }
}

// Pads with zeros to the width but never cuts: cell 45 at width 4 is "0045", cell 1000 at width 3
// stays "1000".
QString cellAddress(int cell, int width) { return QString::number(cell).rightJustified(width, QLatin1Char('0')); }

// The eleven checks of a program, in order.
std::optional<Refusal> firstFailedCheck(const DeviceProfile &profile, const Program &p)
{
    // The checks run in this order and the first failure wins: an empty program gets
    // macro.errCommand even in a pair mode, and a pair program of 16 steps gets the fifteen-step
    // message.
    const bool pairMode = p.mode >= 2 && p.mode <= 4;
    if (p.steps.isEmpty())
        return Refusal{"macro.errCommand", 5};
    if (p.steps.size() > kMaxSteps)
        return Refusal{"macro.errCommandLess15", 5};
    // Pair modes need iteration count 1 and exactly two steps whose kinds match the mode's list by
    // position: the first kind of the list, then the second.
    if (pairMode) {
        if (p.iterationCount != 1)
            return Refusal{"macro.errIterationMust1", 5};
        if (p.steps.size() != 2)
            return Refusal{"macro.errCommandLess2", 5};
        const QStringList &kinds = p.mode == 2 ? dualTriggerItem() : p.mode == 3 ? tapHoldItem() : doubleTapItem();
        const PairTexts texts = pairTexts(p.mode);
        if (splitStep(p.steps[0]).kind != kinds[0])
            return Refusal{texts.first, 5};
        if (splitStep(p.steps[1]).kind != kinds[1])
            return Refusal{texts.second, 5};
    }
    if (p.mode == 0 || p.mode == 1) {
        for (const QString &step : p.steps)
            if (isTriggerKind(splitStep(step).kind))
                return Refusal{"macro.errCommandUnmatched2", 10};
    }
    if (p.iterationCount > kMaxIteration)
        return Refusal{"macro.errIterationLess255", 5};
    if (p.iterationCount < 0)
        return Refusal{"macro.errIterationMore0", 5};
    // The wait bounds apply only to short-form models, the only ones whose encoding writes the
    // wait.
    if (isShortForm(profile)) {
        if (p.waitTime > kMaxWait)
            return Refusal{"macro.errWaitless255", 5};
        if (p.waitTime < 0)
            return Refusal{"macro.errWaitMore0", 5};
    }
    return std::nullopt;
}

// The cells of one step from its first cell on; nothing when the step cannot
// be written (a kind the mode does not offer, a label without a code, a wait
// or macro number out of range).
std::optional<QList<QString>> stepValues(const DeviceProfile &profile, const Program &p, const QStringList &kinds,
                                         const QStringList &keyList, const QString &step)
{
    const StepParts parts = splitStep(step);
    const qsizetype position = kinds.indexOf(parts.kind);
    // A step with no separator, or whose kind is not in this mode's palette (empty for a mode the
    // model lacks), cannot be written.
    if (!parts.hasSeparator || position < 0)
        return std::nullopt;
    const QString code = QString::number(codeBase(p.mode) + int(position));
    const QString &arg = parts.argument;

    // Trigger kinds fill nine cells: code, key value, function-key flag, fill, the two modifiers,
    // then three fills; a label that assignment::encode rejects makes the step unwritable.
    if (isTriggerKind(parts.kind)) {
        const auto e = assignment::encode(arg, keyList, profile.keyCodes);
        if (!e.ok())
            return std::nullopt;
        return QList<QString>{code,
                              QString::number(e.codes.keyValue()),
                              QString::number(e.codes.functionKeyFlag()),
                              kFill,
                              QString::number(e.codes.modifier1),
                              QString::number(e.codes.modifier2),
                              kFill,
                              kFill,
                              kFill};
    }
    if (isKeyKind(parts.kind)) {
        const auto c = assignment::labelToCode(arg, keyList, profile.keyCodes);
        if (!c)
            return std::nullopt;
        const assignment::Codes codes{*c};
        QString third;
        // On short-form models only "Write Key" carries the program's release wait in its third
        // cell and the other key kinds write "000"; other models write the function-key flag
        // there.
        if (isShortForm(profile))
            third = parts.kind == QLatin1String("Write Key") ? QString::number(p.waitTime) : kFill;
        else
            third = QString::number(codes.functionKeyFlag());
        return QList<QString>{code, QString::number(codes.keyValue()), third};
    }
    if (isWaitKind(parts.kind)) {
        const auto v = parseDigits(arg);
        // The argument must be digits, above zero and at most 65279; from 255 up it is sent in
        // units of 255 with "255" as marker, by integer division, so 600 becomes "2" then "255".
        if (!v || *v <= 0 || *v / kWaitUnit > kMaxWait)
            return std::nullopt;
        if (*v >= kWaitUnit)
            return QList<QString>{code, QString::number(*v / kWaitUnit), kLongWait};
        // Below 255 the value goes as written with "001" as marker, except that a "Wait msec"
        // under 50 is raised to 50: "Wait msec => 20" sends "50", "001".
        const bool shortest = parts.kind == QLatin1String("Wait msec") && *v < 50;
        return QList<QString>{code, shortest ? kShortestMsec : QString::number(*v), kShortWait};
    }
    if (parts.kind == macroKind) {
        // "Macro.3" is accepted when the profile has at least three macro addresses and is written
        // zero-based as "2".
        if (!arg.startsWith(macroPrefix))
            return std::nullopt;
        const auto m = parseDigits(arg.mid(macroPrefix.size()));
        if (!m || *m < 1 || *m > profile.macroAddresses.size())
            return std::nullopt;
        return QList<QString>{code, QString::number(*m - 1), kFill};
    }
    return std::nullopt;
}

} // namespace

StepParts splitStep(const QString &step)
{
    // Splits at the first separator only, so the argument may contain further separators; "Wait
    // msec => 100" gives kind "Wait msec" and argument "100", and a step without one is all kind.
    const qsizetype at = step.indexOf(stepSeparator);
    if (at < 0)
        return {step, QString(), false};
    return {step.left(at), step.mid(at + stepSeparator.size()), true};
}

QString joinStep(const QString &kind, const QString &argument) { return kind + stepSeparator + argument; }

const QStringList &allKinds()
{
    static const QStringList kinds{"Press Key",   "Release Key", "Write Key",       "Wait msec",
                                   "Wait sec",    "Macro",       "Press Write",     "Release Write",
                                   "Hold Write",  "Tap Write",   "SingleTap Write", "DoubleTap Write"};
    return kinds;
}

bool isKeyKind(const QString &kind)
{
    return kind == QLatin1String("Press Key") || kind == QLatin1String("Release Key") ||
           kind == QLatin1String("Write Key");
}

bool isWaitKind(const QString &kind) { return kind == QLatin1String("Wait msec") || kind == QLatin1String("Wait sec"); }

bool isTriggerKind(const QString &kind) { return allKinds().indexOf(kind) >= 6; }

std::optional<int> parseDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<int> parseDecimal(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

bool isShortForm(const DeviceProfile &profile) { return profile.updateMethod == QLatin1String("avrdude"); }

const QStringList &modeNames(const DeviceProfile &profile)
{
    return isShortForm(profile) ? iterationMode() : iterationModeWork();
}

QStringList palette(const DeviceProfile &profile, int mode)
{
    // A mode outside the model's mode list gets no kinds, so every step of it fails to encode.
    if (mode < 0 || mode >= modeNames(profile).size())
        return {};
    switch (mode) {
    case 2: return dualTriggerItem();
    case 3: return tapHoldItem();
    case 4: return doubleTapItem();
    default: return profile.macroCommands;
    }
}

Encoding encode(const DeviceProfile &profile, const Program &program, const QStringList &keyList,
                const QString &number)
{
    Encoding out;
    if ((out.refusal = firstFailedCheck(profile, program)))
        return out;

    // Every step is checked before the first cell goes out, so a block is
    // never left half written.
    const Refusal cannotWrite{"main2.writeError", 5};
    const auto n = parseDigits(number);
    if (!n || *n < 1 || *n > profile.macroAddresses.size()) {
        out.refusal = cannotWrite;
        return out;
    }
    const QStringList kinds = palette(profile, program.mode);
    QList<QList<QString>> steps;
    for (const QString &step : program.steps) {
        auto values = stepValues(profile, program, kinds, keyList, step);
        if (!values) {
            out.refusal = cannotWrite;
            return out;
        }
        steps.append(*values);
    }

    // Layout on a short-form model with base address 100: mode at "100", iteration count at "101",
    // no cell at "102", a three-cell key step at "103" to "105", and the terminator "000" at
    // "106".
    const int width = isShortForm(profile) ? 3 : 4;
    const int base = profile.macroAddresses[*n - 1];
    out.cells.append({cellAddress(base, width), QString::number(program.mode)});
    out.cells.append({cellAddress(base + 1, width), QString::number(program.iterationCount)});
    int cell = base + 3;
    for (const QList<QString> &values : steps)
        for (const QString &value : values)
            out.cells.append({cellAddress(cell++, width), value});
    out.cells.append({cellAddress(cell, width), kFill});
    return out;
}

QString fileText(const QString &deviceName, const Program &program)
{
    QStringList lines{deviceName, QString::number(program.iterationCount), QString::number(program.mode),
                      QStringLiteral("0")};
    lines += program.steps;
    return lines.join(QLatin1Char('\n'));
}

std::optional<LoadedFile> parseFile(const QString &text, const QString &deviceName, const DeviceProfile &profile)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // Only one empty last line is dropped: a text ending in two line breaks keeps an empty step,
    // which has no separator, so the file is rejected.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // Five lines are the four header lines and at least one step; the first line is lowercased and
    // must equal deviceName as passed.
    if (lines.size() < 5 || lines[0].toLower() != deviceName)
        return std::nullopt;
    const auto iteration = parseDecimal(lines[1]);
    const auto mode = parseDecimal(lines[2]);
    if (!iteration || !mode || *mode < 0 || *mode >= modeNames(profile).size())
        return std::nullopt;
    LoadedFile f{*iteration, lines[1], *mode, lines.mid(4)};
    for (const QString &step : f.steps) {
        const StepParts parts = splitStep(step);
        // Steps are checked against all twelve kinds, not the mode's palette, so a kind the mode
        // does not offer loads and is refused only when written.
        if (!parts.hasSeparator || !allKinds().contains(parts.kind))
            return std::nullopt;
    }
    return f;
}

} // namespace macro
