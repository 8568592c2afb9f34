#include "common/widget/list_activation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>

namespace listactivation {

namespace {

class Activation : public QObject {
public:
    Activation(QAbstractItemView *list, std::function<void(int)> activate, Keys keys)
        : QObject(list), list_(list), activate_(std::move(activate)), keys_(keys)
    {
        list->installEventFilter(this);
        connect(list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            if (index.isValid())
                activate_(index.row());
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != list_ || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (typingAhead(*key) || !opens(*key))
            return false;
        const QModelIndex current = list_->currentIndex();
        if (!current.isValid())
            return false;
        if (!key->isAutoRepeat())
            activate_(current.row());
        return true;
    }

private:
    // Follows the list's own type-ahead: a letter starts or extends a search
    // for a row by its name, and a Space typed within the search's interval
    // is part of that name ("Wait msec"), which the list goes on to search.
    // Any other key ends the search here.
    bool typingAhead(const QKeyEvent &key)
    {
        const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const bool text = !key.text().isEmpty() && key.text().at(0).isPrint() && mods == Qt::NoModifier;
        if (!text) {
            typed_.invalidate();
            return false;
        }
        const bool within = typed_.isValid() && typed_.elapsed() <= QApplication::keyboardInputInterval();
        if (key.key() == Qt::Key_Space && !within) {
            typed_.invalidate();
            return false;
        }
        typed_.start();
        return key.key() == Qt::Key_Space;
    }

    bool opens(const QKeyEvent &key) const
    {
        const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier)
            return false;
        return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter
               || (keys_ == Keys::ReturnOrSpace && key.key() == Qt::Key_Space);
    }

    QAbstractItemView *list_;
    std::function<void(int)> activate_;
    Keys keys_;
    // Since the last key of a type-ahead search; invalid while none runs.
    QElapsedTimer typed_;
};

class FocusEntry : public QObject {
public:
    static constexpr char name[] = "enterWithoutChoosing";

    explicit FocusEntry(QAbstractItemView *list) : QObject(list), list_(list)
    {
        setObjectName(QLatin1String(name));
        list->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != list_ || event->type() != QEvent::FocusIn || passing_ || list_->currentIndex().isValid())
            return false;
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            return false;
        // Qt makes the first row current on any focus in but a click's; the
        // list hears this one as a click's. Whoever watches the focus (the
        // scroll areas) has seen it as it came.
        QFocusEvent asClick(QEvent::FocusIn, Qt::MouseFocusReason);
        passing_ = true;
        QCoreApplication::sendEvent(list_, &asClick);
        passing_ = false;
        return true;
    }

private:
    QAbstractItemView *list_;
    bool passing_ = false;
};

} // namespace

void onActivate(QAbstractItemView *list, std::function<void(int row)> activate, Keys keys)
{
    new Activation(list, std::move(activate), keys);
    enterWithoutChoosing(list);
}

void enterWithoutChoosing(QAbstractItemView *list)
{
    if (!list->findChild<QObject *>(QLatin1String(FocusEntry::name), Qt::FindDirectChildrenOnly))
        new FocusEntry(list);
}

} // namespace listactivation
