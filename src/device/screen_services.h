#pragma once
// What a settings screen's state asks of its view and never does itself: the
// pages and dialogs it awaits. The view fills these in (KeySelection::open,
// DialogUtils, DialogUtilsGeneral); tests put answers of their own. An unset
// service answers nothing, as a dialog closed without an answer.
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct ScreenServices {
    // The key selection page, given the key's current assignment text: the new
    // text, or nothing when the page closed without OK.
    std::function<QCoro::Task<std::optional<QString>>(QString initialText)> selectKey;
    // The text input dialog (label, initial text): the typed text, "" for
    // Cancel, nothing when it closed otherwise.
    std::function<QCoro::Task<std::optional<QString>>(QString label, QString initialText)> askText;
    // The yes/no dialog: true for OK, false for Cancel, nothing otherwise.
    std::function<QCoro::Task<std::optional<bool>>(QString message)> confirm;

    QCoro::Task<std::optional<QString>> pickKey(QString initialText) const;
    QCoro::Task<std::optional<QString>> ask(QString label, QString initialText) const;
    // Only an OK counts.
    QCoro::Task<bool> confirmed(QString message) const;
};
