/*
 * Keeps the picture panel's device, direction, picture path and hover flag, emitting changed
 * whenever the path is recomputed or the hover flag actually changes, so the panel redraws; it
 * also packs these values into the arguments for a separate image window.
 */
#include "device/view_state.h"

#include "common/platform/image_window_launcher.h"
#include "device/picture_paths.h"

DeviceViewState::DeviceViewState(QString deviceName, QString direction, QObject *parent)
    : QObject(parent), deviceName_(std::move(deviceName)), direction_(std::move(direction))
{
    initPath();
}

void DeviceViewState::initPath()
{
    // The height is reset to 250 on every device change as well as at creation.
    imageHeight_ = 250;
    viewPath_ = tavrik::pictures::keyLayout(deviceName_, direction_);
    emit changed();
}

void DeviceViewState::setDevice(QString deviceName, QString direction)
{
    deviceName_ = std::move(deviceName);
    direction_ = std::move(direction);
    initPath();
}

void DeviceViewState::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    emit changed();
}

ImageWindowArguments DeviceViewState::imageWindowArguments() const
{
    return ImageWindowArguments{viewPath_, deviceName_, direction_};
}

bool DeviceViewState::openImageWindow()
{
    return ImageWindowLauncher::current().open(imageWindowArguments().toJson()).has_value();
}
