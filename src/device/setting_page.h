#pragma once
// The settings page that the channel screens share (Quimbel, Wenlo, Rovane2,
// Sundra2, Gallix, Rovane, Fenrik): left panel with picture, presets and
// device menu; condition box with channel, mode, LED colour and layout; the
// model's key area; the red status line; the busy overlay. The page holds no
// data: each build hands it a SettingPageModel, and it updates its widgets in
// place so that a drag or an open drop-down menu survives a rebuild.
#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/ordered_map.h"
#include "common/widget/status_line.h"

class DeviceView;
class DropdownItem;
class OverlayLoading;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QVBoxLayout;
class TN;

// round(255 x (v / 255) ^ (1 / 2.2)), halves away from zero.
int gammaCorrect(int value);
// One swatch component: gammaCorrect(factor x value) in its low 8 bits; a
// negative value gives 0.
int swatchComponent(int value, int factor);

// A settings screen's filled button: white text on the fill, a ring when focused.
// `padding` is the room beside the text.
void styleButton(QPushButton *button, const QColor &fill, int fontSize, int padding = 8);

// A status line keeps its room while it is empty or hidden, so that a message
// moves nothing and brings no scroll bar.
void keepStatusRoom(TN *status);

// The busy overlay of a settings page: its frame's, or one over the page itself.
OverlayLoading *pageOverlay(QWidget *page);

// The Game and Work mode keys of the stick models, "P1" and the directions
// one under the other: their face heights.
constexpr int kGameKeyHeight = 35;
constexpr int kWorkKeyHeight = 40;

// Drop-downs beside a column of keys, one level with each key's face from
// the key after the first `keysAbove`: the first drop-down's top below the
// column's top, and the room below each that keeps the next one level.
struct LevelWithKeys {
    int firstTop;
    int below;
};
LevelWithKeys levelWithKeys(int keysAbove, int faceHeight);

// The key group colours of the settings screens, the same in both display modes.
namespace keycolor {
QColor indigo();
QColor green();
QColor orange();
QColor purple();
QColor blueGrey();
QColor lightBlue();
QColor brown();
QColor pink();
QColor deepOrange();
} // namespace keycolor

// One key of a settings screen: the key id, " : " and its assignment text,
// white and left-aligned on the group colour. The widget is the button's size
// plus a margin of 3 on every side.
class KeyButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int margin = 3;

    KeyButton(const QString &keyId, const QColor &color, int width, int height, QWidget *parent = nullptr);

    const QString &keyId() const { return keyId_; }
    QColor color() const { return color_; }
    QSize buttonSize() const { return {width_, height_}; }
    // The assignment text shown after the separator.
    void setAssignment(const QString &assignment);
    const QString &assignment() const { return assignment_; }
    // "1 : L-Shift + a".
    static QString label(const QString &keyId, const QString &assignment);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString keyId_;
    QColor color_;
    int width_;
    int height_;
    QString assignment_;
};

// The preset list with its heading, hint and the Save, Save as and Delete
// buttons. A click on a row selects it; a double click (or Enter) selects it
// and asks for it to be applied.
class PresetPanel : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(int)> select;   // a click: the row's index
        std::function<void(int)> activate; // a double click: the row's index
        std::function<void()> save;
        std::function<void()> saveAs;
        std::function<void()> remove;
    };

    static constexpr int listWidth = 250;
    static constexpr int listHeight = 150;
    static constexpr int rowHeight = 30;

    explicit PresetPanel(Actions actions, QWidget *parent = nullptr);

    // The names in order and the highlighted row (-1 none), read afresh with
    // the texts and colours at every rebuild.
    void setPresets(const QStringList &names, int selected);

    // The row highlight: grey 201 light, 88 dark.
    static QColor highlightColor();

    QListWidget *list() const { return list_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *saveAsButton() const { return saveAs_; }
    QPushButton *deleteButton() const { return delete_; }
    TN *heading() const { return heading_; }
    TN *hint() const { return hint_; }
    int selected() const { return selected_; }

private:
    void retheme();

    Actions actions_;
    TN *heading_;
    TN *hint_;
    QListWidget *list_;
    QPushButton *save_;
    QPushButton *saveAs_;
    QPushButton *delete_;
    QStringList names_;
    int selected_ = -1;
};

