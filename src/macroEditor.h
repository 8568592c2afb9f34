#pragma once
// The macro editor page: files, command palette, the program's steps, and the
// settings with the macro-number buttons that write the program.
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <memory>

#include "common/ordered_map.h"
#include "common/widget/base_frame.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/status_line.h"
#include "common/widget/tn.h"

class MacroEditorState;

// The step list: rows are dragged to a new place (or moved with Alt+Up and
// Alt+Down); the move goes to the page's state, which redraws the list.
class MacroStepList : public QListWidget {
    Q_OBJECT
public:
    explicit MacroStepList(QWidget *parent = nullptr);

    // The end of a drag: the dragged (current) row goes before the row under
    // the drop, or after it in its lower half.
    void dropEvent(QDropEvent *event) override;

signals:
    // The row `from` is to go before the row that is at `to` now.
    void moveRequested(int from, int to, bool byKeyboard);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class MacroEditor : public BaseFrame {
    Q_OBJECT
public:
    MacroEditor(QString address, QString deviceName, QStringList keyList, SharedParamMap params,
                QWidget *parent = nullptr);
    ~MacroEditor() override;

    MacroEditorState &state() { return *state_; }
    std::shared_ptr<MacroEditorState> sharedState() const { return state_; }

    QListWidget *fileList() const { return fileList_; }
    QListWidget *paletteList() const { return paletteList_; }
    MacroStepList *stepList() const { return stepList_; }
    QLineEdit *iterationField() const { return iterationField_; }
    QLineEdit *waitField() const { return waitField_; }
    DropdownItem *modeDropdown() const { return modeDropdown_; }
    DropdownItem *positionDropdown() const { return positionDropdown_; }
    StatusLine *statusLine() const { return status_; }
    // The macro-number buttons in order, "1" to N.
    QList<QPushButton *> macroButtons() const { return macroButtons_; }

private:
    void build();
    void scheduleRefresh();
    void refresh();
    QPushButton *button(const QString &text, const QColor &color, const QString &name);
    // One macro-number button: pressing it writes the program as that macro.
    QPushButton *MB(const QString &label);

    std::shared_ptr<MacroEditorState> state_;
    QPointer<QListWidget> fileList_;
    QPointer<QListWidget> paletteList_;
    QPointer<MacroStepList> stepList_;
    QPointer<QLineEdit> iterationField_;
    QPointer<QLineEdit> waitField_;
    QPointer<StatusLine> iterationError_;
    QPointer<StatusLine> waitError_;
    QPointer<DropdownItem> modeDropdown_;
    QPointer<DropdownItem> positionDropdown_;
    QPointer<StatusLine> status_;
    QList<QPushButton *> macroButtons_;
    // The fields' texts as typed, kept across a rebuild.
    QString iterationText_;
    QString waitText_;
    bool refreshPending_ = false;
};
