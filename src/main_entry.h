#pragma once
// The program entry for both start modes: the main window, or (with the first
// argument "multi_window") one image window.
#include <QRect>
#include <QWidget>
#include <qcoro/qcorotask.h>

class PageStack;
class ExampleApp;

// The main window: the page stack with the main window screen at its root.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);
    PageStack *stack() const { return stack_; }
    ExampleApp *home() const;

    static QString title() { return QStringLiteral("Tavrik-Device Key Setting Tool"); }
    static constexpr QSize minimumFrame{1200, 720};
    static constexpr QSize maximumFrame{6000, 3600};

private:
    PageStack *stack_;
};

// The first frame: 1200 by 720 times the scale factor, centred on the screen's full frame.
QRect firstWindowFrame(const QRect &screenFrame, qreal scaleFactor);

// The main window's title, size limits and first frame.
void setupWindow(QWidget *window);

// The frontmost-application watch: it hands every new frontmost application
// to the automatic channel engine. The watch and the engine are not built
// yet, so for now this does nothing; the entry starts it once, not awaited.
QCoro::Task<> activeWindowCheck();

// Runs the program; returns its exit code.
int runProgram(int argc, char **argv);
