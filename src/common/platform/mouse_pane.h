#pragma once
// The system's mouse settings, opened from the mouse page's title bar. On
// macOS it is the mouse preference pane, opened with "open"; on Linux, where
// no such pane stands behind "open", the first desktop mouse-settings program
// found on PATH. Neither is waited for, and a failure only reaches the console.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class MousePane {
public:
    virtual ~MousePane() = default;
    virtual void open() = 0;

    // The layer in use: the macOS or the Linux form; tests put their own in place.
    static MousePane &current();
    static void setCurrent(std::unique_ptr<MousePane> pane);
};

class MacMousePane : public MousePane {
public:
    static inline const QString kPanePath = QStringLiteral("/System/Library/PreferencePanes/Mouse.prefPane/");
    void open() override;
};

class LinuxMousePane : public MousePane {
public:
    struct Opener {
        QString program;
        QStringList arguments;
    };
    // In the order tried.
    static const QList<Opener> &openers();
    void open() override;
};
