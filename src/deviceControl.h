#pragma once
// The device control page: one button per channel; a press switches the
// device to that channel at once.
#include <QList>
#include <QPushButton>

#include "common/widget/base_frame.h"
#include "device_control_state.h"

class TN;

// A square button with curved corners in the colour, its label in white; a
// press sends the channel change of the channel the label names to the
// port, without waiting for the write.
QPushButton *channelChangeBtn(const QString &label, const QColor &colour, const QString &address);

class DeviceControl : public BaseFrame {
    Q_OBJECT
public:
    DeviceControl(const QString &address, const QString &deviceName, QWidget *parent = nullptr);

    const DeviceControlState &state() const { return state_; }
    TN *heading() const { return heading_; }
    const QList<QPushButton *> &channelButtons() const { return buttons_; }

    static constexpr int buttonSize = 60;

private:
    void render();

    DeviceControlState state_;
    QWidget *content_ = nullptr;
    TN *heading_ = nullptr;
    QList<QPushButton *> buttons_;
};
