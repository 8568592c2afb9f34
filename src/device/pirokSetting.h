#pragma once
// The Pirok settings screen: 44 keys laid out as on the device, two banks
// with their mode panels, the LED condition and colour, the scroll speed and
// the layout, the presets and the device menu.
#include "device/two_bank_view.h"

class PirokView : public TwoBankView {
    Q_OBJECT
public:
    PirokView(const QString &deviceName, const QString &direction, const QString &address,
              QWidget *parent = nullptr);

    // Which panels the mode and version pick: "game", "work", "mouse" or "pad".
    QString panels() const;

protected:
    QString shape() const override;
    void buildRight(QVBoxLayout *column) override;
    void buildMenu(QVBoxLayout *column) override;

private:
    QWidget *modePanel();
};
