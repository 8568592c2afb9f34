/*
 * Xvfb owns the server process: start() launches it with -displayfd so that it prints the display
 * it chose, and stop() terminates it, killing it if it lingers. A test starts Xvfb first and hands
 * display() to WindowManagerStandIn, which connects over XCB, looks up three atoms and then
 * creates windows and rewrites properties on the root window. Each method that changes something
 * ends with a round trip, so the change has reached the server before the test looks at it.
 * NamedProcess supplies a real process id, under a chosen executable name, for the _NET_WM_PID of
 * a window.
 */
#pragma once
// An X server of the test's own (Xvfb, no window manager) and a client that
// plays the window manager's part: it makes windows, gives them a process id
// and sets the root window's _NET_CLIENT_LIST and _NET_ACTIVE_WINDOW.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

#include "support/shell_rig.h"

namespace testenv {

class Xvfb {
public:
    Xvfb() = default;
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    // True when an executable named Xvfb is found on the PATH.
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // Starts a server on a display it picks itself (it tells which on its
    // standard output); false when none would start.
    bool start()
    {
        process_ = std::make_unique<QProcess>();
        // The server's errors go to the test's own output, while standard output stays readable
        // for the display number.
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // "-displayfd 1" makes the server write the display number it picked to file descriptor 1,
        // "-nolisten tcp" keeps it off the network, and screen 0 is 640x480 at 24 bits.
        process_->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("640x480x24")});
        if (!process_->waitForStarted(5000))
            return false;
        QByteArray out;
        // Output is gathered for up to 30 s, until a whole line has come or the process is no
        // longer running.
        const bool told = shellrig::waitFor(
            [&] {
                out += process_->readAllStandardOutput();
                return out.contains('\n') || process_->state() != QProcess::Running;
            },
            30000);
        // An exit or a timeout before a full line means no display was told, so the process is
        // cleaned up.
        if (!told || !out.contains('\n')) {
            stop();
            return false;
        }
        // For example, an output of "99\n" gives the display ":99".
        display_ = u':' + QString::fromLatin1(out.trimmed());
        return true;
    }

    void stop()
    {
        // A polite terminate comes first, and a kill follows only if the server has not finished
        // within 5 s.
        if (process_ && process_->state() != QProcess::NotRunning) {
            process_->terminate();
            if (!process_->waitForFinished(5000)) {
                process_->kill();
                process_->waitForFinished(5000);
            }
        }
        // Resetting makes a second stop(), such as the one in the destructor, do nothing.
        process_.reset();
    }

    const QString &display() const { return display_; }

private:
    std::unique_ptr<QProcess> process_;
    QString display_;
};

class WindowManagerStandIn {
public:
    explicit WindowManagerStandIn(const QString &display)
    {
        int screen = 0;
        // xcb_connect fills in the display's default screen number, and the loop below walks the
        // roots iterator to that screen.
        c_ = xcb_connect(display.toLatin1().constData(), &screen);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        visual_ = it.data->root_visual;
        active_ = atom("_NET_ACTIVE_WINDOW");
        clients_ = atom("_NET_CLIENT_LIST");
        pid_ = atom("_NET_WM_PID");
    }
    ~WindowManagerStandIn() { xcb_disconnect(c_); }
    WindowManagerStandIn(const WindowManagerStandIn &) = delete;
    WindowManagerStandIn &operator=(const WindowManagerStandIn &) = delete;

    // xcb_connect returns a connection object even when connecting fails, so failure shows only
    // through this check.
    bool ok() const { return !xcb_connection_has_error(c_); }

    // A window, with _NET_WM_PID when a process id is given.
    xcb_window_t window(std::optional<qint64> pid)
    {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          visual_, 0, nullptr);
        if (pid) {
            // _NET_WM_PID is a 32-bit CARDINAL, so the process id is narrowed to 32 bits.
            const uint32_t value = uint32_t(*pid);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, pid_, XCB_ATOM_CARDINAL, 32, 1, &value);
        }
        // The round trip makes the window and its property exist on the server before the id is
        // returned.
        sync();
        return w;
    }
    void destroy(xcb_window_t w)
    {
        xcb_destroy_window(c_, w);
        sync();
    }
    void setClients(const std::vector<xcb_window_t> &windows)
    {
        // The whole list is replaced, so an empty vector leaves _NET_CLIENT_LIST empty.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, clients_, XCB_ATOM_WINDOW, 32, uint32_t(windows.size()),
                            windows.data());
        sync();
    }
    void setActive(xcb_window_t w)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, active_, XCB_ATOM_WINDOW, 32, 1, &w);
        sync();
    }
    void clearActive()
    {
        // Deleting the property leaves no active window at all, rather than one set to none.
        xcb_delete_property(c_, root_, active_);
        sync();
    }

private:
    xcb_atom_t atom(const char *name)
    {
        // This is a blocking round trip, and only_if_exists 0 creates the atom if the server does
        // not know it yet.
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr);
        // An error gives a null reply, which yields XCB_ATOM_NONE; free() on null does nothing.
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }
    // Waits until the server has handled every request sent.
    void sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    // The connection is owned here and is closed in the destructor.
    xcb_connection_t *c_;
    xcb_window_t root_ = 0;
    xcb_visualid_t visual_ = 0;
    xcb_atom_t active_ = 0, clients_ = 0, pid_ = 0;
};

// A child process under a name of the test's choosing: a copy of "sleep".
class NamedProcess {
public:
    NamedProcess(const QString &folder, const QString &name)
    {
        const QString path = folder + u'/' + name;
        // Running a copy of sleep under the given name gives the child process that name.
        QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The argument makes it sleep for 600 s, well past a case; the destructor kills it.
        process_.start(path, {QStringLiteral("600")});
        process_.waitForStarted(5000);
    }
    ~NamedProcess()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // QProcess reports 0 here when the process did not start or is no longer running.
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
};

} // namespace testenv
