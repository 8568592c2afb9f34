/*
 * Builds the legacy and extended key catalogues from the static tables the first time either one
 * is asked for, and keeps them in function-local statics. Each catalogue has one code list and
 * four label lists, all made from the qwerty list plus the layout table's changes. The function
 * list is kept apart and appended only for extended screens. The plain accessors return references
 * into these statics, while screenLabelList and screenCodeList return new, joined lists.
 */
#include "common/const/key_catalogue.h"

#include <algorithm>
#include <array>
#include <span>

#include "common/const/key_catalogue_data.h"

namespace {

using keycat::data::Entry;

struct Catalogue {
    QList<int> codes;
    std::array<QStringList, keycat::layoutCount> layouts; // qwerty, qwerty-jis, azerty, qwertz
};

// Every layout list starts as the qwerty list and takes the table's changes.
Catalogue makeCatalogue(std::span<const Entry> head, std::span<const Entry> tail, bool legacy)
{
    Catalogue c;
    QStringList qwerty;
    // The legacy catalogue is the first 69 extended entries followed by legacyTail. The extended
    // catalogue uses its whole list and an empty tail.
    for (auto part : {head, tail}) {
        for (const Entry &e : part) {
            qwerty.append(QString::fromUtf8(e.label));
            c.codes.append(e.code);
        }
    }
    c.layouts.fill(qwerty);
    for (const auto &row : keycat::data::layoutTable) {
        const QString label = QString::fromUtf8(row.qwerty);
        const int code = legacy ? row.legacyCode : row.extendedCode;
        for (qsizetype i = 0; i < qwerty.size(); ++i) {
            // A row with extendedCode -1 matches every entry that carries its non-empty label. Any
            // other row must also match the code, which is how the unlabelled "" entries and the
            // "\\Ro" entries are picked out one by one.
            const bool match = qwerty[i] == label && (row.extendedCode < 0 ? !label.isEmpty() : c.codes[i] == code);
            if (!match)
                continue;
            // Column l of a row writes layout l + 1, because layout 0 is qwerty. A nullptr cell
            // keeps the copied qwerty label.
            for (int l = 0; l < 3; ++l)
                if (row.layouts[l])
                    c.layouts[size_t(l + 1)][i] = QString::fromUtf8(row.layouts[l]);
        }
    }
    return c;
}

const Catalogue &legacyCatalogue()
{
    static const Catalogue c = makeCatalogue(
        std::span(keycat::data::extended).first(keycat::data::legacySharedCount), keycat::data::legacyTail, true);
    return c;
}

const Catalogue &extendedCatalogue()
{
    static const Catalogue c = makeCatalogue(keycat::data::extended, {}, false);
    return c;
}

struct FunctionList {
    QStringList labels;
    QList<int> codes;
};

const FunctionList &functionList()
{
    static const FunctionList f = [] {
        FunctionList out;
        for (const Entry &e : keycat::data::function) {
            out.labels.append(QString::fromUtf8(e.label));
            out.codes.append(e.code);
        }
        return out;
    }();
    return f;
}

const Catalogue &catalogue(KeyCatalogue which)
{
    return which == KeyCatalogue::Legacy ? legacyCatalogue() : extendedCatalogue();
}

} // namespace

const QStringList &arrayKeyboard()
{
    static const QStringList list{"qwerty", "qwerty-jis", "azerty", "qwertz"};
    return list;
}

const QList<int> &arrayKeyCode() { return legacyCatalogue().codes; }
const QStringList &arrayKeyQwerty() { return legacyCatalogue().layouts[0]; }
const QStringList &arrayKeyQwertyJis() { return legacyCatalogue().layouts[1]; }
const QStringList &arrayKeyAzerty() { return legacyCatalogue().layouts[2]; }
const QStringList &arrayKeyQwertz() { return legacyCatalogue().layouts[3]; }

const QList<int> &arrayKeyCodeExt() { return extendedCatalogue().codes; }
const QStringList &arrayKeyQwertyExt() { return extendedCatalogue().layouts[0]; }
const QStringList &arrayKeyQwertyJisExt() { return extendedCatalogue().layouts[1]; }
const QStringList &arrayKeyAzertyExt() { return extendedCatalogue().layouts[2]; }
const QStringList &arrayKeyQwertzExt() { return extendedCatalogue().layouts[3]; }

const QStringList &arrayKeyFn() { return functionList().labels; }
const QList<int> &arrayKeyFnCode() { return functionList().codes; }

namespace keycat {

const QStringList *layoutLabels(KeyCatalogue which, int layout)
{
    // Rejects any layout outside 0 to 3 before the array is indexed.
    if (layout < 0 || layout >= layoutCount)
        return nullptr;
    return &catalogue(which).layouts[size_t(layout)];
}

std::optional<QStringList> screenLabelList(KeyCatalogue which, int layout)
{
    const QStringList *labels = layoutLabels(which, layout);
    if (!labels)
        return std::nullopt;
    // Legacy screens have no function labels, so the layout list is copied as it is.
    if (which == KeyCatalogue::Legacy)
        return *labels;
    return *labels + arrayKeyFn();
}

QList<int> screenCodeList(KeyCatalogue which)
{
    if (which == KeyCatalogue::Legacy)
        return arrayKeyCode();
    // This gives 306 codes, 131 keyboard codes followed by 175 function codes, in the same order
    // as the extended screenLabelList.
    return arrayKeyCodeExt() + arrayKeyFnCode();
}

std::optional<int> layoutOfLabels(KeyCatalogue which, const QStringList &labels)
{
    for (int layout = 0; layout < layoutCount; ++layout) {
        const QStringList &list = catalogue(which).layouts[size_t(layout)];
        // This is a prefix test, because a screen's list may carry the function labels after the
        // layout part. Layouts are tried from 0 upward, so the lowest layout whose whole list
        // matches is returned.
        if (labels.size() >= list.size() && std::equal(list.begin(), list.end(), labels.begin()))
            return layout;
    }
    return std::nullopt;
}

} // namespace keycat
