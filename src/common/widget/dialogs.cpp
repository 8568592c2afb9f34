/*
 * Shows dialog panels on a barrier widget laid over a whole window and returns their answer
 * through a coroutine. ModalBarrier::show makes the barrier a child of the window, centres the
 * panel on it, moves the focus inside and awaits the barrier's completion. A panel's button calls
 * closeWith, which walks up to the barrier; its finish() hides it, gives the focus back, completes
 * with the value and deletes it later. A click outside the panel, Escape or the barrier's
 * destruction ends the dialog with nothing instead. The panels close with a QVariant that
 * DialogUtils and DialogUtilsGeneral turn back into a string or a bool.
 */
#include "common/widget/dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/theme.h"
#include "common/widget/accessible_role.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"

namespace {
constexpr int kPanelWidth = 360;
constexpr int kContentHeight = 80;
constexpr QSize kButton{100, 40};

QPushButton *dialogButton(const QString &text, const QColor &color, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFixedSize(kButton);
    b->setCursor(Qt::PointingHandCursor);
    // Enter presses the focused button, as Space does.
    b->setAutoDefault(true);
    QFont f = TN::standardFont(12, 500);
    b->setFont(f);
    b->setProperty("color", color);
    b->setStyleSheet(filledButtonStyle(color, 4));
    return b;
}

QHBoxLayout *buttonRow(QPushButton *first, QPushButton *second)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch(1);
    row->addWidget(first);
    if (second)
        row->addWidget(second);
    return row;
}
} // namespace

// ---- ModalBarrier -----------------------------------------------------------

ModalBarrier::ModalBarrier(QWidget *window, QWidget *panel) : QWidget(window), panel_(panel)
{
    setObjectName(QStringLiteral("modalBarrier"));
    // Mouse events stop at the barrier and do not reach the window beneath it.
    setAttribute(Qt::WA_NoMousePropagation);
    // A focus target of its own, so Escape still reaches keyPressEvent when the panel has no
    // focusable control.
    setFocusPolicy(Qt::StrongFocus);
    panel_->setParent(this);
    setGeometry(window->rect());
    // Watching the window's resizes keeps the barrier covering it; see eventFilter.
    window->installEventFilter(this);
}

// If the window deletes the barrier before the dialog closes, the waiting caller still resumes,
// with nothing.
ModalBarrier::~ModalBarrier() { done_.complete(std::nullopt); }

QCoro::Task<ModalBarrier::Result> ModalBarrier::show(QWidget *context, QWidget *panel)
{
    // Without a context the active window is used; with neither, the panel is deleted and nothing
    // is returned at once.
    QWidget *window = context ? context->window() : QApplication::activeWindow();
    if (!window) {
        delete panel;
        co_return std::nullopt;
    }
    auto *barrier = new ModalBarrier(window, panel);
    // Recorded before the panel takes the focus, so that finish() can give it back.
    barrier->previousFocus_ = QApplication::focusWidget();
    barrier->QWidget::show();
    barrier->raise();
    // Sized to its contents before it is centred: a 360×200 panel on an 800×600 barrier lands at
    // (220, 200).
    panel->adjustSize();
    panel->move((barrier->width() - panel->width()) / 2, (barrier->height() - panel->height()) / 2);
    panel->show();
    // The panel's own first control takes the focus, else the barrier (for Escape).
    QWidget *first = panel->nextInFocusChain();
    bool focused = false;
    for (QWidget *w = first; w && w != panel; w = w->nextInFocusChain()) {
        if (panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
            && w->isVisibleTo(panel)) {
            w->setFocus(Qt::PopupFocusReason);
            focused = true;
            break;
        }
    }
    if (!focused)
        barrier->setFocus(Qt::PopupFocusReason);
    // Awaited through a local rather than through the member, since finish() has the barrier
    // deleted later.
    auto done = barrier->done_;
    co_return co_await done.wait();
}

ModalBarrier *ModalBarrier::of(const QWidget *widget)
{
    // Walks from the widget itself up through its parents; the first barrier found wins.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *b = qobject_cast<ModalBarrier *>(const_cast<QWidget *>(w)))
            return b;
    return nullptr;
}

bool ModalBarrier::closeWith(const QWidget *widget, Result result)
{
    ModalBarrier *b = of(widget);
    if (!b)
        return false;
    b->finish(std::move(result));
    return true;
}

