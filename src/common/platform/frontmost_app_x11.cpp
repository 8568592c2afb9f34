/*
 * Finds, under X11, which process owns the active window and which processes own the listed client
 * windows, and names each one from its proc folder. Every query goes through connection(), which
 * opens one xcb connection lazily and is checked again after reading. A lost connection is dropped
 * and reported as an error, and the next call reconnects. Builds without XCB keep processName,
 * while their queries raise.
 */
#include "common/platform/frontmost_app.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

std::optional<QString> X11FrontmostApps::processName(const QString &procRoot, qint64 pid)
{
    // The process folder: procRoot "/proc" and pid 42 give "/proc/42".
    const QString folder = procRoot + u'/' + QString::number(pid);
    // Empty when the exe link is missing or cannot be read; the command line is tried instead.
    const QString exe = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
    // An image window is another instance of this program: the program too.
    if (!exe.isEmpty() && exe == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return kOwnProcessName;
    if (!exe.isEmpty()) {
        const QString name = QFileInfo(exe).fileName();
        if (!name.isEmpty())
            return name;
    }
    QFile cmdline(folder + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray words = cmdline.readAll();
    // The first NUL-separated word is the program as started. With no NUL the whole content is
    // taken. It is decoded with the file-name encoding.
    const QString first = QFile::decodeName(words.left(words.indexOf('\0')));
    const QString name = QFileInfo(first).fileName();
    // An empty command line, or a first word ending in a slash, gives no name.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

#if defined(TAVRIK_HAVE_XCB)

#include <xcb/xcb.h>

// One open display with its root window and the three atoms the queries read; an atom is NONE when
// interning it failed.
struct X11FrontmostApps::Connection {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;

    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }

    // Once the link fails, xcb fails every later request, so the connection has to be replaced.
    bool broken() const { return xcb_connection_has_error(c) != 0; }

    xcb_atom_t atom(const char *name) const
    {
        // only_if_exists is 0, so the server creates an atom that is new; a failed request gives
        // NONE.
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    // The 32-bit values of a window property; nothing when the window or the
    // property is missing or has another form.
    std::optional<std::vector<quint32>> property(xcb_window_t window, xcb_atom_t name, uint32_t maxValues) const
    {
        xcb_generic_error_t *error = nullptr;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, maxValues), &error);
        // The error is discarded: a failed request yields no reply, which counts as a missing
        // property.
        free(error);
        if (!reply)
            return std::nullopt;
        std::optional<std::vector<quint32>> values;
        // A type of NONE means the property does not exist; values in 8- or 16-bit form are
        // refused. The length is in bytes, so 12 bytes give 3 values.
        if (reply->format == 32 && reply->type != XCB_ATOM_NONE) {
            const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / 4;
            values.emplace(data, data + count);
        }
        free(reply);
        return values;
    }
};

X11FrontmostApps::X11FrontmostApps(QString display, QString procRoot)
    : display_(std::move(display)), procRoot_(std::move(procRoot))
{
}

X11FrontmostApps::~X11FrontmostApps() = default;

X11FrontmostApps::Connection &X11FrontmostApps::connection()
{
    // The broken connection is dropped before raising, so the next query opens a fresh one.
    if (connection_ && connection_->broken()) {
        connection_.reset();
        throw std::runtime_error("the connection to the X11 display was lost");
    }
    if (connection_)
        return *connection_;
    // An explicit display wins over DISPLAY; either way, an empty name stops here.
    const QByteArray name = display_.isEmpty() ? qgetenv("DISPLAY") : display_.toLocal8Bit();
    if (name.isEmpty())
        throw std::runtime_error("no X11 display (DISPLAY is not set), so the application in front "
                                 "cannot be followed; automatic channel switching is off");
    auto x = std::make_unique<Connection>();
    int screenNumber = 0;
    // xcb_connect reports the screen the name selects (":0.1" gives 1). A failed connect still
    // yields a connection in error state, which broken() catches.
    x->c = xcb_connect(name.constData(), &screenNumber);
    if (x->broken())
        throw std::runtime_error("cannot open the X11 display " + name.toStdString()
                                 + ", so the application in front cannot be followed");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x->c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        throw std::runtime_error("the X11 display " + name.toStdString() + " has no screen "
                                 + std::to_string(screenNumber));
    x->root = screens.data->root;
    x->activeWindow = x->atom("_NET_ACTIVE_WINDOW");
    x->clientList = x->atom("_NET_CLIENT_LIST");
    x->wmPid = x->atom("_NET_WM_PID");
    connection_ = std::move(x);
    return *connection_;
}

std::optional<QString> X11FrontmostApps::windowProcessName(quint32 window)
{
    // Asks the window for one _NET_WM_PID value; a missing property or pid 0 means no known owner.
    const auto pid = connection().property(window, connection().wmPid, 1);
    if (!pid || pid->empty() || pid->front() == 0)
        return std::nullopt;
    if (qint64(pid->front()) == QCoreApplication::applicationPid())
        return kOwnProcessName;
    return processName(procRoot_, pid->front());
}

QCoro::Task<std::optional<QString>> X11FrontmostApps::frontmostName()
{
    Connection &x = connection();
    const auto active = x.property(x.root, x.activeWindow, 1);
    std::optional<QString> name;
    // An active-window value of 0 means no window is active, and the name stays empty.
    if (active && !active->empty() && active->front() != 0)
        name = windowProcessName(active->front());
    connection(); // a connection lost meanwhile is an error, not "no window"
    co_return name;
}

QCoro::Task<QStringList> X11FrontmostApps::runningNames()
{
    Connection &x = connection();
    QStringList names;
    // Reads up to 65536 window ids; a missing client list counts as no windows.
    for (const quint32 window : x.property(x.root, x.clientList, 1u << 16).value_or(std::vector<quint32>{})) {
        if (const std::optional<QString> name = windowProcessName(window); name && !names.contains(*name))
            names << *name;
    }
    connection();
    std::sort(names.begin(), names.end());
    co_return names;
}

#else

// Without XCB the connection holds nothing and connection() always raises, so both queries fail.
struct X11FrontmostApps::Connection {};

X11FrontmostApps::X11FrontmostApps(QString display, QString procRoot)
    : display_(std::move(display)), procRoot_(std::move(procRoot))
{
}
X11FrontmostApps::~X11FrontmostApps() = default;
X11FrontmostApps::Connection &X11FrontmostApps::connection()
{
    throw std::runtime_error("this build has no X11 support");
}
std::optional<QString> X11FrontmostApps::windowProcessName(quint32) { return std::nullopt; }
QCoro::Task<std::optional<QString>> X11FrontmostApps::frontmostName()
{
    connection();
    co_return std::nullopt;
}
QCoro::Task<QStringList> X11FrontmostApps::runningNames()
{
    connection();
    co_return QStringList();
}

#endif
