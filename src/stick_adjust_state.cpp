/*
 * Two parts: pure stick maths in namespace stick, and a state class that runs the serial
 * exchanges. The neutral and angle adjustments follow the same order: setLoading(true), measure by
 * polling "xSTK;" and "ySTK;", compute, write each cell as cell + value + ";", send "complete;"
 * without waiting, setLoading(false), then show a message for 5000 ms. The cell codes and the
 * value width come from the device profile's stick format. The range state has three values:
 * unknown, not calibrated, or calibrated.
 */
#include "stick_adjust_state.h"

#include <QStringList>
#include <cmath>
#include <limits>

#include "common/async.h"
#include "common/func.h"
#include "device/device_profile.h"
#include "device/device_registry.h"
#include "i18n/locale_settings.h"

namespace {
// A measurement needs at least 7 kept readings out of 10 passes on each axis.
constexpr int kNoAnswer = 65535;
constexpr int kCentre = 512;
constexpr int kPasses = 10;
constexpr int kNeeded = 7;
constexpr int kMessageMs = 5000;

// An absent format is not "short", so a device without a profile gets the four-digit cells.
bool isShort(const std::optional<QString> &format) { return format == QStringLiteral("short"); }
} // namespace

namespace stick {

bool keepReading(int reading, int pass, int lastKept, int limit)
{
    // Example with limit 15 and last kept 500: 510 is kept and 520 is not. Any first-pass reading
    // is kept unless it is 65535.
    return reading != kNoAnswer && (pass == 0 || std::abs(reading - lastKept) < limit);
}

// Example: mean 512 gives 120, mean 300 gives 226, and mean 800 gives -24, which offsetInRange
// rejects.
int neutralOffset(double mean) { return int(std::ceil((kCentre - mean + 240) / 2)); }

bool offsetInRange(int offset) { return offset >= 0 && offset <= 240; }

int forwardAngle(int dx, int dy, int sign)
{
    const double across = double(sign) * dx;
    // A zero across value gives infinity, so atan gives 90 degrees and the angle is 90 whatever dy
    // is.
    const double quotient = across == 0 ? std::numeric_limits<double>::infinity() : dy / across;
    const int a = int(std::ceil(std::atan(quotient) * 180 / M_PI));
    // Example with sign 1: dx 100 and dy 100 give a = 45, so the result is 135; dx -100 and dy 100
    // give a = -45, so the result is 45. A positive a maps to 90..179 and any other a to 0..89.
    return a > 0 ? 180 - a : -a;
}

std::optional<RangeValues> parseCalibValues(const QString &answer)
{
    // Example: " 200, 50,160,100" gives {200, 50, 160, 100}. Extra fields are ignored; fewer than
    // four fields, or any of the first four not an integer, gives nothing.
    const QStringList fields = answer.trimmed().split(QLatin1Char(','));
    if (fields.size() < 4)
        return std::nullopt;
    RangeValues values{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[size_t(i)] = fields[i].trimmed().toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
    }
    return values;
}

bool isCalibratedValues(const RangeValues &values)
{
    for (int v : values)
        if (v == 255)
            return false;
    return true;
}

bool rangeWideEnough(const RangeValues &v)
{
    // Each value is multiplied by 4 before it is compared with the centre. Example: {200, 50, 160,
    // 100} gives margins of 288, 312, 128 and 112, all at least 100.
    return 4 * v[0] - kCentre >= 100 && kCentre - 4 * v[1] >= 100 && 4 * v[2] - kCentre >= 100
        && kCentre - 4 * v[3] >= 100;
}

QString formatValue(int value, bool fourDigits)
{
    // Example: 7 gives "0007" or "007". A longer value keeps only its last digits, so 1234 in
    // three digits becomes "234".
    return fourDigits ? (QStringLiteral("000") + QString::number(value)).right(4)
                  : (QStringLiteral("00") + QString::number(value)).right(3);
}

} // namespace stick

std::shared_ptr<StickAdjustState> StickAdjustState::create(QString address, QString deviceName, SharedParamMap params)
{
    return make<StickAdjustState>(std::move(address), std::move(deviceName), std::move(params));
}

StickAdjustState::StickAdjustState(QString address, QString deviceName, SharedParamMap params)
    : address_(std::move(address)), deviceName_(std::move(deviceName)),
      params_(params ? std::move(params) : std::make_shared<ParamMap>())
{
    if (const DeviceProfile *p = DeviceRegistry::get(deviceName_))
        stkFormat_ = p->stkFormat;
    // Only an explicit "long" format sets isLong_. Without a profile the cells are the long ones,
    // but the range status is never read.
    isLong_ = stkFormat_ == QStringLiteral("long");
}

