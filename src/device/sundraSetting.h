#pragma once
// The Sundra settings screen: five keys in a row, the scroll speed and the
// layout, the presets and the device menu.
#include "device/two_bank_view.h"

class SundraView : public TwoBankView {
    Q_OBJECT
public:
    SundraView(const QString &deviceName, const QString &direction, const QString &address,
               QWidget *parent = nullptr);

protected:
    QString shape() const override;
    void buildRight(QVBoxLayout *column) override;
    void buildMenu(QVBoxLayout *column) override;
};
