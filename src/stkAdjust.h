/*
 * StickAdjust holds its StickAdjustState through a shared pointer and gives callers each button
 * and line through accessors. Every widget pointer starts null and is filled by build; range_ and
 * rangeStatus_ stay null when the state has no range section. Section groups the heading and hint
 * that build makes for each calibration part.
 */
#pragma once
// The stick calibration page: neutral, range and angle calibration and the
// reset to the device's defaults.
#include <memory>

#include "common/ordered_map.h"
#include "common/widget/base_frame.h"
#include "common/widget/status_line.h"

class QPushButton;
class StickAdjustState;
class TN;

class StickAdjust : public BaseFrame {
    Q_OBJECT
public:
    StickAdjust(QString address, QString deviceName, SharedParamMap params, QWidget *parent = nullptr);
    ~StickAdjust() override;

    const std::shared_ptr<StickAdjustState> &state() const { return state_; }

    QPushButton *calibrationButton() const { return calibration_; }
    QPushButton *rangeButton() const { return range_; }     // nullptr without the range section
    QPushButton *setAngleButton() const { return setAngle_; }
    QPushButton *setDefaultButton() const { return setDefault_; }
    QPushButton *backButtonHome() const { return backHome_; }
    TN *rangeStatus() const { return rangeStatus_; }
    StatusLine *statusLine() const { return status_; }

private:
    void build();
    void refresh();

    struct Section {
        TN *heading;
        TN *hint;
    };

    // Created in the constructor before build, which reads it.
    std::shared_ptr<StickAdjustState> state_;
    Section neutral_{}, rangeSection_{}, angle_{};
    QPushButton *calibration_ = nullptr;
    QPushButton *range_ = nullptr;
    QPushButton *setAngle_ = nullptr;
    QPushButton *setDefault_ = nullptr;
    QPushButton *backHome_ = nullptr;
    TN *rangeStatus_ = nullptr;
    StatusLine *status_ = nullptr;
};
