/*
 * Builds the channel control page: a heading and one square button for each channel the state
 * reports, each button writing a channel change command to the device's serial address when
 * pressed. render makes a fresh body and hands it to the frame, both at construction and on every
 * display mode change, so the colours follow the theme.
 */
#include "deviceControl.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "appControl.h"
#include "common/async.h"
#include "common/func.h"
#include "common/theme.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"

QPushButton *channelChangeBtn(const QString &label, const QColor &colour, const QString &address)
{
    auto *b = new QPushButton(label);
    b->setObjectName(QStringLiteral("channel") + label);
    b->setFixedSize(DeviceControl::buttonSize, DeviceControl::buttonSize);
    b->setFont(TN::standardFont(18, 600));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(filledButtonStyle(colour, 12));
    // toInt gives 0 for a label that is not a number; render only passes 1 to channelCount.
    const int channel = label.toInt();
    // The address and channel are captured by value, and the button is the connection's context,
    // so the connection ends with the button.
    QObject::connect(b, &QPushButton::clicked, b, [address, channel] {
        tavrik::startDetached(SerialWrite(address, channelChangeCommand(channel)), QStringLiteral("SerialWrite"));
    });
    return b;
}

DeviceControl::DeviceControl(const QString &address, const QString &deviceName, QWidget *parent)
    : BaseFrame(QString(), nullptr, nullptr, {}, parent), state_(address, deviceName)
{
    setObjectName(QStringLiteral("DeviceControl"));
    // initState runs before the first render, which reads the title, channel count and address
    // from the state.
    state_.initState();
    onDisplayModeChanged(this, [this] { render(); });
    render();
}

void DeviceControl::render()
{
    setTitle(state_.title());
    // Emptied on each build so that channelButtons lists only the buttons of the current body.
    buttons_.clear();
    content_ = new QWidget;
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    heading_ = new TN(QStringLiteral("Channel Change"), 18, 600, AppTheme::textColor(), content_);
    heading_->setObjectName(QStringLiteral("heading"));
    column->addWidget(heading_);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    const QColor colour = AppTheme::primaryButtonColor();
    for (int n = 1; n <= state_.channelCount(); ++n) {
        QPushButton *b = channelChangeBtn(QString::number(n), colour, state_.address());
        b->setParent(content_);
        row->addWidget(b);
        buttons_ << b;
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    setBody(content_);
}

QWidget *makeDeviceControlPage(const QString &address, const QString &deviceName)
{
    return new DeviceControl(address, deviceName);
}
