#pragma once
// The stick calibration page's state: the neutral, angle and range
// calibrations and the reset to defaults, and the maths behind them.
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/ordered_map.h"
#include "common/page_state.h"

namespace stick {

using RangeValues = std::array<int, 4>;

// A reading is kept when it came (not 65535) and either it is the first
// pass's or it lies less than limit from the last kept one.
bool keepReading(int reading, int pass, int lastKept, int limit);
// The centre offset from a mean reading: ceil((512 - mean + 240) / 2).
int neutralOffset(double mean);
bool offsetInRange(int offset);
// The forward angle, 0..179, from the pushed stick's mean deviations and the
// mounting sign.
int forwardAngle(int dx, int dy, int sign);
// The range answer's first four fields, or nothing.
std::optional<RangeValues> parseCalibValues(const QString &answer);
// False when any end is 255 (not calibrated).
bool isCalibratedValues(const RangeValues &values);
// Each maximum at least 153, each minimum at most 103 (100 from the centre).
bool rangeWideEnough(const RangeValues &values);
// The value padded to the format's width: 4 digits, or 3 for "short".
QString formatValue(int value, bool fourDigits);

} // namespace stick

class StickAdjustState : public PageState {
    Q_OBJECT
public:
    static std::shared_ptr<StickAdjustState> create(QString address, QString deviceName, SharedParamMap params);

    // The long format reads the range status, not awaited.
    void initState();

    QCoro::Task<> neutralAdjust();
    QCoro::Task<> angleAdjust();
    QCoro::Task<> startRangeCalibration();
    QCoro::Task<> defaultSet();
    QCoro::Task<> readRangeCalibration();
    QCoro::Task<QString> sendCalibCommand(QString command);
    // Without a profile the cells are those of the long format, and so is the width.
    QString formatValue(int value) const { return stick::formatValue(value, stkFormat_ != QStringLiteral("short")); }

    const QString &address() const { return address_; }
    const QString &deviceName() const { return deviceName_; }
    bool isLong() const { return isLong_; }
    const std::optional<QString> &stkFormat() const { return stkFormat_; }
    QString xCmd() const;
    QString yCmd() const;
    QString angleCmd() const;
    QString defaultVal() const;
    // -1 when the map holds "hole" 1, else +1.
    int sign() const;

    bool isLoading() const { return isLoading_; }
    std::optional<bool> rangeCalibrated() const { return rangeCalibrated_; }
    int rangeCountdown() const { return rangeCountdown_; }

private:
    friend class PageState;
    StickAdjustState(QString address, QString deviceName, SharedParamMap params);

    struct Readings {
        int xCount = 0, yCount = 0;
        double xTotal = 0, yTotal = 0;
    };
    // Ten passes of "xSTK;" and "ySTK;"; yMin: a y reading must lie above it.
    QCoro::Task<Readings> measure(int limit, std::optional<int> yMin);
    QCoro::Task<bool> writeCell(QString cell, QString value);
    void setLoading(bool loading);

    QString address_;
    QString deviceName_;
    SharedParamMap params_;
    std::optional<QString> stkFormat_;
    bool isLong_ = false;

    bool isLoading_ = false;
    std::optional<bool> rangeCalibrated_;
    int rangeCountdown_ = 0;
};
