/*
 * Shows a device picture in its own window: a title bar above a view that fits the picture to the
 * widget, zooms around a point and pans by drag, arrow keys or the wheel. ZoomPanView keeps only a
 * zoom factor over the fit scale and a pan offset of the picture's centre from the widget's
 * centre; pictureRect derives the drawn rectangle from both on each paint, so a resize refits the
 * picture without losing zoom or pan. makeImageBody falls back to a broken-image placeholder when
 * the picture does not load, and the window closes on Escape, which the view passes on.
 */
#include "main2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "common/fonts.h"
#include "common/theme.h"
#include "common/widget/accessible_role.h"
#include "common/widget/tn.h"
#include "device/picture_paths.h"
#include "title_bar.h"

namespace {
constexpr QRgb kBarGrey = 0xFF212121;
constexpr QRgb kWhite54 = 0x8AFFFFFF;
constexpr int kRingRoom = 3;

} // namespace

ZoomPanView::ZoomPanView(const QPixmap &pixmap, const QString &name, QWidget *parent)
    : QWidget(parent), pixmap_(pixmap)
{
    setObjectName(QStringLiteral("zoomPanView"));
    setAccessibleRole(this, QAccessible::Graphic);
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(50, 50);
    setCursor(Qt::OpenHandCursor);
}

double ZoomPanView::fitScale() const
{
    if (pixmap_.isNull() || pixmap_.width() <= 0 || pixmap_.height() <= 0)
        return 1;
    // Measured in logical pixels, so a high-density pixmap fits by its logical size; an 800 by 400
    // picture in a 400 by 400 view gets min(0.5, 1) = 0.5.
    const QSizeF logical = pixmap_.deviceIndependentSize();
    return std::min(width() / logical.width(), height() / logical.height());
}

QRectF ZoomPanView::pictureRect() const
{
    const QSizeF size = pixmap_.deviceIndependentSize() * (fitScale() * zoom_);
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + pan_;
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

void ZoomPanView::zoomBy(double factor, QPointF around)
{
    // Clamped to the zoom limits; at a limit the factor changes nothing and the pan is left alone.
    const double next = std::clamp(zoom_ * factor, minZoom, maxZoom);
    if (next == zoom_)
        return;
    // The point under the pointer stays where it is.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + pan_;
    const double k = next / zoom_;
    // A picture point at offset d from the centre moves to d times k when scaled, so the pan moves
    // by d(1 - k) to put it back: zooming from 1 to 2 with the pointer 100 px right of centre
    // shifts the pan by -100.
    pan_ += (around - centre) * (1 - k);
    zoom_ = next;
    update();
}

void ZoomPanView::panBy(QPointF delta)
{
    pan_ += delta;
    update();
}

void ZoomPanView::fit()
{
    zoom_ = 1;
    pan_ = QPointF();
    update();
}

void ZoomPanView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture keeps off the edge, where the focus ring stands on black
    // however far it is zoomed in.
    p.setClipRect(rect().adjusted(kRingRoom, kRingRoom, -kRingRoom, -kRingRoom));
    if (!pixmap_.isNull())
        p.drawPixmap(pictureRect(), pixmap_, QRectF(pixmap_.rect()));
    // The ring is drawn after clipping ends, on the black border strip.
    p.setClipping(false);
    if (hasFocus())
        paintFocusRing(p, rect(), 0, Qt::black);
}

void ZoomPanView::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    // An arrow moves the view over the picture, so the picture goes the other way.
    const double step = keyPanStep;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on most layouts
        zoomBy(keyZoomStep, middle);
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        zoomBy(1 / keyZoomStep, middle);
        break;
    // 0 returns to the fitted, centred picture.
    case Qt::Key_0:
        fit();
        break;
    case Qt::Key_Left:
        panBy(QPointF(step, 0));
        break;
    case Qt::Key_Right:
        panBy(QPointF(-step, 0));
        break;
    case Qt::Key_Up:
        panBy(QPointF(0, step));
        break;
    case Qt::Key_Down:
        panBy(QPointF(0, -step));
        break;
    default:
        // Escape and the rest go on to the window or the dialog around.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ZoomPanView::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120 units and zooms by 1.1, so two notches zoom by 1.21 and a backward
    // turn zooms out; the event is accepted even with no vertical turn.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.1, steps), event->position());
    event->accept();
}

void ZoomPanView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void ZoomPanView::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return;
    // Pans by the movement since the last event, then moves the anchor, so the picture follows the
    // pointer without drift.
    panBy(event->position() - dragFrom_);
    dragFrom_ = event->position();
}

void ZoomPanView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }
}

QWidget *makeImageBody(const QString &viewPath, const QString &title, bool withPath, QWidget *parent)
{
    const QPixmap pixmap(tavrik::pictures::resource(viewPath));
    // An unloadable picture gives a black placeholder with a broken-image glyph, and with withPath
    // also the path that failed.
    if (!pixmap.isNull()) {
        auto *view = new ZoomPanView(pixmap, title, parent);
        fillBackground(view, Qt::black);
        return view;
    }
    auto *missing = new QWidget(parent);
    missing->setObjectName(QStringLiteral("imageMissing"));
    fillBackground(missing, Qt::black);
    auto *column = new QVBoxLayout(missing);
    column->addStretch(1);
    auto *icon = makeGlyphLabel(kBrokenImageGlyph, GlyphStyle::regular, 64, QColor::fromRgba(kWhite54), missing);
    icon->setObjectName(QStringLiteral("brokenImageIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    if (withPath) {
        column->addSpacing(16);
        auto *text = new TN(QStringLiteral("Image not found:\n") + viewPath, 14, 400, QColor::fromRgba(kWhite54),
                            missing);
        text->setObjectName(QStringLiteral("imageNotFound"));
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return missing;
}

// Gathers the three texts into ImageWindowArguments and hands them to the other constructor.
ImageViewerWindow::ImageViewerWindow(QString viewPath, QString deviceName, QString direction, QWidget *parent)
    : ImageViewerWindow(ImageWindowArguments{std::move(viewPath), std::move(deviceName), std::move(direction)},
                        parent)
{
}

ImageViewerWindow::ImageViewerWindow(const ImageWindowArguments &args, QWidget *parent)
    : QWidget(parent), args_(args)
{
    // Its own look: the same in either display mode and language.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setAccessibleRole(this, QAccessible::Window);
    setWindowTitle(title());
    setGeometry(initialFrame());
    fillBackground(this, Qt::black);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *bar = makeTitleBar(this, QColor::fromRgba(kBarGrey), 56, nullptr, title(), 20, &titleLabel_);
    column->addWidget(bar);

    body_ = makeImageBody(args_.viewPath, title(), true, this);
    column->addWidget(body_, 1);
    // The keys work at once, without a click into the picture first.
    body_->setFocus(Qt::OtherFocusReason);
}

void ImageViewerWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape reaches here also from the view, whose default key handling passes it on.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
