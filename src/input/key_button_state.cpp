#include "input/key_button_state.h"

#include <QStringList>
#include <array>

#include "common/assignment.h"
#include "common/const/key_catalogue.h"

namespace {

// The screen label lists of both catalogues under the four layouts, made once:
// every key button of a panel looks its base name up in them.
const QStringList &labelList(KeyCatalogue catalogue, int layout)
{
    static const auto lists = [] {
        std::array<std::array<QStringList, keycat::layoutCount>, 2> all;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < keycat::layoutCount; ++k)
                all[c][k] = *keycat::screenLabelList(c == 0 ? KeyCatalogue::Legacy : KeyCatalogue::Extended, k);
        return all;
    }();
    return lists[catalogue == KeyCatalogue::Legacy ? 0 : 1][layout];
}

const QString kZenkakuHankaku = QStringLiteral("半全");
const QString kUnderscore = QStringLiteral("_");

} // namespace

KBState::KBState(QString baseName, std::shared_ptr<const ParamMap> params)
    : baseName_(std::move(baseName)), params_(std::move(params))
{
}

void KBState::keyboardTransfer() { shownLabel_ = labelFor(baseName_, params_.get()); }

QString KBState::labelFor(const QString &baseName, const ParamMap *params)
{
    // -1: no layout known.
    const int layout = params ? params->valueOr(QStringLiteral("keyboard"), -1) : -1;
    const std::optional<int> length = params ? params->value(QStringLiteral("keyboardLength")) : std::nullopt;

    QString shown;
    if (length == 0 || length == 1) {
        const KeyCatalogue catalogue = *length == 0 ? KeyCatalogue::Legacy : KeyCatalogue::Extended;
        const qsizetype i = labelList(catalogue, 0).indexOf(baseName);
        if (i < 0)
            shown = baseName;
        else if (layout == 0)
            shown = baseName;
        else if (layout >= 1 && layout < keycat::layoutCount)
            shown = labelList(catalogue, layout).at(i);
    }
    // The zenkaku/hankaku key exists only on Japanese keyboards; there "_"
    // has a key of its own (the qwerty-jis label at the place of "_" is "=").
    if (baseName == kZenkakuHankaku && layout != 1)
        shown.clear();
    if (baseName == kUnderscore && layout == 1)
        shown = kUnderscore;
    return shown;
}

KBPState::KBPState(QString label, QString prefix) : label_(std::move(label)), prefix_(std::move(prefix)) {}

std::optional<QString> combinationKeyText(int row, const QString &modifierLabel, const QString &currentText)
{
    const QString &t = currentText;
    if (t.isEmpty())
        return std::nullopt;
    const QString &sep = assignment::separator;
    const qsizetype n = sep.size();
    const qsizetype f = t.indexOf(sep);
    const qsizetype l = t.lastIndexOf(sep);
    const bool none = f < 0;
    const bool one = !none && f == l;
    const bool two = !none && f != l;

    if (row == 0) {
        if (none)
            return modifierLabel + sep + t;
        if (one && l > 0)
            return modifierLabel + sep + t.mid(f + n);
        if (two && f > 0)
            return t.left(f) + sep + modifierLabel + sep + t.mid(l + n);
        return t;
    }
    // A modifier 2 needs a modifier 1 first.
    if (one && f > 0)
        return modifierLabel + sep + t;
    if (two && f > 0)
        return modifierLabel + sep + t.mid(f + n);
    return t;
}
