#pragma once
// The state of the device picture panel: which key layout picture it shows,
// whether the pointer is over it, and the start of an image window.
#include <QObject>
#include <QString>

#include "image_window_args.h"

class DeviceViewState : public QObject {
    Q_OBJECT
public:
    DeviceViewState(QString deviceName, QString direction, QObject *parent = nullptr);

    const QString &deviceName() const { return deviceName_; }
    const QString &direction() const { return direction_; }
    const QString &viewPath() const { return viewPath_; }
    double imageHeight() const { return imageHeight_; }
    bool hovered() const { return hovered_; }

    // Computes viewPath from the panel's id and direction label; run at
    // creation and at every change of device.
    void initPath();
    void setDevice(QString deviceName, QString direction);
    void setHovered(bool hovered);

    // What a new image window is given, and its title.
    ImageWindowArguments imageWindowArguments() const;
    QString windowTitle() const { return imageWindowArguments().windowTitle(); }

    // Starts an image window; false when none could be started (the panel then
    // shows the picture inside its own window).
    bool openImageWindow();

signals:
    void changed();

private:
    QString deviceName_;
    QString direction_;
    QString viewPath_ = QStringLiteral("asset/img/no_image.png");
    double imageHeight_ = 250;
    bool hovered_ = false;
};
