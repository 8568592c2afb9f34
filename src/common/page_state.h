#pragma once
// The common ground of a page's state: made shared so that work the user
// started can finish after the page has gone, told by its page when that
// happens, and holding the page's red message line.
#include <QObject>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class PageState : public QObject {
    Q_OBJECT
public:
    // The page has left the screen: no more redraws, messages or clearing.
    void detach() { shown_ = false; }
    bool shown() const { return shown_; }

    const QString &statusText() const { return statusText_; }
    // Shows the text for ms milliseconds, then empties the line whatever it
    // holds then (a later message does not cancel an earlier clearing).
    void textUpdate(const QString &text, int ms = 5000);

signals:
    // Redraw the page.
    void changed();

protected:
    PageState() = default;

    // Made shared, deleted on the loop's next turn.
    template <typename T, typename... Args>
    static std::shared_ptr<T> make(Args &&...args)
    {
        std::shared_ptr<T> state(new T(std::forward<Args>(args)...), [](T *s) { s->deleteLater(); });
        state->weakSelf_ = state;
        return state;
    }
    // The state itself, held by the steps that run on while awaiting.
    template <typename T>
    std::shared_ptr<T> self(T *)
    {
        return std::static_pointer_cast<T>(weakSelf_.lock());
    }

    void rebuild()
    {
        if (shown_)
            emit changed();
    }
    void setStatusText(const QString &text)
    {
        statusText_ = text;
        rebuild();
    }

private:
    static QCoro::Task<> clearLater(std::weak_ptr<PageState> weak, int ms);

    bool shown_ = true;
    QString statusText_;
    std::weak_ptr<PageState> weakSelf_;
};
