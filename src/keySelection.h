#pragma once
// The key selection page every key button opens: it shows the assignment
// being built, Clear, OK and Cancel, and four input panels under their tabs,
// and closes with the new assignment text (OK) or nothing (Cancel, back).
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/ordered_map.h"
#include "common/widget/base_frame.h"

class PageStack;
class QPushButton;
class QVBoxLayout;
class TN;

// The page's data; no widgets, so it can be driven on its own.
class KeySelectionState : public QObject {
    Q_OBJECT
public:
    enum class Panel { Keyboard, NumPad, Pad, Macro, None };

    // keyList: the opening screen's own label list, which its writes encode
    // with; the key buttons then show its labels whatever "keyboard" holds.
    KeySelectionState(QString initialText, SharedParamMap params, QString deviceName, int fromMacro,
                      QStringList keyList = {}, QObject *parent = nullptr);

    // Shows the key's current assignment: setKey with the initial text.
    void start();
    // Replaces the whole assignment text; every report of a panel comes here.
    void setKey(const QString &text);
    // Shows the tab of the label (its position in tabLabels); an unknown label shows no panel.
    void selectTab(const QString &label);

    const QString &initialText() const { return initialText_; }
    const SharedParamMap &params() const { return params_; }
    // The map the panels read: params, with "keyboard" and "keyboardLength"
    // naming the layout and catalogue of the screen's keyList where one was
    // given and the map says otherwise.
    SharedParamMap panelParams() const;
    const QString &deviceName() const { return deviceName_; }
    int fromMacro() const { return fromMacro_; }

    const QString &selection() const { return selection_; }
    const QStringList &tabLabels() const { return tabLabels_; }
    int tabIndex() const { return tabIndex_; }
    Panel panel() const;

signals:
    // After every setKey and tab change: the page is to be rebuilt.
    void changed();

private:
    QString initialText_;
    SharedParamMap params_;
    QString deviceName_;
    int fromMacro_;
    QStringList keyList_;

    QString selection_;
    QStringList tabLabels_;
    int tabIndex_ = 0;
};

class KeySelection : public BaseFrame {
    Q_OBJECT
public:
    // fromMacro is 1 when the macro editor asks for the key of a "Press Key",
    // "Release Key" or "Write Key" step: the page then offers no modifiers.
    KeySelection(QString initialText, SharedParamMap params, QString deviceName, int fromMacro = 0,
                 QStringList keyList = {}, QWidget *parent = nullptr);

    // Pushes the page on the stack and waits for it to close: the new
    // assignment text (possibly "") for OK, nothing for Cancel, the back
    // button or the page being removed. The opener must check that it still
    // exists after the await before it touches itself.
    static QCoro::Task<std::optional<QString>> open(PageStack &stack, QString initialText, SharedParamMap params,
                                                    QString deviceName, int fromMacro = 0, QStringList keyList = {});

    KeySelectionState &state() { return *state_; }
    // The panel of the shown tab; nullptr for none.
    QWidget *panel() const { return panel_; }

private:
    void build();
    void scheduleRebuild();
    void rebuild();
    // Makes the shown tab's panel; each key group's Tab stop stays where it
    // was, and the control named `focused` takes the focus.
    void placePanel(const QString &focused);
    QWidget *makePanel();
    QPushButton *button(const QString &text, const QColor &color, const QString &name);

    KeySelectionState *state_;
    QPointer<QWidget> panel_;
    QWidget *panelHolder_ = nullptr;
    QVBoxLayout *panelLayout_ = nullptr;
    TN *selectionText_ = nullptr;
    QWidget *selectionBox_ = nullptr;
    bool rebuildPending_ = false;
    // The Tab stop of each key group (by its name), kept across the panels made anew.
    QHash<QString, QString> gridStops_;
};
