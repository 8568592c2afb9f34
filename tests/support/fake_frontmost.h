#pragma once
// A frontmost-application form for tests: it answers from queues the test
// fills, and records when each query ran.
#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

#include "appControl.h"
#include "common/async.h"
#include "common/platform/frontmost_app.h"

namespace testenv {

struct FakeFrontmost {
    // A name, nothing (the query found none) or an error text that the query raises.
    struct Error {
        QString text;
    };
    using Answer = std::variant<std::optional<QString>, Error>;

    QList<Answer> frontmost;          // taken one per query; empty: nothing found
    std::variant<QStringList, Error> running = QStringList();
    int queryMs = 0;                  // how long a frontmost query takes
    int runningMs = 0;                // how long a running-application query takes
    int runningQueries = 0;
    int runningAnswered = 0;          // queries that have given their answer
    QList<qint64> queryStarts, queryEnds; // monotonic ms
    int running_queries = 0, overlaps = 0;
    QElapsedTimer clock;

    FakeFrontmost() { clock.start(); }
};

class FakeFrontmostApps : public FrontmostApps {
public:
    explicit FakeFrontmostApps(std::shared_ptr<FakeFrontmost> d) : d_(std::move(d)) {}

    QCoro::Task<std::optional<QString>> frontmostName() override
    {
        auto d = d_;
        d->queryStarts << d->clock.elapsed();
        if (++d->running_queries > 1)
            ++d->overlaps;
        if (d->queryMs > 0)
            co_await tavrik::delay(d->queryMs);
        --d->running_queries;
        d->queryEnds << d->clock.elapsed();
        if (d->frontmost.isEmpty())
            co_return std::nullopt;
        const FakeFrontmost::Answer a = d->frontmost.takeFirst();
        if (const auto *e = std::get_if<FakeFrontmost::Error>(&a))
            throw std::runtime_error(e->text.toStdString());
        const std::optional<QString> name = std::get<std::optional<QString>>(a);
        co_return name;
    }

    QCoro::Task<QStringList> runningNames() override
    {
        auto d = d_;
        ++d->runningQueries;
        if (d->runningMs > 0)
            co_await tavrik::delay(d->runningMs);
        ++d->runningAnswered;
        if (const auto *e = std::get_if<FakeFrontmost::Error>(&d->running))
            throw std::runtime_error(e->text.toStdString());
        // A copy: QCoro moves from an lvalue given to co_return.
        const QStringList names = std::get<QStringList>(d->running);
        co_return names;
    }

private:
    std::shared_ptr<FakeFrontmost> d_;
};

// The first `count` names of the watch's stream (all of them when it ends
// sooner; -1: until it ends). Stopping early closes the stream.
inline QCoro::Task<QStringList> watchedNames(int count = -1)
{
    QStringList names;
    if (count == 0)
        co_return names;
    QCORO_FOREACH(const QString &name, watchActiveWindowMac()) {
        names << name;
        if (names.size() == count)
            break;
    }
    co_return names;
}

// Puts a fake in place for one test; the system's form comes back after it.
inline std::shared_ptr<FakeFrontmost> installFakeFrontmost()
{
    auto d = std::make_shared<FakeFrontmost>();
    FrontmostApps::setCurrent(std::make_unique<FakeFrontmostApps>(d));
    return d;
}

} // namespace testenv
