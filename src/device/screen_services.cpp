#include "device/screen_services.h"

QCoro::Task<std::optional<QString>> ScreenServices::pickKey(QString initialText) const
{
    if (!selectKey)
        co_return std::nullopt;
    co_return co_await selectKey(std::move(initialText));
}

QCoro::Task<std::optional<QString>> ScreenServices::ask(QString label, QString initialText) const
{
    if (!askText)
        co_return std::nullopt;
    co_return co_await askText(std::move(label), std::move(initialText));
}

QCoro::Task<bool> ScreenServices::confirmed(QString message) const
{
    if (!confirm)
        co_return false;
    const std::optional<bool> answer = co_await confirm(std::move(message));
    co_return answer.value_or(false);
}
