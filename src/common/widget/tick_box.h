#pragma once
// A check box drawn as the pages want it: a square outline in the text colour
// of the display mode, filled blue with a white tick when ticked. Only a click
// or the space key changes it, and it reports that through clicked(bool).
#include <QCheckBox>

class TickBox : public QCheckBox {
    Q_OBJECT
public:
    // accessibleName: the label shown beside the box.
    explicit TickBox(const QString &accessibleName, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};
