/*
 * Builds each page as a column of a fixed 56-pixel title bar over a scroll area, with an optional
 * floating button placed by hand over both. The body sits in a holder widget that the scroll area
 * shows at the holder's own size, so a body larger than the view scrolls rather than shrinks. The
 * setters for the body, the floating button and the actions delete what they replace. The back
 * button's visibility and the floating button's place are worked out again on show and resize.
 */
#include "common/widget/base_frame.h"
#include "common/widget/focus_in_view.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/theme.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_parts.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"

namespace {
constexpr int kTitleBarHeight = 56;
constexpr int kFabMargin = 16;
constexpr int kFabSize = 56;

} // namespace

BaseFrame::BaseFrame(const QString &title, QWidget *body, QWidget *floatingActionButton,
                     const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    titleBar_ = new QWidget(this);
    titleBar_->setObjectName(QStringLiteral("titleBar"));
    titleBar_->setFixedHeight(kTitleBarHeight);
    auto *bar = new QHBoxLayout(titleBar_);
    bar->setContentsMargins(4, 0, 8, 0);
    bar->setSpacing(8);

    back_ = makeBackButton(this);
    // Moved into the title bar so the bar's layout holds it; it stays hidden until
    // updateBackButton finds the page pushed.
    back_->setParent(titleBar_);
    back_->hide();
    bar->addWidget(back_);

    titleLabel_ = new QLabel(title, titleBar_);
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setFont(TN::standardFont(20, 500));
    bar->addSpacing(12);
    bar->addWidget(titleLabel_, 1);

    actionsLayout_ = new QHBoxLayout;
    actionsLayout_->setSpacing(8);
    bar->addLayout(actionsLayout_);

    auto *shadow = new QGraphicsDropShadowEffect(titleBar_);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 90));
    titleBar_->setGraphicsEffect(shadow);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageBody"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Not resizable: the holder keeps its own size instead of being stretched or squeezed to the
    // viewport.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    styleScrollBars(scroll_);
    keepFocusInView(scroll_);
    // The body is no tab stop of its own (it could show no focus); it still
    // scrolls to whichever control inside takes the focus.
    scroll_->setFocusPolicy(Qt::NoFocus);

    column->addWidget(titleBar_);
    column->addWidget(scroll_, 1);
    // The shadow falls on the body.
    titleBar_->raise();

    // These run only after the bar and the scroll area exist, since each writes into them.
    setBody(body);
    setActions(actions);
    setFloatingActionButton(floatingActionButton);
    applyTheme();
    onDisplayModeChanged(this, [this] { applyTheme(); });
}

QString BaseFrame::title() const { return titleLabel_->text(); }

void BaseFrame::setTitle(const QString &title)
{
    if (titleLabel_->text() != title)
        titleLabel_->setText(title);
}

void BaseFrame::setBody(QWidget *body)
{
    if (body == body_)
        return;
    // The holder follows the body's own size as its content changes.
    auto *holder = new QWidget;
    auto *l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSizeConstraint(QLayout::SetFixedSize);
    if (body)
        l->addWidget(body);
    // The previous holder is deleted with the previous body inside it; a null body leaves an empty
    // holder.
    delete scroll_->takeWidget();
    scroll_->setWidget(holder);
    // A widget set on a scroll area that is already visible must be shown explicitly.
    holder->show();
    body_ = body;
}

void BaseFrame::setFloatingActionButton(QWidget *button)
{
    if (button == fab_)
        return;
    delete fab_;
    fab_ = button;
    if (fab_) {
        fab_->setParent(this);
        fab_->show();
        placeFloatingButton();
    }
}

void BaseFrame::setActions(const QList<QWidget *> &actions)
{
    // Old actions that are also in the new list survive; only the dropped ones are deleted.
    for (QWidget *w : std::as_const(actions_))
        if (!actions.contains(w))
            delete w;
    actions_ = actions;
    for (QWidget *w : actions) {
        // Taking each widget out and adding it again puts the layout in the list's order, also for
        // widgets already in it.
        actionsLayout_->removeWidget(w);
        actionsLayout_->addWidget(w);
    }
}

OverlayLoading *BaseFrame::overlay()
{
    if (!overlay_) {
        // Over the viewport, not the scroll area: a reader's tree holds only a
        // scroll area's viewport and scroll bars, and the overlay must be in it.
        overlay_ = new OverlayLoading(scroll_->viewport());
        // An overlay made after the button would otherwise be stacked above it.
        if (fab_)
            fab_->raise();
    }
    return overlay_;
}

void BaseFrame::applyTheme()
{
    fillBackground(titleBar_, AppTheme::titleBarColor());
    QPalette tp = titleLabel_->palette();
    tp.setColor(QPalette::WindowText, Qt::white);
    titleLabel_->setPalette(tp);
    fillBackground(scroll_->viewport(), AppTheme::pageBackgroundColor());
    fillBackground(this, AppTheme::pageBackgroundColor());
}

void BaseFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rechecked on every show, since the page may have moved within its stack while it was hidden.
    updateBackButton();
    placeFloatingButton();
}

void BaseFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingButton();
}

void BaseFrame::updateBackButton()
{
    PageStack *stack = PageStack::of(this);
    // Only a page above the stack's first (index 0) counts as pushed; with no stack, or at index
    // 0, the button stays hidden.
    const bool pushed = stack && stack->indexOf(stack->pageOf(this)) > 0;
    back_->setVisible(pushed);
}

void BaseFrame::placeFloatingButton()
{
    if (!fab_)
        return;
    // Before its first layout the button may still have an empty size, so its size hint is used
    // instead.
    const QSize s = fab_->size().isEmpty() ? fab_->sizeHint() : fab_->size();
    // Placed 16 pixels in from the lower-right corner: in a 400×700 frame, a 56×56 button goes to
    // (328, 628).
    fab_->move(width() - kFabMargin - s.width(), height() - kFabMargin - s.height());
    // Raised each time so it stays above the scroll area and the title bar.
    fab_->raise();
}

FloatingButton::FloatingButton(char32_t codePoint, GlyphStyle style, const QColor &color,
                               QWidget *parent)
    : QPushButton(parent)
{
    setFixedSize(kFabSize, kFabSize);
    setIcon(glyphIcon(codePoint, style, 24, Qt::white));
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 110));
    setGraphicsEffect(shadow);
    setColor(color);
}

void FloatingButton::setColor(const QColor &color)
{
    color_ = color;
    // A radius of half the 56-pixel side, 28, makes the button round; the pressed state uses the
    // colour darkened with factor 115.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }"
                                 "QPushButton:pressed { background: %3; }")
                      .arg(cssColor(color))
                      .arg(kFabSize / 2)
                      .arg(cssColor(color.darker(115))) +
                  focusRingStyle(QStringLiteral("QPushButton"), kFabSize / 2));
}
