#pragma once
// The hidden raw record page: writes an A record and a B record, joined, to an
// Arduino port, and exports the log.
#include <memory>
#include <qcoro/qcorotask.h>

#include "common/widget/base_frame.h"
#include "common/widget/status_line.h"

class DropdownItem;
class PointerEditState;
class QLineEdit;
class QPushButton;
class TN;

class PointerEdit : public BaseFrame {
    Q_OBJECT
public:
    explicit PointerEdit(QWidget *parent = nullptr);
    ~PointerEdit() override;

    const std::shared_ptr<PointerEditState> &state() const { return state_; }
    // "Export Log": the export and its dialog.
    QCoro::Task<> exportLog();

    DropdownItem *portChooser() const { return ports_; }
    TN *noDeviceText() const { return noDevice_; }
    QLineEdit *recordAField() const { return recordA_; }
    QLineEdit *recordBField() const { return recordB_; }
    QPushButton *modifyButton() const { return modify_; }
    QPushButton *exportButton() const { return export_; }
    StatusLine *statusLine() const { return status_; }

signals:
    // After each export and its dialog have ended.
    void logExportDone();

private:
    void build();
    void refresh();

    std::shared_ptr<PointerEditState> state_;
    TN *warning_ = nullptr;
    TN *channel_ = nullptr;
    DropdownItem *ports_ = nullptr;
    TN *noDevice_ = nullptr;
    TN *data_ = nullptr;
    TN *labelA_ = nullptr;
    TN *labelB_ = nullptr;
    QLineEdit *recordA_ = nullptr;
    QLineEdit *recordB_ = nullptr;
    StatusLine *status_ = nullptr;
    QPushButton *modify_ = nullptr;
    QPushButton *export_ = nullptr;
};
