#pragma once
// The channel table page of one serial port: the running applications on
// the left (a double click registers one), the port's table on the right.
#include <QList>

#include "common/widget/base_frame.h"

class ChannelListState;
class DropdownItem;
class QCheckBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class TN;

class ChannelList : public BaseFrame {
    Q_OBJECT
public:
    ChannelList(const QString &address, const QString &deviceName, QWidget *parent = nullptr);

    ChannelListState *state() const { return state_; }

    QListWidget *runningList() const { return running_; }
    QScrollArea *registeredPanel() const { return tableScroll_; }
    QToolButton *reloadButton() const { return reload_; }
    QCheckBox *enabledBox() const { return enabled_; }

    // One row of the table.
    struct Row {
        QWidget *widget;
        QLabel *name;
        DropdownItem *channel;
        QToolButton *remove;
    };
    const QList<Row> &rows() const { return rows_; }

    static constexpr int listHeight = 400;
    static constexpr int columnWidth = 440;

private:
    void render();
    void renderRunning();
    void renderRows();
    Row makeRow();

    ChannelListState *state_;
    TN *runningHeading_;
    TN *tableHeading_;
    QListWidget *running_;
    QScrollArea *tableScroll_;
    QToolButton *reload_;
    QCheckBox *enabled_;
    QWidget *rowsHost_;
    QVBoxLayout *rowsLayout_;
    QList<Row> rows_;
    bool rendering_ = false;
};
