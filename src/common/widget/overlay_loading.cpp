/*
 * A dark layer covers its host while loading: it takes pointer events itself and, through an
 * application-wide filter installed only while loading, key events aimed at widgets beneath it. It
 * shows a ring, a message and an optional elapsed time. The ring spins while progress is unknown
 * and draws an arc with a percentage otherwise. Five left-button releases on the message export
 * the log. An accessibility factory, installed once, presents the layer as a progress bar named by
 * its message and busy while loading.
 */
#include "common/widget/overlay_loading.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "common/async.h"
#include "common/theme.h"
#include "common/widget/log_export.h"
#include "common/widget/tn.h"
#include "i18n/control_names.h"

namespace {
// Releases on the message before the log export starts; the count resets then and whenever loading
// ends.
constexpr int kTapsToExport = 5;
const QColor kWhite = QColor::fromRgba(themecolor::white);

// While it shows, the layer is a busy indicator named by its message, so a
// screen reader can tell why the keys do nothing.
class OverlayAccessible : public QAccessibleWidget {
public:
    explicit OverlayAccessible(OverlayLoading *overlay) : QAccessibleWidget(overlay, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *o = static_cast<const OverlayLoading *>(widget());
        switch (t) {
        case QAccessible::Name:
            return o->messageLabel()->text();
        case QAccessible::Description:
            return controlnames::busy();
        case QAccessible::Value:
            return o->ring()->isDeterminate() ? o->ring()->percentText() : QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Busy only while loading and not hidden, so a screen reader hears no busy state from an
        // idle layer.
        s.busy = static_cast<const OverlayLoading *>(widget())->isLoading() && !s.invisible;
        return s;
    }
};

QAccessibleInterface *overlayAccessible(const QString &className, QObject *object)
{
    // Qt asks each installed factory by class name; nullptr leaves any other object to the other
    // factories.
    if (className == QLatin1String("OverlayLoading") && object && object->isWidgetType())
        return new OverlayAccessible(static_cast<OverlayLoading *>(object));
    return nullptr;
}
} // namespace

ProgressRing::ProgressRing(QWidget *parent)
    : QWidget(parent), spin_(new QTimer(this)), percent_(new TN({}, 16, 600, kWhite, this))
{
    setFixedSize(diameter, diameter);
    percent_->setAlignment(Qt::AlignCenter);
    percent_->setGeometry(rect());
    percent_->hide();
    spin_->setInterval(16);
    connect(spin_, &QTimer::timeout, this, [this] {
        // 6 degrees per 16 ms tick: one turn every 60 ticks, about 0.96 s.
        angle_ = (angle_ + 6) % 360;
        update();
    });
}

void ProgressRing::setProgress(std::optional<double> progress)
{
    // No value, NaN or a negative one all mean unknown progress. Example: 99.5 shows "100%", and
    // 150 clamps to 100, a full ring.
    determinate_ = progress && !std::isnan(*progress) && *progress >= 0;
    if (determinate_) {
        const double clamped = std::clamp(*progress, 0.0, 100.0);
        fraction_ = clamped / 100.0;
        // std::round takes halves away from zero.
        percent_->setText(QString::number(qint64(std::round(clamped))) + QLatin1Char('%'));
        spin_->stop();
    } else {
        fraction_ = 0;
        percent_->clear();
        // A hidden ring starts spinning only in showEvent, so no timer runs while it is not seen.
        if (isVisible())
            spin_->start();
    }
    percent_->setVisible(determinate_);
    update();
}

QString ProgressRing::percentText() const { return determinate_ ? percent_->text() : QString(); }

void ProgressRing::showEvent(QShowEvent *)
{
    if (!determinate_)
        spin_->start();
}

void ProgressRing::hideEvent(QHideEvent *) { spin_->stop(); }

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half the stroke so the pen's full width stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(stroke / 2.0, stroke / 2.0, -stroke / 2.0, -stroke / 2.0);
    if (determinate_) {
        p.setPen(QPen(QColor::fromRgba(themecolor::white25), stroke));
        p.drawEllipse(r);
        // Arc angles are in sixteenths of a degree, counterclockwise from three o'clock. Example:
        // at 0.25 the span is -1440, a quarter turn.
        if (fraction_ > 0) {
            p.setPen(QPen(kWhite, stroke, Qt::SolidLine, Qt::FlatCap));
            // From twelve o'clock, clockwise.
            p.drawArc(r, 90 * 16, -int(std::lround(fraction_ * 360 * 16)));
        }
    } else {
        p.setPen(QPen(kWhite, stroke, Qt::SolidLine, Qt::FlatCap));
        // The start angle is negated, so the 270-degree arc turns clockwise as angle_ grows.
        p.drawArc(r, -angle_ * 16, 270 * 16);
    }
}

