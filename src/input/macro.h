#pragma once
// The macro panel of the key selection page: one button per macro the device
// holds, in rows of ten, and the dual-trigger caution.
#include <QWidget>

#include "common/ordered_map.h"
#include "input/key_button.h"
#include "input/panel_state.h"

class InputMacro : public QWidget {
    Q_OBJECT
public:
    InputMacro(KeySelectCallback onSelect, SharedParamMap params, QString deviceName, int fromMacro,
               QWidget *parent = nullptr);

    const InputMacroState &state() const { return state_; }

private:
    KeySelectCallback onSelect_;
    SharedParamMap params_;
    QString deviceName_;
    int fromMacro_;
    InputMacroState state_;
};
