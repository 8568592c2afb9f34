#pragma once
// What the Pirok, Corvel and Sundra screens share: the row of two columns,
// the picture, the preset box and the device menu on the left, the drop-down
// bars, the model's keys and the red status line on the right, the busy
// overlay over all. A screen builds its right column anew only when its shape
// (mode panels, version, language, display mode) changes; otherwise a redraw
// updates the values in place, so an open drop-down or a slider drag survives.
// A change of language or display mode redraws it.
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "common/widget/overlay_loading.h"
#include "common/widget/status_line.h"
#include "device/two_bank_setting.h"

class DropdownItem;
class KeyButton;

class PresetPanel;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class SliderDebounce;
class TN;

// The handlers the drop-downs hand their choice to.
namespace twobankchoice {
using Choice = std::function<QCoro::Task<>(TwoBankState &, QString, QString)>;
Choice ledCondition();
Choice keyboardLayout();
Choice bank();
Choice mode();
Choice ledColor();
Choice wheelSpeed();
Choice sense();
Choice fwd2Sense();
Choice stick();
} // namespace twobankchoice

class TwoBankView : public QWidget {
    Q_OBJECT
public:
    ~TwoBankView() override;

    const QString &deviceName() const { return state_->deviceName(); }
    const QString &direction() const { return state_->direction(); }
    const QString &address() const { return state_->address(); }
    TwoBankState &state() const { return *state_; }

    // The parts, for tests.
    KeyButton *keyButton(const QString &keyId) const;
    QList<KeyButton *> keyButtons() const;
    DropdownItem *dropdown(const QString &name) const;
    SliderDebounce *mouseSlider() const;
    PresetPanel *presets() const { return presets_; }
    QPushButton *button(const QString &objectName) const;
    StatusLine *statusLine() const { return status_; }
    OverlayLoading *overlay() const { return overlay_; }
    QWidget *rightColumn() const { return right_; }
    // How many times the right column was made anew.
    int rightBuilds() const { return rightBuilds_; }
    // Brings the widgets up to the state now (a redraw does it on the next loop turn).
    void render();

protected:
    TwoBankView(std::shared_ptr<TwoBankState> state, QWidget *parent);
    // Builds the columns; the model's constructor calls it last.
    void build();

    // The shape of the right column; a change builds it anew.
    virtual QString shape() const = 0;
    // Fills the right column above the status line.
    virtual void buildRight(QVBoxLayout *column) = 0;
    // The device menu buttons under their heading.
    virtual void buildMenu(QVBoxLayout *column) = 0;

    // Parts for the builders. Each registers what a redraw updates.
    KeyButton *key(const QString &keyId, const QColor &color, int width, int height);
    // A drop-down over items showing the entry at params[param]; a choice
    // goes to the handler with the item name and the text, unawaited.
    using Choice = twobankchoice::Choice;
    DropdownItem *choice(const QString &itemName, const QStringList &items, const QString &param, Choice handler,
                         bool underline = false);
    // A bold label and its drop-down, side by side.
    QWidget *labelled(const QString &label, QWidget *control);
    TN *heading(const QString &text, qreal size = 14, const QColor &color = {});
    QPushButton *menuButton(const QString &catalogueKey, std::function<void()> onClick,
                            const QColor &fill = {});
    SliderDebounce *makeMouseSlider();
    QWidget *stickPicture();
    // A sensitivity panel's frame; its title reads on either display mode.
    QWidget *panel(QVBoxLayout *&content);
    static QColor panelTitleColor();
    static QColor headingColor();

    // The panels the two screens with modes share.
    QWidget *keyColumn(const QStringList &ids, const QColor &color, int width, int height);
    // Mouse speed title, slider and "P1".
    QWidget *mousePanel();
    // Stick emulation title, its drop-down and "P1".
    QWidget *padPanel(const QStringList &stickItems);
    // The Game and Work mode columns: "P1" and the direction keys ("Fwd2" too in Game).
    QWidget *gameKeys();
    QWidget *workKeys();
    // "game" and "work": the drop-downs level with the direction keys of
    // gameKeys or workKeys beside it (the Fwd2 one first in Game); "mouse":
    // X and Y; "pad": X, Y, Z and Rz.
    QWidget *sensePanel(const QString &kind);
    // The Up/Down keys, with the stick picture under them in Pad mode.
    QWidget *upDownColumn(const QStringList &ids, bool stick);

    // Rows of five number keys ("1" on the left, or on the right when flipped).
    QWidget *numberRows(int rows, int width, int height);
    static QWidget *rowOf(const QList<QWidget *> &widgets);
    // A row of controls, left-aligned, added to the column.
    static void addRow(QVBoxLayout *column, const QList<QWidget *> &widgets);

    // The menu actions.
    void openFirmwareUpdate();
    void openStickAdjust();
    void openMacroEditor();
    void clearAllKeys();

    bool flipped() const { return direction() != QLatin1String("std"); }
    // The shape parts every screen shares.
    QString commonShape() const;

    void showEvent(QShowEvent *event) override;

private:
    void buildLeft(QVBoxLayout *column);
    void rebuildRight();
    void pressKey(const QString &keyId);
    void push(QWidget *page);

    std::shared_ptr<TwoBankState> state_;
    QVBoxLayout *left_ = nullptr;
    QVBoxLayout *rightLayout_ = nullptr;
    QWidget *right_ = nullptr;
    QString shape_;
    int rightBuilds_ = 0;
    PresetPanel *presets_ = nullptr;
    StatusLine *status_ = nullptr;
    TN *menuHeading_ = nullptr;
    QPointer<OverlayLoading> overlay_;
    bool opened_ = false;

    struct ChoiceBinding {
        QPointer<DropdownItem> dropdown;
        QString param;
    };
    QHash<QString, QPointer<KeyButton>> keys_;
    std::vector<ChoiceBinding> choices_;
    QPointer<SliderDebounce> slider_;
    std::vector<std::pair<QPointer<QPushButton>, QString>> menuTexts_;
};
