#pragma once
// The macro program (mode, iteration count, steps) and its encoding into the
// cells of one macro block of a device. Pure: no device, no file, no widget.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct DeviceProfile;

namespace macro {

// A step is its kind, this separator and its argument: "Wait msec => 100".
inline const QString stepSeparator = QStringLiteral(" => ");

struct StepParts {
    QString kind;     // the text before the first separator
    QString argument; // the text after it
    bool hasSeparator = false;
};
StepParts splitStep(const QString &step);
QString joinStep(const QString &kind, const QString &argument);

// The twelve kinds in code order: "Press Key" (1) to "DoubleTap Write" (12).
const QStringList &allKinds();
bool isKeyKind(const QString &kind);     // "Press Key", "Release Key", "Write Key"
bool isWaitKind(const QString &kind);    // "Wait msec", "Wait sec"
bool isTriggerKind(const QString &kind); // the six kinds ending in " Write"
inline const QString macroKind = QStringLiteral("Macro");
inline const QString macroPrefix = QStringLiteral("Macro.");

// Digits only, as a step's number is written ("007" is 7); nothing otherwise.
std::optional<int> parseDigits(const QString &text);
// Decimal with an optional minus sign, as the fields and files take it.
std::optional<int> parseDecimal(const QString &text);

// The "avrdude" models: three-digit cells, two modes, the release wait.
bool isShortForm(const DeviceProfile &profile);
// The modes the model offers; the position is the mode value.
const QStringList &modeNames(const DeviceProfile &profile);
// The kinds offered in a mode; empty for a mode the model does not have.
QStringList palette(const DeviceProfile &profile, int mode);

struct Program {
    int mode = 1;
    int iterationCount = 1;
    QStringList steps;
    int waitTime = 50; // release wait of "Write Key" steps, short-form models only
};

// A program that is not written: the catalogue key of the message and how
// long it shows.
struct Refusal {
    QString key;
    int seconds = 5;
    bool operator==(const Refusal &) const = default;
};

struct Cell {
    QString address; // padded to the model's address width
    QString value;   // decimal, or one of the fixed texts "000", "001", "255", "50"
    QString command() const { return address + value + QLatin1Char(';'); }
    bool operator==(const Cell &) const = default;
};

struct Encoding {
    std::optional<Refusal> refusal;
    // In sending order: the mode and iteration cells (written with retries),
    // the step cells, and the terminator last.
    QList<Cell> cells;
    bool ok() const { return !refusal; }
};

// The cells of macro `number` ("1" to the model's macro count) for the
// program, with the step labels looked up in keyList (parallel to the
// profile's key codes); or the first check the program fails.
Encoding encode(const DeviceProfile &profile, const Program &program, const QStringList &keyList,
                const QString &number);

// ---- macro files

// The file text: device id, iteration count, mode, "0", then one step a line,
// joined by "\n" without a line end after the last.
QString fileText(const QString &deviceName, const Program &program);

// The largest macro file read (a real one is a few kilobytes); a longer one is
// no macro file.
inline constexpr qint64 kFileCap = 1024 * 1024;

struct LoadedFile {
    int iterationCount = 0;
    QString iterationText; // line 2 as written
    int mode = 0;
    QStringList steps;
};

// The file read back, or nothing when it is not a whole macro file of this
// device and model: at least five lines, the first the device id in any case,
// lines 2 and 3 decimal, the mode one of the model's, every line from the fifth
// a step of one of the twelve kinds. A final line break adds no step.
std::optional<LoadedFile> parseFile(const QString &text, const QString &deviceName, const DeviceProfile &profile);

} // namespace macro
