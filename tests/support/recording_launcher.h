#pragma once
// An image window launcher that records the command lines it is given instead
// of starting programs; `works` false stands for a system where none starts.
#include <QList>
#include <QStringList>

#include "common/platform/image_window_launcher.h"

class RecordingLauncher : public ImageWindowLauncher {
public:
    explicit RecordingLauncher(QList<QStringList> *log, bool works = true) : log_(log), works_(works) {}

protected:
    bool startProgram(const QStringList &arguments) override
    {
        log_->append(arguments);
        return works_;
    }

private:
    QList<QStringList> *log_;
    bool works_;
};