void ModalBarrier::finish(Result result)
{
    // A second close, such as a double click or Escape after OK, is ignored once the completion is
    // done.
    if (done_.isDone())
        return;
    hide();
    if (previousFocus_)
        previousFocus_->setFocus();
    done_.complete(std::move(result));
    // Deleted later rather than now, since finish() may be running inside one of the barrier's own
    // event handlers or a panel button's signal.
    deleteLater();
}

bool ModalBarrier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Follows the window's new size and centres the panel again.
        setGeometry(parentWidget()->rect());
        panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

void ModalBarrier::mousePressEvent(QMouseEvent *event)
{
    // Only a press that starts outside the panel arms a dismissal, and the release must be outside
    // too; a drag from inside to outside closes nothing.
    pressedOutside_ = !panel_->geometry().contains(event->position().toPoint());
    event->accept();
}

void ModalBarrier::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (pressedOutside_ && !panel_->geometry().contains(event->position().toPoint()))
        finish(std::nullopt);
    pressedOutside_ = false;
}

void ModalBarrier::keyPressEvent(QKeyEvent *event)
{
    // Keys the panel's controls leave unhandled end here.
    if (event->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    // Other unhandled keys are swallowed, so they do not reach the window behind.
    event->accept();
}

void ModalBarrier::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(themecolor::dialogBarrier));
}

bool ModalBarrier::focusNextPrevChild(bool next)
{
    // Tab stays inside the dialog.
    QWidget *current = QApplication::focusWidget();
    // With no focus anywhere, the walk starts from the panel.
    QWidget *w = current ? current : panel_;
    // The guard bounds the walk in case the chain never leads back to its start.
    for (int guard = 0; guard < 1000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // Stops after a full round of the chain that found no other candidate.
        if (!w || w == current)
            break;
        if (panel_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
            && w->isVisible()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Returning true even when nothing was found keeps Qt from moving the focus out of the dialog.
    return true;
}

// ---- DialogPanel ------------------------------------------------------------

DialogPanel::DialogPanel(QWidget *parent) : QFrame(parent), background_(AppTheme::dialogBackgroundColor())
{
    setObjectName(QStringLiteral("dialogPanel"));
    setFixedWidth(kPanelWidth);
    QPalette p = palette();
    p.setColor(QPalette::Window, background_);
    setPalette(p);
    // Heard as a dialog until setHeard gives a more exact role.
    setAccessibleRole(this, QAccessible::Dialog);
}

void DialogPanel::setHeard(const QString &name, QAccessible::Role role,
                           std::initializer_list<QAbstractButton *> buttons)
{
    setAccessibleRole(this, role);
    // Line breaks become spaces, so the spoken name is a single line.
    const QString spoken = QString(name).replace(QLatin1Char('\n'), QLatin1Char(' '));
    setAccessibleName(spoken);
    // Each button is described by the same name, so a reader landing on it hears what it answers.
    for (QAbstractButton *b : buttons)
        b->setAccessibleDescription(spoken);
}

void DialogPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background_);
    p.drawRoundedRect(rect(), 4, 4);
}

// ---- TextEditingDialog ------------------------------------------------------

TextEditingDialog::TextEditingDialog(const QString &initialText, const QString &label, QWidget *parent)
    : DialogPanel(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);

    auto *content = new QWidget(this);
    content->setFixedHeight(kContentHeight);
    auto *cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(4);
    label_ = new TN(label, 16, 400, AppTheme::dialogTextColor(), content);
    label_->setWordWrap(true);
    field_ = new QLineEdit(initialText, content);
    field_->setFont(TN::standardFont(16, 400));
    field_->setMinimumHeight(36);
    field_->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: transparent; border: none;"
                       " border-bottom: 1px solid %2; border-top-left-radius: 4px; border-top-right-radius: 4px;"
                       " padding: 4px 0; selection-background-color: %3; }"
                       "QLineEdit:focus { border-bottom: 2px solid %3; }")
            .arg(cssColor(AppTheme::fieldTextColor()), cssColor(AppTheme::fieldUnderlineColor()),
                 cssColor(AppTheme::fieldFocusColor())));
    // The panel filters the field's events so it can select the text on focus; see eventFilter.
    field_->installEventFilter(this);
    // The field is named by the prompt above it.
    label_->setBuddy(field_);
    field_->setAccessibleName(QString(label).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    cl->addWidget(label_);
    cl->addWidget(field_);
    cl->addStretch(1);
    column->addWidget(content);

    ok_ = dialogButton(QStringLiteral("OK"), AppTheme::successButtonColor(), this);
    cancel_ = dialogButton(currentStrings().cancel(), AppTheme::secondaryButtonColor(), this);
    column->addLayout(buttonRow(ok_, cancel_));

    setHeard(label, QAccessible::Dialog, {ok_, cancel_});

    // Enter in the field closes with its text, as OK does; Cancel closes with an empty string,
    // which is still a value, unlike a dismissal.
    connect(field_, &QLineEdit::returnPressed, this, [this] { ModalBarrier::closeWith(this, field_->text()); });
    connect(ok_, &QPushButton::clicked, this, [this] { ModalBarrier::closeWith(this, field_->text()); });
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalBarrier::closeWith(this, QString()); });
}

