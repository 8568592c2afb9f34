#pragma once
// The frame of every page: a title bar with the title, the back button on a
// pushed page and the page's actions; the body, which scrolls both ways with
// both scroll bars always shown; and a floating button in the lower right corner.
#include <QList>
#include <QPushButton>
#include <QWidget>

#include "common/fonts.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class OverlayLoading;

class BaseFrame : public QWidget {
    Q_OBJECT
public:
    explicit BaseFrame(const QString &title = {}, QWidget *body = nullptr,
                       QWidget *floatingActionButton = nullptr,
                       const QList<QWidget *> &actions = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);

    // The frame takes the body and lays it out at its own size; a body given
    // before is deleted.
    QWidget *body() const { return body_; }
    void setBody(QWidget *body);

    QWidget *floatingActionButton() const { return fab_; }
    void setFloatingActionButton(QWidget *button);

    // Controls on the right of the title bar, in order.
    QList<QWidget *> titleActions() const { return actions_; }
    void setActions(const QList<QWidget *> &actions);

    // The busy overlay over the body area (the title bar stays usable), made
    // at the first call. A page shows it with
    //   frame->overlay()->setState(true);  ...  frame->overlay()->setLoading(false);
    OverlayLoading *overlay();

    // Takes the colours of the current display mode (done by itself after
    // setDisplayMode).
    void applyTheme();

    QWidget *titleBar() const { return titleBar_; }
    QLabel *titleLabel() const { return titleLabel_; }
    QToolButton *backButton() const { return back_; }
    QScrollArea *scrollArea() const { return scroll_; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateBackButton();
    void placeFloatingButton();

    QWidget *titleBar_;
    QToolButton *back_;
    QLabel *titleLabel_;
    QHBoxLayout *actionsLayout_;
    QScrollArea *scroll_;
    QWidget *body_ = nullptr;
    QWidget *fab_ = nullptr;
    QList<QWidget *> actions_;
    OverlayLoading *overlay_ = nullptr;
};

// The round floating button of a page: a white glyph on a colour.
class FloatingButton : public QPushButton {
    Q_OBJECT
public:
    FloatingButton(char32_t codePoint, GlyphStyle style, const QColor &color,
                   QWidget *parent = nullptr);
    QColor color() const { return color_; }
    void setColor(const QColor &color);

private:
    QColor color_;
};
