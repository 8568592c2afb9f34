/*
 * Builds the three multi-channel screens, each owning its state, opening with initState and
 * drawing its key area from areaContext at every rebuild. Gallix takes the plain multi-channel
 * parts with the stick adjustment button forced on. Rovane and Fenrik take the trackball parts and
 * differ only in their picture box.
 */
#include "device/channel_screen.h"
#include "device/channel_screen_parts.h"
#include "device/fenrikSetting.h"
#include "device/gallixSetting.h"
#include "device/rovaneSetting.h"

// ---------------------------------------------------------------- the multi-channel screens

GallixView::GallixView(const QString &deviceName, const QString &direction, const QString &address, QWidget *parent)
    : ChannelScreen(deviceName, direction, address, parent),
      state_(GallixViewState::create(deviceName, direction, address))
{
    setObjectName(QStringLiteral("GallixView"));
    Parts p = screenparts::multiParts(state_);
    p.stickAdjustment = true;
    // `GallixViewState::build`: the Gallix key area.
    p.keyArea = [this] { return gallixarea::buildKeyLayout(areaContext()); };
    setUp(state_, std::move(p));
}

RovaneView::RovaneView(const QString &deviceName, const QString &direction, const QString &address, QWidget *parent)
    : ChannelScreen(deviceName, direction, address, parent),
      state_(RovaneViewState::create(deviceName, direction, address))
{
    setObjectName(QStringLiteral("RovaneView"));
    // Rovane boxes its picture at 270x240, Fenrik at 270x270. The trackball parts also put channel
    // and mode on two rows and cap LED values at 31 with an 8-times swatch.
    Parts p = screenparts::trackballParts(state_, SettingPageModel::PictureBox::Box270x240);
    p.keyArea = [this] { return rovanearea::buildKeyLayout(areaContext()); };
    setUp(state_, std::move(p));
}

FenrikView::FenrikView(const QString &deviceName, const QString &direction, const QString &address, QWidget *parent)
    : ChannelScreen(deviceName, direction, address, parent),
      state_(FenrikViewState::create(deviceName, direction, address))
{
    setObjectName(QStringLiteral("FenrikView"));
    Parts p = screenparts::trackballParts(state_, SettingPageModel::PictureBox::Box270x270);
    p.keyArea = [this] { return fenrikarea::buildKeyLayout(areaContext()); };
    setUp(state_, std::move(p));
}
