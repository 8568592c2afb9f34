#pragma once
// A value that arrives later, awaited with co_await on the user-interface loop.
#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

namespace tavrik {

template <typename T>
class Completion {
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

    // Trivially destructible on purpose: g++ 12 may destroy a temporary
    // awaiter twice. The waiting frame keeps the state alive.
    struct Awaiter {
        State *s;
        bool await_ready() const noexcept { return s->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { s->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };

public:
    Completion() : d(std::make_shared<State>()) {}

    bool isDone() const { return d->value.has_value(); }

    // The first call wins. Waiters resume on the next turn of the event loop,
    // never inside the caller (which may be a click handler of a closing page).
    void complete(T value) const
    {
        if (d->value)
            return;
        d->value = std::move(value);
        for (auto h : std::exchange(d->waiters, {})) {
            auto *app = QCoreApplication::instance();
            if (!app)
                continue;
            QMetaObject::invokeMethod(app, [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }

    QCoro::Task<T> wait() const
    {
        auto s = d;
        co_await Awaiter{s.get()};
        co_return *s->value;
    }

private:
    std::shared_ptr<State> d;
};

} // namespace tavrik
