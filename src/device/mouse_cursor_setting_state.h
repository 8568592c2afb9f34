#pragma once
// The mouse and trackball page's state: the pointer parameters of one
// channel, each written to the device as soon as it changes and stored into
// the opener's live map on success.
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

#include "common/ordered_map.h"
#include "common/page_state.h"

struct DeviceProfile;

// One row of the page: what it shows, where, and when.
struct MouseRow {
    enum class Kind { Heading, Slider, Checks, Picture };
    // Which profiles show the row.
    enum class When { Always, Trackball, BoostModels };

    Kind kind = Kind::Heading;
    int column = 4;           // 1 to 4, left to right
    QString label;            // catalogue key of the heading or the slider's label
    QString prefix;           // put before the label ("X ", "Y ")
    QString name;             // the slider's parameter
    QList<std::pair<QString, QString>> checks; // label key and parameter of each box
    int max = 0;              // slider range 0..max; 0: no slider (the label and value text stay)
    std::function<QString(int)> valueText;
    When when = When::Always;
};

class MouseCursorSettingState : public PageState {
    Q_OBJECT
public:
    static std::shared_ptr<MouseCursorSettingState> create(QString address, SharedParamMap params,
                                                           QString deviceName);

    // Takes the current channel from the map.
    void initState();

    const QString &address() const { return address_; }
    const SharedParamMap &params() const { return params_; }
    const QString &deviceName() const { return deviceName_; }
    // Nothing when "channel" was missing.
    std::optional<int> currentChannel() const { return currentChannel_; }
    // Writes go out only for a channel of the device's channel blocks.
    bool channelValid() const;
    // Looked up anew at each call.
    const DeviceProfile *profile() const;

    // The columns shown, in order, and the rows shown for the profile.
    QList<int> columns() const;
    std::vector<MouseRow> rows() const;

    // The one setter rule: writes the parameter's cell on the current
    // channel, stores the value and sends "complete;" on success, shows the
    // write error otherwise.
    QCoro::Task<> change(QString name, int value);
    // A slider's report, truncated to a whole number.
    QCoro::Task<> changeSlider(QString name, double value) { return change(std::move(name), int(value)); }

    // The setters by name.
    QCoro::Task<> changeBallVel(double v) { return changeSlider(QStringLiteral("ballVel"), v); }
    QCoro::Task<> changeBallScrVelX(double v) { return changeSlider(QStringLiteral("ballScrVelX"), v); }
    QCoro::Task<> changeBallScrVelY(double v) { return changeSlider(QStringLiteral("ballScrVelY"), v); }
    QCoro::Task<> changeBallScrLock(int v) { return change(QStringLiteral("ballScrLock"), v); }
    QCoro::Task<> changeWheelVelocity(double v) { return changeSlider(QStringLiteral("wheelVel"), v); }
    QCoro::Task<> changeMouseVelocity(double v) { return changeSlider(QStringLiteral("mouseVel"), v); }
    QCoro::Task<> changeInvertX(int v) { return change(QStringLiteral("invertX"), v); }
    QCoro::Task<> changeInvertY(int v) { return change(QStringLiteral("invertY"), v); }
    QCoro::Task<> changeSwapXY(int v) { return change(QStringLiteral("swapXY"), v); }
    QCoro::Task<> changeScrLockDuration(double v) { return changeSlider(QStringLiteral("ballScrLockDuration"), v); }
    QCoro::Task<> changeTiltVelocity(double v) { return changeSlider(QStringLiteral("tiltVel"), v); }
    QCoro::Task<> jigglerUpdate(int v) { return change(QStringLiteral("jiggler"), v); }
    QCoro::Task<> changeMouseKeyVel(double v) { return changeSlider(QStringLiteral("mouseKeyVel"), v); }
    QCoro::Task<> changeMouseKeyAcc(double v) { return changeSlider(QStringLiteral("mouseKeyAcc"), v); }
    QCoro::Task<> changeMouseKeyVelMax(double v) { return changeSlider(QStringLiteral("mouseKeyVelMax"), v); }
    QCoro::Task<> changeMouseSenseX(double v) { return changeSlider(QStringLiteral("mouseSenseX"), v); }
    QCoro::Task<> changeBallKeyThreshold(double v) { return changeSlider(QStringLiteral("ballKeyThreshold"), v); }
    QCoro::Task<> changeMouseSenseY(double v) { return changeSlider(QStringLiteral("mouseSenseY"), v); }
    QCoro::Task<> changeBallKeyContinue(int direction, int v);
    QCoro::Task<> changeInvertScrX(int v) { return change(QStringLiteral("invertScrX"), v); }
    QCoro::Task<> changeInvertScrY(int v) { return change(QStringLiteral("invertScrY"), v); }
    QCoro::Task<> changeBallAngle(double v) { return changeSlider(QStringLiteral("ballAngle"), v); }
    QCoro::Task<> changeCursorScaleX(double v) { return changeSlider(QStringLiteral("cursorScaleX"), v); }
    QCoro::Task<> changeCursorScaleY(double v) { return changeSlider(QStringLiteral("cursorScaleY"), v); }

    // The offset of a parameter in the channel block; nothing for a name the
    // page does not write.
    static std::optional<int> offsetOf(const QString &name);
    // "0" + (100 + 50 x channel + offset) + value + ";".
    static QString command(int channel, int offset, int value);

private:
    friend class PageState;
    MouseCursorSettingState(QString address, SharedParamMap params, QString deviceName);

    QString address_;
    SharedParamMap params_;
    QString deviceName_;
    std::optional<int> currentChannel_;
};
