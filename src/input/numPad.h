#pragma once
// The numeric pad panel of the key selection page: the numeric keypad, the
// mouse and media keys, the device's own control keys and, outside macro
// steps, the two combination-key rows.
#include <QStringList>
#include <QWidget>

#include "common/ordered_map.h"
#include "input/key_button.h"
#include "input/panel_state.h"

class QVBoxLayout;

class InputNumPad : public QWidget {
    Q_OBJECT
public:
    InputNumPad(KeySelectCallback onSelect, QString currentText, SharedParamMap params, QString deviceName,
                int fromMacro, QWidget *parent = nullptr);

    // The combination-key button of a row (0: modifier 1, 1: modifier 2) for a modifier label.
    QWidget *KBC(int row, const QString &label) const;

private:
    QWidget *numericKeys() const;
    QWidget *mouseKeys(const DeviceProfile *profile) const;
    QWidget *mediaKeys(const DeviceProfile *profile) const;
    void addKeyLine(QVBoxLayout *column, const QStringList &names, const QColor &color) const;
    KB *key(const QString &baseName, const QColor &color) const;

    KeySelectCallback onSelect_;
    QString currentText_;
    SharedParamMap params_;
    QString deviceName_;
    int fromMacro_;
};
