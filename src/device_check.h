#pragma once
// The device card of the main window and the settings page it opens.
#include <QFrame>
#include <QPointer>
#include <memory>

#include "common/fonts.h"
#include "common/widget/base_frame.h"
#include "common/widget/status_line.h"

class DeviceCheckState;
class QLabel;
class QLayout;
class QPushButton;
class TN;

// One card: the device's picture, heading, firmware notice, message, port and
// the buttons of the pages it offers. Renders its state; taps on it open the
// settings like its "Setting" button.
class DeviceCheck : public QFrame {
    Q_OBJECT
public:
    explicit DeviceCheck(std::shared_ptr<DeviceCheckState> state, QWidget *parent = nullptr);

    DeviceCheckState *state() const { return state_.get(); }

    // What the current build shows (nullptr where it shows nothing).
    QLabel *picture() const { return picture_; }
    TN *headingText() const { return heading_; }
    TN *firmwareText() const { return firmware_; }
    StatusLine *messageText() const { return message_; }
    TN *portText() const { return port_; }
    QPushButton *button(const QString &label) const;
    QStringList buttonLabels() const;

    void openSettings();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void render();
    QPushButton *addButton(const QString &label, char32_t glyph, GlyphStyle style, QSize size,
                           const QColor &colour, int fontSize, QLayout *into);
    void open(QWidget *page);

    std::shared_ptr<DeviceCheckState> state_;
    QWidget *content_ = nullptr;
    QLabel *picture_ = nullptr;
    TN *heading_ = nullptr;
    TN *firmware_ = nullptr;
    StatusLine *message_ = nullptr;
    TN *port_ = nullptr;
    QList<QPushButton *> buttons_;
};

// The settings page: the profile's screen for the device, titled with its id
// in capitals; "None" without a profile.
class DeviceSetting : public BaseFrame {
    Q_OBJECT
public:
    DeviceSetting(QString deviceName, QString direction, QString address, QWidget *parent = nullptr);
    const QString &deviceName() const { return deviceName_; }
    const QString &direction() const { return direction_; }
    const QString &address() const { return address_; }

private:
    QString deviceName_;
    QString direction_;
    QString address_;
};
