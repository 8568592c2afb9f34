#pragma once
// The device picture panel: the key layout picture of the device as it is
// mounted, 300 by 250; a click (or Space while it has the focus) opens it in
// an image window of its own.
#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>

#include "device/view_state.h"

class DeviceView : public QAbstractButton {
    Q_OBJECT
public:
    DeviceView(const QString &deviceName, const QString &direction, QWidget *parent = nullptr);

    DeviceViewState *state() const { return state_; }
    // Shows another device's picture.
    void setDevice(const QString &deviceName, const QString &direction) { state_->setDevice(deviceName, direction); }
    bool pictureLoaded() const { return !pixmap_.isNull(); }
    // The dialog that shows the picture when no image window could be started.
    QWidget *fallbackDialog() const { return fallback_; }

    static constexpr int panelWidth = 300;
    static constexpr int panelHeight = 250;
    static constexpr char32_t badgeGlyph = 61454; // magnifier with a plus
    static constexpr int ringRoom = 3;           // the focus ring and a gap, on each side

    QSize sizeHint() const override { return {panelWidth, panelHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void render();
    void openImageWindow();
    void showFallback();

    DeviceViewState *state_;
    QPixmap pixmap_;
    QString loadedPath_;
    QPointer<QWidget> fallback_;
};
