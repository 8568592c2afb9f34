#pragma once
// The program entry for both start modes: the main window, or (with the first
// argument "multi_window") one image window.
#include <QRect>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class PageStack;
class ExampleApp;

// The main window: the page stack with the main window screen at its root.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    // With Home::later the main window screen waits for openHome().
    enum class Home { now, later };
    explicit AppWindow(Home home = Home::now, QWidget *parent = nullptr);
    PageStack *stack() const { return stack_; }
    ExampleApp *home() const;
    // Makes the main window screen the root page; its start-up steps begin.
    void openHome();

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
// to the channel throttle, without waiting for it, for as long as the watch
// runs. The entry starts it once, not awaited.
QCoro::Task<> activeWindowCheck();

// The main-window mode up to the event loop: English, the window's set-up,
// the legacy folder move and the frontmost-application watch, in that order,
// then the main window screen inside the localisation provider, shown.
std::unique_ptr<AppWindow> startMainWindow();

// Runs the program; returns its exit code.
int runProgram(int argc, char **argv);
