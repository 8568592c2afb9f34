#include "device/screen_services.h"

// Each copies its service into the task first: the task may outlive the
// services it came from (a screen closed while its dialog is open).

QCoro::Task<std::optional<QString>> ScreenServices::pickKey(QString initialText) const
{
    const auto service = selectKey;
    if (!service)
        co_return std::nullopt;
    co_return co_await service(std::move(initialText));
}

QCoro::Task<std::optional<QString>> ScreenServices::ask(QString label, QString initialText) const
{
    const auto service = askText;
    if (!service)
        co_return std::nullopt;
    co_return co_await service(std::move(label), std::move(initialText));
}

QCoro::Task<bool> ScreenServices::confirmed(QString message) const
{
    const auto service = confirm;
    if (!service)
        co_return false;
    const std::optional<bool> answer = co_await service(std::move(message));
    co_return answer.value_or(false);
}
