#include "common/widget/list_activation.h"

#include <QAbstractItemView>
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
        if (!opens(*key))
            return false;
        const QModelIndex current = list_->currentIndex();
        if (!current.isValid())
            return false;
        if (!key->isAutoRepeat())
            activate_(current.row());
        return true;
    }

private:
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
};

} // namespace

void onActivate(QAbstractItemView *list, std::function<void(int row)> activate, Keys keys)
{
    new Activation(list, std::move(activate), keys);
}

} // namespace listactivation
