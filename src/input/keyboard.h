#pragma once
// The keyboard panel of the key selection page: the keys of a full keyboard
// under the device's layout and, outside macro steps, the two combination-key rows.
#include <QWidget>
#include <memory>

#include "common/ordered_map.h"
#include "input/key_button.h"
#include "input/panel_state.h"

class InputKeyboard : public QWidget {
    Q_OBJECT
public:
    InputKeyboard(KeySelectCallback onSelect, QString currentText, SharedParamMap params,
                  int fromMacro, QWidget *parent = nullptr);

    // The combination-key button of a row (0: modifier 1, 1: modifier 2) for a modifier label.
    QWidget *KBC(int row, const QString &label) const;

private:
    KB *key(const QString &baseName, qreal width = keybutton::keyWidth, qreal height = keybutton::keyHeight) const;

    KeySelectCallback onSelect_;
    QString currentText_;
    SharedParamMap params_;
    int fromMacro_;
};
