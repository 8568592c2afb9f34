#pragma once
// What the channel screens' states offer alike, as the screen's parts: used
// by the model screens' constructors only.
#include "common/async.h"
#include "device/channel_screen.h"

namespace screenparts {
// What the seven screens' states offer alike: their presets and the
// sensitivity and stick drop-downs of the stick models.
template <typename State>
ChannelScreen::Parts stateParts(const std::shared_ptr<State> &state)
{
    ChannelScreen::Parts p;
    std::weak_ptr<State> weak = state;
    p.areaDropdown = [weak](const QString &name, const QString &text) {
        auto s = weak.lock();
        if (!s)
            return;
        if (name == QLatin1String("stick"))
            tavrik::startDetached(s->changeStick(name, text), QStringLiteral("stick write"));
        else if (name == QLatin1String("senseFwd2"))
            tavrik::startDetached(s->changeFwd2Sense(name, text), QStringLiteral("sensitivity write"));
        else
            tavrik::startDetached(s->changeSense(name, text), QStringLiteral("sensitivity write"));
    };
    p.savePreset = [state] { return state->savePresetFile(); };
    p.saveAsPreset = [state] { return state->saveAsPresetFile(); };
    p.deletePreset = [state] { return state->deletePresetFile(); };
    p.readPreset = [state] { return state->readPresetFile(); };
    return p;
}

// The RP2354 screens: the profile decides the stick button; initSetting opens.
template <typename State>
ChannelScreen::Parts rp2354Parts(const std::shared_ptr<State> &state)
{
    ChannelScreen::Parts p = stateParts(state);
    p.stickAdjustment = state->profile().stkFormat.has_value();
    std::weak_ptr<State> weak = state;
    p.open = [weak] {
        if (auto s = weak.lock())
            s->initSetting();
    };
    return p;
}

// The multi-channel screens: initState opens.
template <typename State>
ChannelScreen::Parts multiParts(const std::shared_ptr<State> &state)
{
    ChannelScreen::Parts p = stateParts(state);
    std::weak_ptr<State> weak = state;
    p.open = [weak] {
        if (auto s = weak.lock())
            s->initState();
    };
    return p;
}

// The trackball screens: the picture boxed, channel and mode in two rows, LED
// colours 0 to 31 with the swatch at 8 times.
template <typename State>
ChannelScreen::Parts trackballParts(const std::shared_ptr<State> &state, SettingPageModel::PictureBox box)
{
    ChannelScreen::Parts p = multiParts(state);
    p.pictureBox = box;
    p.channelAndModeInOneRow = false;
    p.ledMax = 31;
    p.swatchFactor = 8;
    return p;
}
} // namespace screenparts
