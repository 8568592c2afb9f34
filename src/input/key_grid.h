#pragma once
// A group of key buttons walked by keyboard: the whole group is one Tab stop
// (the button last moved to), the arrows move to the nearest button in their
// direction, and Space or Return presses the focused one (KeyButtonBase).
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <optional>

class KeyButtonBase;
class QWidget;

namespace keygrid {

enum class Direction { Left, Right, Up, Down };

// The direction of an arrow key; nothing for any other key.
std::optional<Direction> directionOf(int key);

// Which of `rects` lies nearest to rects[from] in the direction, among those
// that share a row (left, right) or a column (up, down) with it: by the
// distance along the direction, then across it. -1 when none lies that way.
int nearest(const QList<QRect> &rects, int from, Direction direction);

} // namespace keygrid

class KeyGrid : public QObject {
    Q_OBJECT
public:
    // Makes the key buttons under `container` one group; a group inside it
    // (installed on a widget within) keeps its own buttons. Call it once its
    // buttons are made: the first of them becomes the Tab stop.
    static KeyGrid *install(QWidget *container, const QString &name);
    // The group a button belongs to: that of its nearest container; nullptr
    // when it has none.
    static KeyGrid *of(const QWidget *button);

    const QString &name() const { return name_; }
    QWidget *container() const;
    // The group's buttons that are offered (not hidden), in the order made.
    QList<KeyButtonBase *> buttons() const;
    // The button Tab lands on.
    KeyButtonBase *current() const;
    // Makes the button the group's Tab stop (the others take no focus).
    void setCurrent(KeyButtonBase *button);
    // The button of the group with that object name; nullptr for none.
    KeyButtonBase *button(const QString &objectName) const;

    // Moves the focus from the button to its nearest neighbour in the
    // direction; false when there is none.
    bool move(KeyButtonBase *from, keygrid::Direction direction);

private:
    KeyGrid(QWidget *container, QString name);

    QString name_;
    QPointer<KeyButtonBase> current_;
};
