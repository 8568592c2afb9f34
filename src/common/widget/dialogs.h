#pragma once
// The modal dialogs. Each is laid over its context's window on a barrier and
// awaited: a click on the barrier (outside the dialog) or Escape closes it
// without a value. Never run in a nested event loop.
#include <QAccessible>
#include <QFrame>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/completion.h"

class QAbstractButton;
class QLineEdit;
class QPushButton;
class TN;

// The barrier over a window that holds one dialog panel.
class ModalBarrier : public QWidget {
    Q_OBJECT
public:
    using Result = std::optional<QVariant>;

    // Shows panel centred over context's window; the barrier owns it. Completes
    // with the value the panel closes with, or nothing when dismissed (also
    // when the window goes away).
    static QCoro::Task<Result> show(QWidget *context, QWidget *panel);
    // Closes the dialog that widget lies in.
    static bool closeWith(const QWidget *widget, Result result);
    // The barrier that widget lies in.
    static ModalBarrier *of(const QWidget *widget);

    QWidget *panel() const { return panel_; }
    ~ModalBarrier() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    ModalBarrier(QWidget *window, QWidget *panel);
    void finish(Result result);

    QWidget *panel_;
    QPointer<QWidget> previousFocus_;
    bool pressedOutside_ = false;
    tavrik::Completion<Result> done_;
};

// The card of a dialog: rounded, in the dialog background of the display mode.
// A reader hears it as a dialog (a notice as an alert) named by its question
// or title, and each of its buttons described by that name.
class DialogPanel : public QFrame {
    Q_OBJECT
public:
    explicit DialogPanel(QWidget *parent = nullptr);
    QColor background() const { return background_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void setHeard(const QString &name, QAccessible::Role role, std::initializer_list<QAbstractButton *> buttons);

private:
    QColor background_;
};

class TextEditingDialog : public DialogPanel {
    Q_OBJECT
public:
    TextEditingDialog(const QString &initialText, const QString &label, QWidget *parent = nullptr);
    QLineEdit *field() const { return field_; }
    TN *labelText() const { return label_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *field_;
    TN *label_;
    QPushButton *ok_;
    QPushButton *cancel_;
};

class GeneralDialog : public DialogPanel {
    Q_OBJECT
public:
    explicit GeneralDialog(const QString &message, QWidget *parent = nullptr);
    TN *messageText() const { return message_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    TN *message_;
    QPushButton *ok_;
    QPushButton *cancel_;
};

// A titled notice with selectable content and one "OK" button.
class MessageDialog : public DialogPanel {
    Q_OBJECT
public:
    MessageDialog(const QString &title, const QString &content, QWidget *parent = nullptr);
    TN *titleText() const { return title_; }
    TN *contentText() const { return content_; }
    QPushButton *okButton() const { return ok_; }

    // Completes when the dialog has closed, however it was closed.
    static QCoro::Task<> show(QWidget *context, const QString &title, const QString &content);

private:
    TN *title_;
    TN *content_;
    QPushButton *ok_;
};

class DialogUtils {
public:
    // OK or Enter: the field's text (maybe empty); Cancel: ""; dismissed: nothing.
    static QCoro::Task<std::optional<QString>> showEditingDialog(QWidget *context, const QString &label,
                                                                 const QString &initialText);
};

class DialogUtilsGeneral {
public:
    // OK: true; Cancel: false; dismissed: nothing. Only true is consent.
    static QCoro::Task<std::optional<bool>> showEditingDialog(QWidget *context, const QString &message);
};
