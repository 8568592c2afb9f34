#pragma once
// The mouse and trackball settings page: four columns of sliders and boxes
// over the pointer parameters of the opener's current channel.
#include <QList>
#include <QMap>
#include <functional>
#include <QPointer>
#include <memory>

#include "common/ordered_map.h"
#include "common/widget/base_frame.h"
#include "common/widget/status_line.h"

class MouseCursorSettingState;
class QPushButton;
class SliderDebounce;
class TickBox;
class TN;

class MouseCursorSetting : public BaseFrame {
    Q_OBJECT
public:
    MouseCursorSetting(QString address, SharedParamMap params, QString deviceName, QWidget *parent = nullptr);
    ~MouseCursorSetting() override;

    const std::shared_ptr<MouseCursorSettingState> &state() const { return state_; }

    // The controls, by parameter name (nullptr when not shown).
    SliderDebounce *slider(const QString &name) const;
    TickBox *tickBox(const QString &name) const;
    TN *valueText(const QString &name) const;
    // The column widgets, 1 to 4 (nullptr when not shown).
    QWidget *column(int number) const;
    StatusLine *statusLine() const { return status_; }
    QPushButton *osSettingButton() const { return osSetting_; }

private:
    void build();
    void refresh();

    struct SliderRow {
        QString name;
        TN *label;
        QString labelKey, prefix;
        QString headingKey; // the section it stands in
        SliderDebounce *slider;
        TN *value;
        std::function<QString(int)> valueText;
    };
    struct Box {
        QString name;
        QString labelKey;
        TN *label;
        TickBox *box;
    };
    struct Heading {
        QString key;
        TN *label;
    };

    std::shared_ptr<MouseCursorSettingState> state_;
    QList<SliderRow> sliders_;
    QList<Box> boxes_;
    QList<Heading> headings_;
    QMap<int, QWidget *> columns_;
    StatusLine *status_ = nullptr;
    QPushButton *osSetting_ = nullptr;
};
