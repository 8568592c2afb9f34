#pragma once
// The image window: one key layout picture in a window of its own, with zoom
// and pan. Each window is a separate instance of the program.
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include "image_window_args.h"

class QLabel;

// A picture fitted into the view and centred; the wheel zooms around the
// pointer (0.8 to 2.5 times the fitted size) and a drag pans. By keyboard,
// as in a picture viewer: + and - zoom around the middle, the arrows move
// over the picture, 0 fits it again. Named by `name` for a reader.
class ZoomPanView : public QWidget {
    Q_OBJECT
public:
    ZoomPanView(const QPixmap &pixmap, const QString &name, QWidget *parent = nullptr);

    static constexpr double minZoom = 0.8;
    static constexpr double maxZoom = 2.5;
    // One press of + or -, and of an arrow.
    static constexpr double keyZoomStep = 1.25;
    static constexpr double keyPanStep = 40;

    double zoom() const { return zoom_; }
    QPointF pan() const { return pan_; }
    // Zooms by a factor around a point of the view, within the limits.
    void zoomBy(double factor, QPointF around);
    void panBy(QPointF delta);
    // Back to the picture fitted and centred.
    void fit();
    // The rectangle the picture is drawn in.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double fitScale() const;

    QPixmap pixmap_;
    double zoom_ = 1;
    QPointF pan_;
    QPointF dragFrom_;
    bool dragging_ = false;
};

// The picture at an asset path in a zoom-and-pan view on black, named by
// `title`; when it cannot be loaded, the broken-image icon (and, when
// withPath, "Image not found:" and the path).
QWidget *makeImageBody(const QString &viewPath, const QString &title, bool withPath, QWidget *parent = nullptr);

// Glyph of the broken-image icon.
inline constexpr char32_t kBrokenImageGlyph = 0xF03E;

class ImageViewerWindow : public QWidget {
    Q_OBJECT
public:
    ImageViewerWindow(QString viewPath, QString deviceName, QString direction, QWidget *parent = nullptr);
    explicit ImageViewerWindow(const ImageWindowArguments &args, QWidget *parent = nullptr);

    const QString &viewPath() const { return args_.viewPath; }
    const QString &deviceName() const { return args_.deviceName; }
    const QString &direction() const { return args_.direction; }
    QString title() const { return args_.windowTitle(); }
    QLabel *titleLabel() const { return titleLabel_; }
    QWidget *imageBody() const { return body_; }

    // Where the window is put when it opens.
    static QRect initialFrame() { return QRect(100, 100, 800, 600); }

protected:
    // Escape closes the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    ImageWindowArguments args_;
    QLabel *titleLabel_;
    QWidget *body_;
};
