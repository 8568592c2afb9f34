#pragma once
// The channel screens: one widget that renders a channel-settings state on the
// shared settings page and turns the user's actions into calls on it. The
// seven model screens differ in their state, their key area and a few page
// options. The views never talk to the device themselves.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "device/key_areas.h"
#include "device/setting_page.h"

class ChannelSettingCore;

class ChannelScreen : public QWidget {
    Q_OBJECT
public:
    // What differs between the models' screens.
    struct Parts {
        SettingPageModel::PictureBox pictureBox = SettingPageModel::PictureBox::Natural;
        bool stickAdjustment = false;
        bool channelAndModeInOneRow = true;
        int ledMax = 127;
        int swatchFactor = 2;
        // The opening (initSetting or initState), run at the first show.
        std::function<void()> open;
        // The key area of the current state.
        std::function<AreaNode()> keyArea;
        // A drop-down of the key area (sensitivities, stick), by its name.
        std::function<void(const QString &name, const QString &text)> areaDropdown;
        // A button of the key area (the tab buttons), by its action.
        std::function<void(const QString &action)> areaButton;
        // The preset routines.
        std::function<QCoro::Task<>()> savePreset, saveAsPreset, deletePreset, readPreset;
    };

    ChannelScreen(const QString &deviceName, const QString &direction, const QString &address,
                  QWidget *parent = nullptr);
    ~ChannelScreen() override;

    const QString &deviceName() const { return deviceName_; }
    const QString &direction() const { return direction_; }
    const QString &address() const { return address_; }

    SettingPage *page() const { return page_; }
    ChannelSettingCore *core() const { return core_.get(); }
    // The build: the page from the current state (`build`). Runs after every
    // change of the state.
    void rebuild();
    // The context the key areas are made from.
    KeyAreaContext areaContext() const;

protected:
    // Called by each model's constructor once its state exists.
    void setUp(std::shared_ptr<ChannelSettingCore> core, Parts parts);
    void showEvent(QShowEvent *event) override;

private:
    void openPage(QWidget *page);
    void start(QCoro::Task<> &&task, const QString &what);
    SettingPageActions actions();

    QString deviceName_;
    QString direction_;
    QString address_;
    std::shared_ptr<ChannelSettingCore> core_;
    Parts parts_;
    SettingPage *page_ = nullptr;
    bool opened_ = false;
    bool rebuildPosted_ = false;
};

class Sundra2ViewState;
class Rovane2ViewState;
class QuimbelViewState;
class WenloViewState;
class GallixViewState;
class RovaneViewState;
class FenrikViewState;

// The seven screens, made by their profiles' view builders.
class Sundra2View : public ChannelScreen {
    Q_OBJECT
public:
    Sundra2View(const QString &deviceName, const QString &direction, const QString &address,
                QWidget *parent = nullptr);
    Sundra2ViewState &state() const { return *state_; }

private:
    std::shared_ptr<Sundra2ViewState> state_;
};

class Rovane2View : public ChannelScreen {
    Q_OBJECT
public:
    Rovane2View(const QString &deviceName, const QString &direction, const QString &address,
                QWidget *parent = nullptr);
    Rovane2ViewState &state() const { return *state_; }

private:
    std::shared_ptr<Rovane2ViewState> state_;
};

class QuimbelView : public ChannelScreen {
    Q_OBJECT
public:
    QuimbelView(const QString &deviceName, const QString &direction, const QString &address,
                QWidget *parent = nullptr);
    QuimbelViewState &state() const { return *state_; }

private:
    std::shared_ptr<QuimbelViewState> state_;
};

class WenloView : public ChannelScreen {
    Q_OBJECT
public:
    WenloView(const QString &deviceName, const QString &direction, const QString &address,
              QWidget *parent = nullptr);
    WenloViewState &state() const { return *state_; }

private:
    std::shared_ptr<WenloViewState> state_;
};

class GallixView : public ChannelScreen {
    Q_OBJECT
public:
    GallixView(const QString &deviceName, const QString &direction, const QString &address,
                QWidget *parent = nullptr);
    GallixViewState &state() const { return *state_; }

private:
    std::shared_ptr<GallixViewState> state_;
};

class RovaneView : public ChannelScreen {
    Q_OBJECT
public:
    RovaneView(const QString &deviceName, const QString &direction, const QString &address,
                QWidget *parent = nullptr);
    RovaneViewState &state() const { return *state_; }

private:
    std::shared_ptr<RovaneViewState> state_;
};

class FenrikView : public ChannelScreen {
    Q_OBJECT
public:
    FenrikView(const QString &deviceName, const QString &direction, const QString &address,
                QWidget *parent = nullptr);
    FenrikViewState &state() const { return *state_; }

private:
    std::shared_ptr<FenrikViewState> state_;
};
