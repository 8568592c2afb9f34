/*
 * Splits assignment texts at the " + " separator into a key and up to two modifiers, joins them
 * back, and maps each part to a code through a label list and its parallel code list. encode runs
 * split and then looks up each part, stopping at the first part that has no code. decode works the
 * other way: it finds the key's label, prepends modifier 1 and then modifier 2, so the outer
 * modifier ends up first in the text.
 */
#include "common/assignment.h"

namespace assignment {

const QStringList &modifierLabels()
{
    static const QStringList list{"L-Shift", "L-Ctrl", "L-Alt", "L-Command", "R-Shift", "R-Ctrl", "R-Alt", "R-Command"};
    return list;
}

Parts split(const QString &text)
{
    Parts p;
    // With "L-Shift + R-Alt + a", f is 7 and l is 15 (n is 3), so modifier2 is "L-Shift",
    // modifier1 is mid(10, 5) = "R-Alt" and key is "a".
    const qsizetype f = text.indexOf(separator);
    const qsizetype l = text.lastIndexOf(separator);
    const qsizetype n = separator.size();
    if (f < 0) {
        p.key = text;
    } else if (f == l) {
        p.modifier1 = text.left(f);
        p.key = text.mid(f + n);
    } else {
        p.modifier2 = text.left(f);
        p.modifier1 = text.mid(f + n, l - f - n);
        p.key = text.mid(l + n);
        // The first and last cuts leave a separator in the middle part.
        p.tooManyModifiers = p.modifier1->contains(separator);
    }
    return p;
}

QString prependModifier(const QString &text, const QString &modifierLabel)
{
    if (modifierLabel.isEmpty())
        return text;
    return modifierLabel + separator + text;
}

QString join(const QString &key, const QString &modifier1, const QString &modifier2)
{
    // The inner call puts modifier1 next to the key and the outer call puts modifier2 in front, so
    // join("a", "L-Ctrl", "L-Shift") gives "L-Shift + L-Ctrl + a".
    return prependModifier(prependModifier(key, modifier1), modifier2);
}

std::optional<int> labelToCode(const QString &label, const QStringList &labels, const QList<int> &codes)
{
    const qsizetype i = labels.indexOf(label);
    // A label list longer than its code list would leave a found index with no code, so that case
    // also returns nothing.
    if (i < 0 || i >= codes.size())
        return std::nullopt;
    return codes[i];
}

std::optional<QString> codeToLabel(int code, const QStringList &labels, const QList<int> &codes)
{
    const qsizetype i = codes.indexOf(code);
    if (i < 0 || i >= labels.size())
        return std::nullopt;
    return labels[i];
}

EncodeResult encode(const QString &text, const QStringList &labels, const QList<int> &codes)
{
    EncodeResult r;
    const Parts p = split(text);
    if (p.tooManyModifiers) {
        r.status = EncodeResult::Status::TooManyModifiers;
        return r;
    }
    // An absent part is code 0; a present one must be in the list.
    auto codeOf = [&](const std::optional<QString> &part, int &out) {
        if (!part)
            return true;
        const auto c = labelToCode(*part, labels, codes);
        if (!c) {
            r.status = EncodeResult::Status::UnknownLabel;
            r.unknownLabel = *part;
            return false;
        }
        out = *c;
        return true;
    };
    Codes c;
    // The key is a plain QString, so it is always looked up and an empty key needs "" in the label
    // list. Parts are checked key first, so unknownLabel names the first part that fails, and
    // r.codes stays all zero.
    if (!codeOf(p.key, c.key) || !codeOf(p.modifier1, c.modifier1) || !codeOf(p.modifier2, c.modifier2))
        return r;
    r.codes = c;
    return r;
}

DecodeResult decode(int key, int modifier1, int modifier2, const QStringList &labels, const QList<int> &codes)
{
    DecodeResult r;
    // A code with no label only clears its flag. The later modifiers are still prepended, so the
    // text can lack an inner part.
    if (const auto k = codeToLabel(key, labels, codes))
        r.text = *k;
    else
        r.keyKnown = false;
    if (const auto m = codeToLabel(modifier1, labels, codes))
        r.text = prependModifier(r.text, *m);
    else
        r.modifier1Known = false;
    if (const auto m = codeToLabel(modifier2, labels, codes))
        r.text = prependModifier(r.text, *m);
    else
        r.modifier2Known = false;
    return r;
}

} // namespace assignment
