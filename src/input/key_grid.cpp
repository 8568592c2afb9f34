#include "input/key_grid.h"

#include <QWidget>
#include <cstdlib>

#include "input/key_button.h"

namespace keygrid {

std::optional<Direction> directionOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return Direction::Left;
    case Qt::Key_Right: return Direction::Right;
    case Qt::Key_Up: return Direction::Up;
    case Qt::Key_Down: return Direction::Down;
    default: return std::nullopt;
    }
}

namespace {

// Edges as coordinates between pixels: a button ends where the next begins.
struct Box {
    qint64 l, t, r, b;
    explicit Box(const QRect &q) : l(q.x()), t(q.y()), r(q.x() + q.width()), b(q.y() + q.height()) {}
    qint64 cx2() const { return l + r; }
    qint64 cy2() const { return t + b; }
};

bool horizontal(Direction d) { return d == Direction::Left || d == Direction::Right; }

// Lies beyond the source in the direction (it may overlap it a little).
bool isCandidate(Direction d, const Box &s, const Box &c)
{
    switch (d) {
    case Direction::Left: return (s.r > c.r || s.l >= c.r) && s.l > c.l;
    case Direction::Right: return (s.l < c.l || s.r <= c.l) && s.r < c.r;
    case Direction::Up: return (s.b > c.b || s.t >= c.b) && s.t > c.t;
    case Direction::Down: return (s.t < c.t || s.b <= c.t) && s.b < c.b;
    }
    return false;
}

// Shares a row (left, right) or a column (up, down) with the source.
bool inBeam(Direction d, const Box &s, const Box &c)
{
    return horizontal(d) ? c.t < s.b && c.b > s.t : c.l < s.r && c.r > s.l;
}

// The gap between the source's edge and the button's near edge.
qint64 gapAlong(Direction d, const Box &s, const Box &c)
{
    qint64 g = 0;
    switch (d) {
    case Direction::Left: g = s.l - c.r; break;
    case Direction::Right: g = c.l - s.r; break;
    case Direction::Up: g = s.t - c.b; break;
    case Direction::Down: g = c.t - s.b; break;
    }
    return std::max<qint64>(0, g);
}

// Twice the distance of the centres across the direction.
qint64 offsetAcross(Direction d, const Box &s, const Box &c)
{
    return std::llabs(horizontal(d) ? s.cy2() - c.cy2() : s.cx2() - c.cx2());
}

// The nearer line first (the weight), then the button closest across.
qint64 score(Direction d, const Box &s, const Box &c)
{
    // In half pixels across, so both terms share one unit.
    const qint64 along = 2 * gapAlong(d, s, c);
    const qint64 across = offsetAcross(d, s, c);
    return 13 * along * along + across * across;
}

} // namespace

int nearest(const QList<QRect> &rects, int from, Direction direction)
{
    if (from < 0 || from >= rects.size())
        return -1;
    const Box s(rects[from]);
    int best = -1;
    for (int i = 0; i < rects.size(); ++i) {
        if (i == from)
            continue;
        const Box c(rects[i]);
        // A button off the source's row or column is not that way: the end of
        // a row is its end, as on a keyboard.
        if (!isCandidate(direction, s, c) || !inBeam(direction, s, c))
            continue;
        if (best < 0 || score(direction, s, c) < score(direction, s, Box(rects[best])))
            best = i;
    }
    return best;
}

} // namespace keygrid

KeyGrid::KeyGrid(QWidget *container, QString name) : QObject(container), name_(std::move(name))
{
    setObjectName(QStringLiteral("keyGrid:") + name_);
}

KeyGrid *KeyGrid::install(QWidget *container, const QString &name)
{
    auto *grid = new KeyGrid(container, name);
    const QList<KeyButtonBase *> offered = grid->buttons();
    grid->setCurrent(offered.isEmpty() ? nullptr : offered.first());
    return grid;
}

KeyGrid *KeyGrid::of(const QWidget *button)
{
    for (const QWidget *w = button ? button->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *grid = w->findChild<KeyGrid *>(QString(), Qt::FindDirectChildrenOnly))
            return grid;
    return nullptr;
}

QWidget *KeyGrid::container() const { return static_cast<QWidget *>(parent()); }

QList<KeyButtonBase *> KeyGrid::buttons() const
{
    QList<KeyButtonBase *> out;
    QWidget *c = container();
    for (KeyButtonBase *b : c->findChildren<KeyButtonBase *>())
        if (of(b) == this && b->isVisibleTo(c))
            out.append(b);
    return out;
}

KeyButtonBase *KeyGrid::current() const { return current_; }

void KeyGrid::setCurrent(KeyButtonBase *button)
{
    current_ = button;
    // One Tab stop for the whole group; the pointer never gave a key focus.
    for (KeyButtonBase *b : container()->findChildren<KeyButtonBase *>())
        if (of(b) == this)
            b->setFocusPolicy(b == button ? Qt::TabFocus : Qt::NoFocus);
}

KeyButtonBase *KeyGrid::button(const QString &objectName) const
{
    for (KeyButtonBase *b : buttons())
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

bool KeyGrid::move(KeyButtonBase *from, keygrid::Direction direction)
{
    const QList<KeyButtonBase *> offered = buttons();
    QList<QRect> rects;
    rects.reserve(offered.size());
    QWidget *c = container();
    for (KeyButtonBase *b : offered)
        rects.append(QRect(b->mapTo(c, QPoint(0, 0)), b->size()));
    const int to = keygrid::nearest(rects, int(offered.indexOf(from)), direction);
    if (to < 0)
        return false;
    KeyButtonBase *target = offered[to];
    setCurrent(target);
    // The page's scroll area brings it into view, as for any focus moved on purpose.
    target->setFocus(Qt::OtherFocusReason);
    return true;
}