bool TextEditingDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_ && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor, so that
        // typing always replaces the whole text.
        QTimer::singleShot(0, field_, [f = field_] { f->selectAll(); });
        // Also selected at once, so the text is selected even before the queued call runs.
        field_->selectAll();
    }
    return DialogPanel::eventFilter(watched, event);
}

// ---- GeneralDialog ----------------------------------------------------------

GeneralDialog::GeneralDialog(const QString &message, QWidget *parent) : DialogPanel(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    message_ = new TN(message, 16, 400, AppTheme::dialogTextColor(), this);
    message_->setWordWrap(true);
    // A fixed height keeps the dialog the same size whatever the message's length.
    message_->setFixedHeight(kContentHeight);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(message_);
    ok_ = dialogButton(QStringLiteral("OK"), AppTheme::successButtonColor(), this);
    cancel_ = dialogButton(currentStrings().cancel(), AppTheme::secondaryButtonColor(), this);
    column->addLayout(buttonRow(ok_, cancel_));
    setHeard(message, QAccessible::Dialog, {ok_, cancel_});
    // Both buttons close with a value; only the barrier itself closes without one.
    connect(ok_, &QPushButton::clicked, this, [this] { ModalBarrier::closeWith(this, true); });
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalBarrier::closeWith(this, false); });
}

// ---- MessageDialog ----------------------------------------------------------

MessageDialog::MessageDialog(const QString &title, const QString &content, QWidget *parent) : DialogPanel(parent)
{
    // 120 pixels wider than the other dialogs, 480 in all.
    setFixedWidth(kPanelWidth + 120);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    // The title colour comes straight from the display mode rather than from the dialog text
    // colour.
    const QColor text = isDarkMode() ? QColor::fromRgba(themecolor::white) : QColor::fromRgba(themecolor::black87);
    title_ = new TN(title, 20, 500, text, this);
    content_ = new TN(content, 14, 400, AppTheme::dialogTextColor(), this);
    content_->setWordWrap(true);
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    content_->setCursor(Qt::IBeamCursor);
    column->addWidget(title_);
    column->addWidget(content_);
    ok_ = dialogButton(QStringLiteral("OK"), AppTheme::primaryButtonColor(), this);
    column->addLayout(buttonRow(ok_, nullptr));
    // Announced as an alert named by its title, with the content as the panel's description.
    setHeard(title, QAccessible::AlertMessage, {ok_});
    setAccessibleDescription(content);
    connect(ok_, &QPushButton::clicked, this, [this] { ModalBarrier::closeWith(this, true); });
}

QCoro::Task<> MessageDialog::show(QWidget *context, const QString &title, const QString &content)
{
    // The result is dropped; the task only waits for the close.
    co_await ModalBarrier::show(context, new MessageDialog(title, content));
}

// ---- DialogUtils ------------------------------------------------------------

QCoro::Task<std::optional<QString>> DialogUtils::showEditingDialog(QWidget *context, const QString &label,
                                                                   const QString &initialText)
{
    const auto r = co_await ModalBarrier::show(context, new TextEditingDialog(initialText, label));
    // When dismissed, nothing; otherwise the QVariant from closeWith becomes the string, which is
    // empty for Cancel.
    if (!r)
        co_return std::nullopt;
    co_return r->toString();
}

QCoro::Task<std::optional<bool>> DialogUtilsGeneral::showEditingDialog(QWidget *context, const QString &message)
{
    const auto r = co_await ModalBarrier::show(context, new GeneralDialog(message));
    if (!r)
        co_return std::nullopt;
    // true from OK, false from Cancel.
    co_return r->toBool();
}
