#pragma once
// The main window screen: the side panel with the logo, the version, the web
// links and the two choosers, beside the list of device cards.
#include <QLabel>
#include <QMap>
#include <QPointer>

#include "common/widget/base_frame.h"
#include "example_app_state.h"

class DeviceCheck;
class DeviceCheckState;
class DropdownItem;
class FloatingButton;
class QScrollArea;
class QVBoxLayout;
class TN;

// The maker's logo; its twentieth and every later tap opens the raw record page.
class TavrikLogo : public QLabel {
    Q_OBJECT
public:
    explicit TavrikLogo(QWidget *parent = nullptr);
    const TavrikLogoState &state() const { return state_; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TavrikLogoState state_;
};

class ExampleApp : public BaseFrame {
    Q_OBJECT
public:
    explicit ExampleApp(QWidget *parent = nullptr);

    ExampleAppState *state() const { return state_; }

    TavrikLogo *logo() const { return logo_; }
    TN *versionNotice() const { return notice_; }
    QList<QPushButton *> linkButtons() const { return links_; }
    DropdownItem *languageChooser() const { return language_; }
    DropdownItem *displayModeChooser() const { return displayMode_; }
    QPushButton *licencesLink() const { return licences_; }
    FloatingButton *refreshButton() const { return refresh_; }
    QWidget *sidePanel() const { return side_; }
    // The scrolling list of cards beside the side panel.
    QScrollArea *deviceArea() const { return deviceArea_; }
    // The cards shown, in order (Quimbel and Wenlo cards are there but hidden).
    QList<DeviceCheck *> deviceCards() const;
    QList<TN *> noDeviceTexts() const { return {noDevice_, noDeviceHint_}; }

    static constexpr int sidePanelWidth = 250;
    static constexpr int deviceListWidth = 800;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void syncCards();
    void fitBody();
    QPushButton *tBtn(const QString &label, char32_t glyph, int style, const QString &address, const QColor &colour);
    QWidget *chooserBox(DropdownItem *chooser);

    ExampleAppState *state_;
    QWidget *bodyWidget_;
    QWidget *side_;
    TavrikLogo *logo_;
    TN *settingTool_;
    TN *version_;
    TN *notice_;
    QList<QPushButton *> links_;
    TN *languageLabel_;
    TN *displayModeLabel_;
    DropdownItem *language_;
    DropdownItem *displayMode_;
    QList<QWidget *> chooserBoxes_;
    QPushButton *licences_;
    FloatingButton *refresh_;
    QScrollArea *deviceArea_;
    QWidget *cardList_;
    QVBoxLayout *cardLayout_;
    TN *noDevice_;
    TN *noDeviceHint_;
    QMap<const DeviceCheckState *, QPointer<DeviceCheck>> cards_;
};
