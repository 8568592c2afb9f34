#pragma once
// The other-settings page: the device-wide timings, the macOS and iOS mode
// and the stick's overshoot guard.
#include <QList>
#include <memory>

#include "common/ordered_map.h"
#include "common/widget/base_frame.h"
#include "common/widget/status_line.h"

class PreferenceState;
class SliderDebounce;
class TickBox;
class TN;

class Preference : public BaseFrame {
    Q_OBJECT
public:
    Preference(QString address, SharedParamMap params, QString deviceName, QWidget *parent = nullptr);
    ~Preference() override;

    const std::shared_ptr<PreferenceState> &state() const { return state_; }

    // By setting name ("iMode", "releaseWait", ...); nullptr when not shown.
    SliderDebounce *slider(const QString &name) const;
    TN *valueText(const QString &name) const;
    TickBox *tickBox(const QString &name) const;
    StatusLine *statusLine() const { return status_; }

private:
    void build();
    void refresh();

    struct Row {
        QString name;
        QString labelKey;
        TN *label;
        SliderDebounce *slider = nullptr;
        TN *value = nullptr;
        TickBox *box = nullptr;
    };

    std::shared_ptr<PreferenceState> state_;
    QList<Row> rows_;
    TN *explanation_ = nullptr;
    StatusLine *status_ = nullptr;
};
