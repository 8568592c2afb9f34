/*
 * Draws the device picture panel from a DeviceViewState it owns: the state supplies the picture
 * path, the hover flag and the image window title, and each of its changed signals runs render.
 * render reloads the pixmap only when the path differs, then schedules a repaint. paintEvent fits
 * the picture inside a margin kept for the focus ring, draws the ring while focused, and lays a
 * centred badge over it while hovered. A click asks the state to start a separate image window; if
 * none starts and the panel is visible, a black dialog inside the window shows the same picture
 * with a title bar and a close button.
 */
#include "device/view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async.h"
#include "common/fonts.h"
#include "common/widget/dialogs.h"
#include "common/widget/tn.h"
#include "device/picture_paths.h"
#include "i18n/control_names.h"
#include "main2.h"
#include "title_bar.h"

// The state is parented to the panel, so it is deleted with it; render is called by hand here
// because the state's constructor emits changed before this connection exists.
DeviceView::DeviceView(const QString &deviceName, const QString &direction, QWidget *parent)
    : QAbstractButton(parent), state_(new DeviceViewState(deviceName, direction, this))
{
    setObjectName(QStringLiteral("deviceView"));
    setFixedSize(panelWidth, panelHeight);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &DeviceView::openImageWindow);
    connect(state_, &DeviceViewState::changed, this, &DeviceView::render);
    render();
}

void DeviceView::render()
{
    // Comparing with the last loaded path stops a hover change, which also emits changed, from
    // reading the file again.
    if (loadedPath_ != state_->viewPath()) {
        loadedPath_ = state_->viewPath();
        pixmap_ = QPixmap(tavrik::pictures::resource(loadedPath_));
    }
    // Named by what the image window it opens is titled.
    if (accessibleName() != state_->windowTitle())
        setAccessibleName(state_->windowTitle());
    // update only schedules a repaint; paintEvent reads pixmap_ and the hover flag when it runs.
    update();
}

void DeviceView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (!pixmap_.isNull()) {
        // Inside the focus ring's room and a gap, so that the ring stands on
        // the page around the picture, never on the picture.
        const QSizeF room = QSizeF(size()) - QSizeF(2 * ringRoom, 2 * ringRoom);
        // Example: the 300 by 250 panel less 3 on each side leaves 294 by 244; a 600 by 400
        // picture scales to 294 by 196 and is centred at (3, 27).
        const QSizeF fitted = pixmap_.deviceIndependentSize().scaled(room, Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.drawPixmap(target, pixmap_, QRectF(pixmap_.rect()));
    }
    // Drawn even without a picture, so keyboard focus stays visible on an empty panel.
    if (hasFocus())
        paintFocusRing(p, rect(), 4);
    // The badge needs both a loaded picture and the pointer over the panel; keyboard focus alone
    // does not show it.
    if (pixmap_.isNull() || !state_->hovered())
        return;

    // The badge: the magnifier and "Click" on black at 70 %.
    const QFont glyphF = glyphFont(GlyphStyle::solid, 12);
    const QFont textF = TN::standardFont(12, 500);
    const QString glyph = glyphText(badgeGlyph);
    const QString label = QStringLiteral("Click");
    const int gw = QFontMetrics(glyphF).horizontalAdvance(glyph);
    const int tw = QFontMetrics(textF).horizontalAdvance(label);
    const int h = std::max(QFontMetrics(glyphF).height(), QFontMetrics(textF).height());
    // 12 of padding on each side, 6 between glyph and text, and 6 above and below the taller font;
    // e.g. a 14-wide glyph and a 30-wide label give a 74-wide badge.
    const QSizeF badge(12 + gw + 6 + tw + 12, h + 12);
    const QRectF box(QPointF((width() - badge.width()) / 2, (height() - badge.height()) / 2), badge);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    // Alpha 179 of 255 is about 0.70.
    p.fillPath(path, QColor(0, 0, 0, 179));
    p.setPen(Qt::white);
    p.setFont(glyphF);
    p.drawText(QRectF(box.left() + 12, box.top(), gw, box.height()), Qt::AlignVCenter, glyph);
    p.setFont(textF);
    p.drawText(QRectF(box.left() + 12 + gw + 6, box.top(), tw, box.height()), Qt::AlignVCenter, label);
}

void DeviceView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The hover flag lives in the state, so its changed signal drives the repaint through render;
    // setHovered ignores a repeated value.
    state_->setHovered(true);
}

void DeviceView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    state_->setHovered(false);
}

void DeviceView::openImageWindow()
{
    // When the launch fails while the panel is hidden, nothing is shown.
    if (!state_->openImageWindow() && isVisible())
        showFallback();
}

void DeviceView::showFallback()
{
    QWidget *win = window();
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("imageFallback"));
    // 40 smaller than the window in each direction but never below 200 by 150; e.g. an 800 by 600
    // window gives 760 by 560, and a 220 by 160 one gives 200 by 150.
    panel->setFixedSize((win->size() - QSize(40, 40)).expandedTo(QSize(200, 150)));
    panel->setStyleSheet(QStringLiteral("QFrame#imageFallback { background: black; }"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("fallbackClose"));
    close->setAccessibleName(controlnames::close());
    close->setAutoRaise(true);
    close->setIcon(glyphIcon(0xF00D, GlyphStyle::solid, 18, Qt::white));
    close->setIconSize(QSize(18, 18));
    close->setCursor(Qt::PointingHandCursor);
    // The style's own focus frame does not show on the dark bar: the ring of
    // the other buttons does, in its form for dark surroundings.
    const QColor barColour = QColor::fromRgba(0xFF212121);
    close->setStyleSheet(QStringLiteral("QToolButton#fallbackClose { background: transparent; }"
                                        "QToolButton#fallbackClose:hover { background: rgba(255, 255, 255, 30); }"
                                        "QToolButton#fallbackClose:pressed { background: rgba(255, 255, 255, 60); }") +
                         focusRingStyle(QStringLiteral("QToolButton#fallbackClose"), 6, barColour));
    QLabel *title = nullptr;
    // makeTitleBar returns the bar and hands back its title label through the last argument, which
    // is then given an object name.
    QWidget *bar = makeTitleBar(panel, barColour, 48, close, state_->windowTitle(), 16, &title);
    title->setObjectName(QStringLiteral("fallbackTitle"));
    column->addWidget(bar);
    // Stretch factor 1 gives the image body all the height below the 48-high bar.
    column->addWidget(makeImageBody(state_->viewPath(), state_->windowTitle(), false, panel), 1);

    connect(close, &QToolButton::clicked, panel, [close] { ModalBarrier::closeWith(close, std::nullopt); });
    // Held in a QPointer, so fallbackDialog returns null once the panel is destroyed.
    fallback_ = panel;
    // The modal runs detached, so showFallback returns without waiting for the dialog to close.
    tavrik::startDetached(ModalBarrier::show(this, panel), QStringLiteral("image fallback"));
}