void StickAdjustState::initState()
{
    if (isLong_)
        tavrik::startDetached(readRangeCalibration(), QStringLiteral("readRangeCalibration"));
}

QString StickAdjustState::xCmd() const { return isShort(stkFormat_) ? QStringLiteral("902") : QStringLiteral("0001"); }
QString StickAdjustState::yCmd() const { return isShort(stkFormat_) ? QStringLiteral("903") : QStringLiteral("0002"); }
QString StickAdjustState::angleCmd() const
{
    return isShort(stkFormat_) ? QStringLiteral("904") : QStringLiteral("0003");
}
QString StickAdjustState::defaultVal() const
{
    return isShort(stkFormat_) ? QStringLiteral("255") : QStringLiteral("0255");
}

int StickAdjustState::sign() const { return params_->valueOr(QStringLiteral("hole"), 0) == 1 ? -1 : 1; }

void StickAdjustState::setLoading(bool loading)
{
    isLoading_ = loading;
    rebuild();
}

QCoro::Task<StickAdjustState::Readings> StickAdjustState::measure(int limit, std::optional<int> yMin)
{
    auto keep = self(this);
    Readings r;
    int lastX = 0, lastY = 0;
    // Each pass reads x and then y, with 10 ms after each read. A rejected reading leaves lastX or
    // lastY unchanged, so the next reading is compared with the last kept one.
    for (int pass = 0; pass < kPasses; ++pass) {
        const int x = co_await paramUpdate(PortHandle(address_), QStringLiteral("xSTK;"));
        co_await tavrik::delay(10);
        if (stick::keepReading(x, pass, lastX, limit)) {
            ++r.xCount;
            r.xTotal += x;
            lastX = x;
        }
        const int y = co_await paramUpdate(PortHandle(address_), QStringLiteral("ySTK;"));
        co_await tavrik::delay(10);
        // yMin is checked before the jump test; in angleAdjust only y readings above 700 count.
        if ((!yMin || y > *yMin) && stick::keepReading(y, pass, lastY, limit)) {
            ++r.yCount;
            r.yTotal += y;
            lastY = y;
        }
    }
    co_return r;
}

QCoro::Task<bool> StickAdjustState::writeCell(QString cell, QString value)
{
    co_return co_await SerialWrite(address_, cell + value + QStringLiteral(";"));
}

QCoro::Task<> StickAdjustState::neutralAdjust()
{
    auto keep = self(this);
    setLoading(true);
    const Readings r = co_await measure(15, std::nullopt);
    const Translations &t = currentStrings();
    // If either axis has fewer than 7 kept readings, nothing is written.
    if (r.xCount < kNeeded || r.yCount < kNeeded) {
        textUpdate(t.stk().errCali(), kMessageMs);
        setLoading(false);
        co_return;
    }
    // The totals are doubles, so the mean keeps its fraction for the ceil in neutralOffset.
    const int x = stick::neutralOffset(r.xTotal / r.xCount);
    const int y = stick::neutralOffset(r.yTotal / r.yCount);
    if (!stick::offsetInRange(x) || !stick::offsetInRange(y)) {
        textUpdate(t.stk().errNotNeutral(), kMessageMs);
        setLoading(false);
        co_return;
    }
    // x is written before y, each awaited, and both results are kept, so either failure shows the
    // write error.
    const bool xWritten = co_await writeCell(xCmd(), formatValue(x));
    const bool yWritten = co_await writeCell(yCmd(), formatValue(y));
    // "complete;" is started without waiting, so the loading end and the message do not wait for
    // it.
    tavrik::startDetached(SerialWrite(address_, QStringLiteral("complete;")), QStringLiteral("complete;"));
    setLoading(false);
    // The strings are fetched again after the awaits, so the message uses the language current at
    // that moment.
    const Translations &now = currentStrings();
    textUpdate(xWritten && yWritten ? now.stk().neutralApplied() : now.main2().writeError(), kMessageMs);
}

