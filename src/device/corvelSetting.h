#pragma once
// The Corvel settings screen: 22 keys, two banks with their mode panels, the
// scroll speed and the layout, the presets and the device menu.
#include "device/two_bank_view.h"

class CorvelView : public TwoBankView {
    Q_OBJECT
public:
    CorvelView(const QString &deviceName, const QString &direction, const QString &address,
               QWidget *parent = nullptr);

    // "gw" (Game and Work, and any value outside the list), "mouse" or "pad".
    QString panels() const;

protected:
    QString shape() const override;
    void buildRight(QVBoxLayout *column) override;
    void buildMenu(QVBoxLayout *column) override;

private:
    QWidget *modePanel();
};