OverlayLoading::OverlayLoading(QWidget *host)
    : QWidget(host), host_(host), ring_(new ProgressRing(this)),
      message_(new TN({}, 25, 500, kWhite, this)), elapsed_(new TN({}, 16, 400, kWhite, this))
{
    // A function-local static: the factory is installed once per process, however many layers are
    // built.
    static const bool factory = [] {
        QAccessible::installFactory(overlayAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(0);
    column->addWidget(ring_, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(message_, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(elapsed_, 0, Qt::AlignHCenter);
    message_->setAlignment(Qt::AlignCenter);
    message_->setCursor(Qt::PointingHandCursor);
    // Watches the message for the presses and releases that count as taps.
    message_->installEventFilter(this);
    elapsed_->hide();
    setMessage(std::nullopt);
    // Starts in the default state: the default message and a ring of unknown progress.
    ring_->setProgress(std::nullopt);
    setGeometry(host->rect());
    // Watches the host to follow its resizes.
    host->installEventFilter(this);
    // Hidden until setLoading(true).
    hide();
}

void OverlayLoading::setState(bool isLoading, std::optional<double> progress,
                              std::optional<Duration> elapsed, std::optional<QString> message)
{
    setProgress(progress);
    setElapsed(elapsed);
    setMessage(std::move(message));
    // Loading last, so the layer shows with its new progress, time and message already in place.
    setLoading(isLoading);
}

void OverlayLoading::setLoading(bool isLoading)
{
    const bool changed = loading_ != isLoading;
    loading_ = isLoading;
    if (!isLoading) {
        tapCount_ = 0;
        hide();
        // With the filter gone, key events reach the widgets beneath again.
        qApp->removeEventFilter(this);
    } else {
        setGeometry(host_->rect());
        raise();
        show();
        // The keyboard too: a covered button with focus must not start a second operation.
        qApp->installEventFilter(this);
    }
    // Only a real change is announced, so repeated calls with the same state stay silent.
    if (changed && QAccessible::isActive()) {
        QAccessible::State busy;
        busy.busy = true;
        QAccessibleStateChangeEvent change(this, busy);
        QAccessible::updateAccessibility(&change);
    }
}

void OverlayLoading::setProgress(std::optional<double> progress) { ring_->setProgress(progress); }

void OverlayLoading::setElapsed(std::optional<Duration> elapsed)
{
    if (elapsed)
        elapsed_->setText(formatElapsed(*elapsed));
    elapsed_->setVisible(elapsed.has_value());
}

void OverlayLoading::setMessage(std::optional<QString> message)
{
    const QString text = message.value_or(QStringLiteral("Processing..."));
    if (message_->text() != text)
        message_->setText(text);
}

QString OverlayLoading::formatElapsed(Duration elapsed)
{
    // Example: 3725 s gives 62 minutes, shown as 02 because hours are dropped, and 5 seconds:
    // "02:05".
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool OverlayLoading::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        auto *target = qobject_cast<QWidget *>(watched);
        // Key events arrive here from qApp while loading; only those aimed at a covered widget are
        // eaten.
        if (loading_ && isVisible() && target && covers(target)) {
            // An accepted override also keeps a shortcut from firing.
            event->accept();
            return true;
        }
        return false;
    }
    if (watched == host_ && event->type() == QEvent::Resize) {
        setGeometry(host_->rect());
    } else if (watched == message_ && (event->type() == QEvent::MouseButtonPress
                                       || event->type() == QEvent::MouseButtonDblClick)) {
        // Press and double click are eaten, so only a release counts as a tap.
        return true;
    } else if (watched == message_ && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A release outside the label, after a press that dragged away, counts for nothing.
        if (me->button() == Qt::LeftButton && message_->rect().contains(me->position().toPoint()))
            tap();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Whether the widget lies under the layer: inside the host and not in the
// layer itself or in anything stacked above it there (a dialog).
bool OverlayLoading::covers(QWidget *widget) const
{
    if (widget == host_)
        return true;
    QWidget *top = widget;
    // Climbs to the host's direct child holding the widget; a widget outside the host ends at null
    // and is not covered.
    while (top && top->parentWidget() != host_)
        top = top->parentWidget();
    if (!top || top == this)
        return false;
    const QObjectList &stack = host_->children();
    // A widget's children are kept in stacking order, bottom first, and raise moves the layer to
    // the end. A child listed before the layer lies beneath it.
    return stack.indexOf(top) < stack.indexOf(const_cast<OverlayLoading *>(this));
}

void OverlayLoading::tap()
{
    // Example: the fifth release reaches 5, resets the count and starts the export.
    if (++tapCount_ < kTapsToExport)
        return;
    tapCount_ = 0;
    tavrik::startDetached(exportLog(), QStringLiteral("log export"));
}

QCoro::Task<> OverlayLoading::exportLog()
{
    // The layer may be destroyed while the dialog is open; the guard keeps the signal from being
    // emitted on a destroyed object.
    QPointer<OverlayLoading> self(this);
    co_await exportLogWithDialogs(QPointer<QWidget>(this));
    if (self)
        emit self->logExportDone();
}

void OverlayLoading::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(themecolor::overlayLayer));
}

// The layer takes every pointer event over what it covers.
void OverlayLoading::mousePressEvent(QMouseEvent *event) { event->accept(); }
void OverlayLoading::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void OverlayLoading::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void OverlayLoading::wheelEvent(QWheelEvent *event) { event->accept(); }