QCoro::Task<> StickAdjustState::angleAdjust()
{
    auto keep = self(this);
    setLoading(true);
    const Readings r = co_await measure(50, 700);
    if (r.xCount < kNeeded || r.yCount < kNeeded) {
        textUpdate(currentStrings().stk().errAngle(), kMessageMs);
        setLoading(false);
        co_return;
    }
    // Example: means 612 and 900 give dx 100 and dy 388. With sign 1, atan(3.88) is about 75.5,
    // ceil gives 76, and the angle is 104.
    const int dx = int(std::ceil(r.xTotal / r.xCount)) - kCentre;
    const int dy = int(std::ceil(r.yTotal / r.yCount)) - kCentre;
    const int angle = stick::forwardAngle(dx, dy, sign());
    const bool written = co_await writeCell(angleCmd(), formatValue(angle));
    tavrik::startDetached(SerialWrite(address_, QStringLiteral("complete;")), QStringLiteral("complete;"));
    setLoading(false);
    const Translations &t = currentStrings();
    textUpdate(written ? t.stk().angleAdjusted() : t.main2().writeError(), kMessageMs);
}

QCoro::Task<QString> StickAdjustState::sendCalibCommand(QString command)
{
    co_return co_await paramUpdateStr(PortHandle(address_), command);
}

QCoro::Task<> StickAdjustState::startRangeCalibration()
{
    auto keep = self(this);
    setLoading(true);
    const QString started = co_await sendCalibCommand(QStringLiteral("calibStart;"));
    // The answer must contain "calibStart"; otherwise the error shows and no countdown runs.
    if (!started.contains(QStringLiteral("calibStart"))) {
        textUpdate(currentStrings().stk().errRange(), kMessageMs);
        setLoading(false);
        co_return;
    }
    setLoading(false);
    // Counts 5 down to 1, one second each, with a rebuild each time. If the page stops being
    // shown, the coroutine ends without sending "calibStop;".
    for (int n = 5; n >= 1; --n) {
        if (!shown())
            co_return;
        rangeCountdown_ = n;
        rebuild();
        co_await tavrik::delay(1000);
    }
    if (!shown())
        co_return;
    rangeCountdown_ = 0;
    setLoading(true);
    const std::optional<stick::RangeValues> values =
        stick::parseCalibValues(co_await sendCalibCommand(QStringLiteral("calibStop;")));
    if (!values) {
        textUpdate(currentStrings().stk().errRange(), kMessageMs);
        setLoading(false);
        co_return;
    }
    // Success needs no end at 255 and each end at least 100 from the centre after scaling; only
    // then is rangeCalibrated_ set to true.
    if (stick::isCalibratedValues(*values) && stick::rangeWideEnough(*values)) {
        rangeCalibrated_ = true;
        setLoading(false);
        textUpdate(currentStrings().stk().rangeApplied(), kMessageMs);
        co_return;
    }
    // On a narrow or uncalibrated range the message shows for 6000 ms, and the status is read
    // again from the device.
    textUpdate(currentStrings().stk().errRangeInsufficient(), 6000);
    tavrik::startDetached(readRangeCalibration(), QStringLiteral("readRangeCalibration"));
    setLoading(false);
}

QCoro::Task<> StickAdjustState::readRangeCalibration()
{
    auto keep = self(this);
    const std::optional<stick::RangeValues> values =
        stick::parseCalibValues(co_await sendCalibCommand(QStringLiteral("calibRead;")));
    if (!shown())
        co_return;
    // Unknown when the answer cannot be parsed, false when any end is 255, true otherwise. Nothing
    // is set once the page is no longer shown.
    rangeCalibrated_ = values ? std::optional<bool>(stick::isCalibratedValues(*values)) : std::nullopt;
    rebuild();
}

QCoro::Task<> StickAdjustState::defaultSet()
{
    auto keep = self(this);
    bool written = co_await writeCell(xCmd(), defaultVal());
    // The write is awaited before the &&, so every cell is written even after a failure; written
    // stays true only when all three writes succeed.
    written = co_await writeCell(yCmd(), defaultVal()) && written;
    written = co_await writeCell(angleCmd(), defaultVal()) && written;
    tavrik::startDetached(SerialWrite(address_, QStringLiteral("complete;")), QStringLiteral("complete;"));
    // Only the long format clears the range. rangeCalibrated_ becomes false only when the answer
    // contains "calibClear" and the page is still shown.
    if (isLong_) {
        const QString cleared = co_await sendCalibCommand(QStringLiteral("calibClear;"));
        if (cleared.contains(QStringLiteral("calibClear")) && shown())
            rangeCalibrated_ = false;
    }
    const Translations &t = currentStrings();
    textUpdate(written ? t.stk().defaultApplied() : t.main2().writeError(), kMessageMs);
}
