#include "common/widget/base_frame.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/theme.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"

namespace {
constexpr int kTitleBarHeight = 56;
constexpr int kFabMargin = 16;
constexpr int kFabSize = 56;

QString scrollBarStyle()
{
    const QColor thumb = QColor::fromRgba(themecolor::blue);
    QColor track = thumb;
    track.setAlphaF(0.2);
    return QStringLiteral(
               "QScrollBar { background: %1; border-radius: 4px; margin: 0; }"
               "QScrollBar:vertical { width: 8px; } QScrollBar:horizontal { height: 8px; }"
               "QScrollBar::handle { background: %2; border-radius: 4px; }"
               "QScrollBar::handle:vertical { min-height: 24px; }"
               "QScrollBar::handle:horizontal { min-width: 24px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(cssColor(track), cssColor(thumb));
}

void fill(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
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

    back_ = new QToolButton(titleBar_);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setAutoRaise(true);
    back_->setFixedSize(48, 48);
    back_->setIconSize(QSize(24, 24));
    back_->setIcon(glyphIcon(glyph::arrowLeft, GlyphStyle::solid, 20, Qt::white));
    back_->setCursor(Qt::PointingHandCursor);
    back_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    back_->hide();
    connect(back_, &QToolButton::clicked, this, [this] { PageStack::closePage(this); });
    bar->addWidget(back_);

    titleLabel_ = new QLabel(title, titleBar_);
    titleLabel_->setTextFormat(Qt::PlainText);
    QFont tf = titleLabel_->font();
    tf.setPixelSize(20);
    tf.setWeight(QFont::Medium);
    titleLabel_->setFont(tf);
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
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->verticalScrollBar()->setStyleSheet(scrollBarStyle());
    scroll_->horizontalScrollBar()->setStyleSheet(scrollBarStyle());

    column->addWidget(titleBar_);
    column->addWidget(scroll_, 1);
    // The shadow falls on the body.
    titleBar_->raise();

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
    delete scroll_->takeWidget();
    scroll_->setWidget(holder);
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
    for (QWidget *w : std::as_const(actions_))
        if (!actions.contains(w))
            delete w;
    actions_ = actions;
    for (QWidget *w : actions) {
        actionsLayout_->removeWidget(w);
        actionsLayout_->addWidget(w);
    }
}

OverlayLoading *BaseFrame::overlay()
{
    if (!overlay_) {
        overlay_ = new OverlayLoading(scroll_);
        if (fab_)
            fab_->raise();
    }
    return overlay_;
}

void BaseFrame::applyTheme()
{
    fill(titleBar_, AppTheme::titleBarColor());
    QPalette tp = titleLabel_->palette();
    tp.setColor(QPalette::WindowText, Qt::white);
    titleLabel_->setPalette(tp);
    fill(scroll_->viewport(), AppTheme::pageBackgroundColor());
    fill(this, AppTheme::pageBackgroundColor());
}

void BaseFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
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
    const bool pushed = stack && stack->indexOf(stack->pageOf(this)) > 0;
    back_->setVisible(pushed);
}

void BaseFrame::placeFloatingButton()
{
    if (!fab_)
        return;
    const QSize s = fab_->size().isEmpty() ? fab_->sizeHint() : fab_->size();
    fab_->move(width() - kFabMargin - s.width(), height() - kFabMargin - s.height());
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
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }"
                                 "QPushButton:pressed { background: %3; }")
                      .arg(cssColor(color))
                      .arg(kFabSize / 2)
                      .arg(cssColor(color.darker(115))));
}