// The key area of a screen as data: columns and rows of key buttons, drop-
// downs, texts, pictures and tab buttons. Views make it at every build; the
// page turns it into widgets and, while its shape stays the same, only
// updates their values.
struct AreaNode {
    enum class Kind { Column, Row, Key, Dropdown, Text, Picture, Gap, Button };
    Kind kind = Kind::Column;
    QString id;          // key id, drop-down name, text, picture path or button action
    QString text;        // button caption
    QColor color;        // key / button fill
    int width = 0;       // key, picture, button, drop-down; 0 = natural
    int height = 0;      // key, picture, gap
    bool alignEnd = false; // column or row: children pushed to the right end
    int topOffset = 0;   // pushed down within its parent row
    bool middle = false; // text: centred in its height (else at its top)
    std::vector<AreaNode> children;
    QStringList items;   // drop-down entries
    QString name;        // drop-down: what it chooses, as a screen reader names it
    int index = -1;      // drop-down: the stored index (outside items: nothing shown)
    qreal fontSize = 14;
    int fontWeight = 400;

    static AreaNode column(std::vector<AreaNode> children, bool alignEnd = false);
    static AreaNode row(std::vector<AreaNode> children, bool alignEnd = false);
    static AreaNode key(const QString &id, const QColor &color, int width, int height);
    static AreaNode dropdown(const QString &name, const QStringList &items, int index);
    static AreaNode label(const QString &text, qreal size = 14, int weight = 700);
    static AreaNode picture(const QString &path, int width, int height);
    static AreaNode gap(int height);
    static AreaNode button(const QString &action, const QString &caption, const QColor &color);
    AreaNode &offset(int top)
    {
        topOffset = top;
        return *this;
    }
    AreaNode &named(const QString &accessibleName)
    {
        name = accessibleName;
        return *this;
    }

    // Every key id in the tree, depth first.
    QStringList keyIds() const;
    // The shape: everything but values (assignment texts, drop-down indices).
    QString shape() const;
};

// What one build shows. Everything is read afresh at every rebuild.
struct SettingPageModel {
    enum class PictureBox { Natural, Box270x240, Box270x270 };

    // Fixed per model.
    QString deviceName;
    QString direction;
    PictureBox pictureBox = PictureBox::Natural;
    bool stickAdjustment = false;
    bool channelAndModeInOneRow = true;
    int ledMax = 127;     // 127 (128 divisions) or 31 (32 divisions)
    int swatchFactor = 2; // 2 or 8

    // The state's values.
    QStringList channels;
    QStringList modes; // empty: no mode drop-down
    const ParamMap *params = nullptr;
    const KeyMap *keys = nullptr;
    QStringList presetNames;
    int selectedPreset = -1;
    QString statusText;
    bool isLoading = false;
    AreaNode keyArea;
};

// What the controls ask for. The page only reports; the view calls the state.
struct SettingPageActions {
    std::function<void(const QString &name, const QString &text)> dropdown; // channel, mode, keyboard and the key area's
    std::function<void(const QString &component, double value)> ledDrag;   // store and rebuild; nothing sent
    std::function<void(const QString &component, double value)> ledRelease; // ledColorUpdate
    std::function<void(const QString &keyId)> keyPressed;
    std::function<void(const QString &action)> button; // the key area's buttons
    std::function<void(int)> presetSelect;
    std::function<void(int)> presetActivate;
    std::function<void()> save, saveAs, remove;
    std::function<void()> firmwareUpdate, stickAdjustment, macroEditor, allKeyClear, mouseSetting, otherSetting;
};

