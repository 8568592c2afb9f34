#pragma once
// The multi-window manager: an image window is a new instance of this
// program started with "multi_window", its window number and the window's
// JSON arguments. The new window sets its own title and frame.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ImageWindowLauncher {
public:
    virtual ~ImageWindowLauncher() = default;

    // Starts a window with the JSON arguments; its window number, or nothing
    // when no window could be started.
    std::optional<int> open(const QString &jsonArguments);

    // The command line a window with this number gets (program name excluded).
    static QStringList arguments(int windowNumber, const QString &jsonArguments);

    // The launcher in use; tests put their own in place.
    static ImageWindowLauncher &current();
    static void setCurrent(std::unique_ptr<ImageWindowLauncher> launcher);

protected:
    // Starts the program with the arguments; false when it could not be started.
    virtual bool startProgram(const QStringList &arguments) = 0;

private:
    int lastNumber_ = 0;
};

// The same on macOS and Linux: the program's own executable (or the one
// given), detached.
class ProcessImageWindowLauncher : public ImageWindowLauncher {
public:
    explicit ProcessImageWindowLauncher(QString program = {}) : program_(std::move(program)) {}

protected:
    bool startProgram(const QStringList &arguments) override;

private:
    QString program_;
};
