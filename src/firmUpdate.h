#pragma once
// The firmware update page of one device: the firmware files of its folder,
// the version line, the Update and Back to Home buttons, and the progress
// overlay of a flashing run.
#include <QPointer>
#include <memory>

#include "common/widget/base_frame.h"
#include "common/widget/status_line.h"

class FirmUpdateState;
class QListWidget;
class QStackedWidget;
class TN;

class FirmUpdate : public BaseFrame {
    Q_OBJECT
public:
    FirmUpdate(QString address, QString deviceName, QWidget *parent = nullptr);
    ~FirmUpdate() override;

    const QString &address() const { return address_; }
    const QString &deviceName() const { return deviceName_; }
    FirmUpdateState *state() const { return state_.get(); }

    TN *toolDownloadText() const { return toolText_; }
    TN *heading() const { return heading_; }
    TN *instruction() const { return instruction_; }
    QListWidget *fileList() const { return list_; }
    StatusLine *statusLine() const { return status_; }
    QPushButton *updateButton() const { return update_; }
    QPushButton *backHomeButton() const { return backHome_; }
    TN *versionLine() const { return version_; }
    TN *warningLine() const { return warning_; }
    // The two columns (shown while the tools are complete).
    QWidget *columns() const { return columns_; }

    static constexpr int listSize = 300;
    static constexpr QSize buttonSize{140, 35};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void placeWarning();
    void returnToMainScreen();

    QString address_;
    QString deviceName_;
    std::shared_ptr<FirmUpdateState> state_;

    QStackedWidget *content_;
    TN *toolText_;
    QWidget *columns_;
    TN *heading_;
    TN *instruction_;
    QListWidget *list_;
    StatusLine *status_;
    QPushButton *update_;
    QPushButton *backHome_;
    TN *version_;
    TN *warning_ = nullptr;
};