// One LED component: a slider over the model's range and its value.
class LedSliderRow : public QWidget {
    Q_OBJECT
public:
    LedSliderRow(const QString &component, int max, QWidget *parent = nullptr);
    // The stored value: the thumb clamps, the text shows it as it is.
    void setStored(int value);
    // The range 0 .. max in max + 1 divisions.
    void setMax(int max);
    int max() const { return max_; }
    QSlider *slider() const { return slider_; }
    TN *valueText() const { return value_; }
    const QString &component() const { return component_; }
    // The slider value at a position: position x max / divisions.
    double valueAt(int position) const;
    int positionOf(int value) const;

    std::function<void(const QString &, double)> onDrag, onRelease;

private:
    QString component_;
    int max_;
    QSlider *slider_;
    TN *value_;
};

// The round LED colour swatch, 16 across with a black rim.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_ = Qt::black;
};

class SettingPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingPage(SettingPageActions actions, QWidget *parent = nullptr);

    // The build: the whole page from the model (`buildSettingPage`).
    void build(const SettingPageModel &model);

    // The parts, for tests and views.
    DeviceView *picture() const { return picture_; }
    PresetPanel *presets() const { return presets_; }
    DropdownItem *channelDropdown() const { return channel_; }
    DropdownItem *modeDropdown() const { return mode_; }
    DropdownItem *keyboardDropdown() const { return keyboard_; }
    LedSliderRow *ledRow(int i) const { return leds_[size_t(i)]; }
    ColorSwatch *swatch() const { return swatch_; }
    StatusLine *statusLine() const { return status_; }
    QWidget *keyArea() const { return keyArea_; }
    OverlayLoading *overlay() const;
    QPushButton *button(const QString &objectName) const;
    KeyButton *keyButton(const QString &keyId) const;
    QList<KeyButton *> keyButtons() const;
    DropdownItem *areaDropdown(const QString &name) const;
    // How many times the key area was made anew (its shape changed).
    int keyAreaBuilds() const { return keyAreaBuilds_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // `buildLeftPanel` and `buildConditionPanel`: made once, filled by build.
    QWidget *buildLeftPanel();
    QWidget *buildConditionPanel();
    void fillLeftPanel(const SettingPageModel &model);
    void fillConditionPanel(const SettingPageModel &model);
    void fillKeyArea(const SettingPageModel &model);
    QWidget *makeNode(const AreaNode &node, QWidget *parent);
    void updateNode(const AreaNode &node, size_t &leaf);
    QPushButton *menuButton(const QString &objectName, int fontSize);
    void retheme();

    SettingPageActions actions_;
    SettingPageModel model_;
    // Left panel.
    QWidget *pictureBox_ = nullptr;
    DeviceView *picture_ = nullptr;
    QString pictureKey_;
    PresetPanel *presets_ = nullptr;
    TN *deviceMenu_ = nullptr;
    QPushButton *firmware_ = nullptr;
    QPushButton *stick_ = nullptr;
    QPushButton *macro_ = nullptr;
    QPushButton *clear_ = nullptr;
    // Condition panel.
    QFrame *conditionBox_ = nullptr;
    QFrame *layoutBox_ = nullptr;
    QGridLayout *channelGrid_ = nullptr;
    TN *channelLabel_ = nullptr;
    TN *modeLabel_ = nullptr;
    DropdownItem *channel_ = nullptr;
    DropdownItem *mode_ = nullptr;
    QPushButton *mouse_ = nullptr;
    bool oneRow_ = true;
    TN *ledLabel_ = nullptr;
    ColorSwatch *swatch_ = nullptr;
    std::vector<LedSliderRow *> leds_;
    TN *keyboardLabel_ = nullptr;
    DropdownItem *keyboard_ = nullptr;
    QPushButton *other_ = nullptr;
    // Key area.
    QVBoxLayout *keyAreaHolder_ = nullptr;
    QWidget *keyArea_ = nullptr;
    QString keyAreaShape_;
    std::vector<QWidget *> leaves_;
    int keyAreaBuilds_ = 0;
    StatusLine *status_ = nullptr;
    QPointer<OverlayLoading> overlay_;
    bool builtOnce_ = false;
};
