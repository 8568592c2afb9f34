#pragma once
// The macro editor's data and operations, without widgets: the program being
// composed, the macro files of the device and the write into a macro block.
// The page renders it and answers its three questions (key selection, text
// input, yes/no) through Prompts.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/ordered_map.h"
#include "macro_program.h"

struct DeviceProfile;

class MacroEditorState : public QObject, public std::enable_shared_from_this<MacroEditorState> {
    Q_OBJECT
public:
    struct Prompts {
        // The key selection page with an initial text; fromMacro 1 offers no
        // modifiers. The chosen text, or nothing when left without a choice.
        std::function<QCoro::Task<std::optional<QString>>(QString initialText, int fromMacro)> selectKey;
        // The text input dialog: the typed text, "" on Cancel, nothing when dismissed.
        std::function<QCoro::Task<std::optional<QString>>(QString label, QString initialText)> askText;
        // The yes/no dialog: true on OK.
        std::function<QCoro::Task<std::optional<bool>>(QString message)> confirm;
    };

    // Made shared: a write that runs keeps its state alive after the page closed.
    static std::shared_ptr<MacroEditorState> create(QString address, QString deviceName, QStringList keyList,
                                                    SharedParamMap params);
    MacroEditorState(QString address, QString deviceName, QStringList keyList, SharedParamMap params);

    void setPrompts(Prompts prompts) { prompts_ = std::move(prompts); }
    // Messages and redraws reach the page only while it is shown.
    void setShown(bool shown) { shown_ = shown; }
    bool isShown() const { return shown_; }

    // The start: profile data, the modes, the button rows, the first listing.
    void initState();

    // Row gestures of the three lists.
    void selectFile(int row);
    void selectCommand(int row);
    void selectStep(int row);
    void activateFile(int row);    // select and load
    void activateCommand(int row); // select and add that kind
    void activateStep(int row);    // select and edit

    void changeIterationMode(const QString &name, const QString &modeName);
    void changeAddPosition(const QString &name, const QString &positionName);
    void listMacroItemUpdate();
    void listDualTriggerItemUpdate();
    void listTapHoldItemUpdate();
    void listDoubleTapItemUpdate();

    QCoro::Task<> addCommand(QString kind, int selected);
    QCoro::Task<> editCommand(QString text, int index);
    QCoro::Task<> deleteCommand();
    // A dragged step: removed at `from`, put before the row that was at `to`.
    void moveStep(int from, int to);

    // The two fields, as the user types.
    void setIterationText(const QString &text);
    void setWaitText(const QString &text);

    // With a number: the silent copy "NN" after a write; without: the selected file.
    QCoro::Task<> saveMacrofile(std::optional<int> number = std::nullopt);
    QCoro::Task<> saveAsMacrofile();
    QCoro::Task<> readMacroFile();
    QCoro::Task<> deleteMacrofile();
    QCoro::Task<> loadFiles();

    // Writes the program as macro `number` (the button's label).
    QCoro::Task<> flashMacro(QString number);

    void textUpdate(const QString &message, int seconds);

    // ---- fields
    const QString &address() const { return address_; }
    const QString &deviceName() const { return deviceName_; }
    const QStringList &keyList() const { return keyList_; }
    const SharedParamMap &params() const { return params_; }
    const DeviceProfile *profile() const { return profile_; }

    const QString &macroFolder() const { return macroFolder_; }
    int addPosition() const { return addPosition_; }
    bool isLoading() const { return isLoading_; }
    int selectedFile() const { return selectedFile_; }
    int selectedCommand() const { return selectedCommand_; }
    int selectedStep() const { return selectedStep_; }
    int iterationCount() const { return iterationCount_; }
    int macroMode() const { return macroMode_; }
    int waitTime() const { return waitTime_; }
    const QStringList &modeNames() const { return modeNames_; }
    const QList<int> &macroAddresses() const { return macroAddresses_; }
    const QStringList &commandPalette() const { return commandPalette_; }
    int buttonRows() const { return buttonRows_; }
    const QStringList &macroFileNames() const { return macroFileNames_; }
    const QStringList &steps() const { return steps_; }
    const QString &statusText() const { return statusText_; }
    const QList<int> &keyCodes() const { return keyCodes_; }
    const QString &pathSeparator() const { return pathSeparator_; }
    bool hasReleaseWait() const;

    // The iteration field's text as last set by the start or a load.
    const QString &iterationText() const { return iterationText_; }
    // The fields' error lines; empty when the text is a number.
    QString iterationError() const;
    QString waitError() const;

    // Test hooks: the state's program as the write and the files see it.
    macro::Program program() const;
    void setSteps(const QStringList &steps) { steps_ = steps; emit changed(); }

signals:
    // Any field changed: the page is to be redrawn.
    void changed();
    // The start or a load set the iteration field's text.
    void iterationTextSet(const QString &text);
    // A message went to the status line for that many seconds.
    void statusShown(const QString &message, int seconds);
    // A listing of the macro folder ended.
    void filesListed();
    // A write ended (also on a refusal); written is false when anything failed.
    void flashEnded(bool written);

private:
    QCoro::Task<std::optional<QString>> selectKey(QString initialText, int fromMacro);
    QCoro::Task<std::optional<QString>> askText(QString label, QString initialText);
    // The yes/no question "dialogDelete": true only for yes.
    QCoro::Task<bool> confirmDelete();
    QCoro::Task<QString> askStep(QString kind, std::optional<QString> current);
    void applyMode(int mode);
    QString folderPath() const;
    // Writes the program whole to the named file of the macro folder.
    bool writeFile(const QString &name) const;
    QString stepFromKey(const QString &kind, QString result) const;

    QString address_;
    QString deviceName_;
    QStringList keyList_;
    SharedParamMap params_;
    const DeviceProfile *profile_ = nullptr;
    Prompts prompts_;
    bool shown_ = true;

    QString macroFolder_;
    int addPosition_ = 0;
    bool isLoading_ = false;
    int selectedFile_ = -1;
    int selectedCommand_ = -1;
    int selectedStep_ = -1;
    int iterationCount_ = 1;
    int macroMode_ = 1;
    int waitTime_ = 50;
    QStringList modeNames_;
    QList<int> macroAddresses_;
    QStringList commandPalette_;
    int buttonRows_ = 1;
    QStringList macroFileNames_;
    QStringList steps_;
    QString statusText_;
    QList<int> keyCodes_;
    QString pathSeparator_ = QStringLiteral("/");

    QString iterationText_;
    bool iterationValid_ = true;
    bool waitValid_ = true;
};
