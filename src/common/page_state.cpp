/*
 * Shows a status message, then empties the line after a delay through a detached task.
 */
#include "common/page_state.h"

#include "common/async.h"

QCoro::Task<> PageState::clearLater(std::weak_ptr<PageState> weak, int ms)
{
    co_await tavrik::delay(ms);
    // A state already freed or detached is left untouched.
    if (auto state = weak.lock(); state && state->shown_)
        state->setStatusText(QString());
}

void PageState::textUpdate(const QString &text, int ms)
{
    if (!shown_)
        return;
    setStatusText(text);
    tavrik::startDetached(clearLater(weakSelf_, ms), QStringLiteral("textUpdate"));
}
