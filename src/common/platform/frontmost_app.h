#pragma once
// The frontmost application and the running applications, as the system in
// use can tell them: on macOS through "osascript" and System Events, on Linux
// from the X11 window properties. One form is chosen at start.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The name the system gives this program's own process.
inline const QString kOwnProcessName = QStringLiteral("tavrikkeysetting");

class FrontmostApps {
public:
    virtual ~FrontmostApps() = default;

    // The name of the application in front, untrimmed, or nothing when this
    // query found none (asking again later may find one). Raises
    // std::runtime_error when the system cannot be asked at all.
    virtual QCoro::Task<std::optional<QString>> frontmostName() = 0;
    // The names of the running applications (empty when the query found
    // none). Raises std::runtime_error when the system cannot be asked.
    virtual QCoro::Task<QStringList> runningNames() = 0;

    // The form in use; tests put their own in place (nothing: the system's).
    static FrontmostApps &current();
    static void setCurrent(std::unique_ptr<FrontmostApps> apps);
    // The system's own form: osascript on macOS, X11 elsewhere.
    static std::unique_ptr<FrontmostApps> systemForm();
};

// macOS: System Events through "osascript", found on the program search path.
class OsascriptFrontmostApps : public FrontmostApps {
public:
    static QString frontmostScript();
    static QString runningScript();

    QCoro::Task<std::optional<QString>> frontmostName() override;
    QCoro::Task<QStringList> runningNames() override;
};

// A system without a way to tell: every query raises, saying so.
class UnavailableFrontmostApps : public FrontmostApps {
public:
    explicit UnavailableFrontmostApps(QString reason) : reason_(std::move(reason)) {}
    QCoro::Task<std::optional<QString>> frontmostName() override;
    QCoro::Task<QStringList> runningNames() override;

private:
    QString reason_;
};

// Linux under X11: the process owning the root window's _NET_ACTIVE_WINDOW
// (its _NET_WM_PID), and the distinct names of the windows of
// _NET_CLIENT_LIST, sorted. A process is named by the file name of
// /proc/PID/exe, else of the first word of /proc/PID/cmdline; the windows
// of this program (its own process, or another instance of its executable,
// such as an image window) by kOwnProcessName.
class X11FrontmostApps : public FrontmostApps {
public:
    // display: as in DISPLAY (empty: DISPLAY itself); procRoot: where the
    // process folders lie.
    explicit X11FrontmostApps(QString display = {}, QString procRoot = QStringLiteral("/proc"));
    ~X11FrontmostApps() override;

    QCoro::Task<std::optional<QString>> frontmostName() override;
    QCoro::Task<QStringList> runningNames() override;

    // The name of a process from its folder below procRoot; nothing when
    // neither its executable nor its command line names it.
    static std::optional<QString> processName(const QString &procRoot, qint64 pid);

    struct Connection;

private:
    Connection &connection();
    std::optional<QString> windowProcessName(quint32 window);

    QString display_;
    QString procRoot_;
    std::unique_ptr<Connection> connection_;
};
