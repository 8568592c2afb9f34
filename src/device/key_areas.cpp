/*
 * Builds the key-area trees the channel screens draw, one builder per model, out of AreaNode rows,
 * columns, keys, labels, gaps, drop-downs and pictures. The model builders share helpers for
 * numbered key grids and single-colour key columns. The stick models (Quimbel, Wenlo, Gallix) ask
 * stickpanel::panels for a mode column and, except in Mouse mode, a sensitivity column beside it,
 * chosen by the mode parameter in the context. In the builders that take a direction label, a
 * label other than the model's base one mirrors the layout: number rows are read backwards and
 * aligned right, and column order is reversed.
 */
#include "device/key_areas.h"

#include <algorithm>

#include "common/const/option_lists.h"
#include "common/widget/dropdown_item.h"
#include "device/picture_paths.h"
#include "i18n/locale_settings.h"

namespace {
using keycolor::blueGrey;
using keycolor::brown;
using keycolor::green;
using keycolor::indigo;
using keycolor::lightBlue;
using keycolor::orange;
using keycolor::pink;
using keycolor::purple;

// The Pad key's width, shared by modePad and sensePad so that the label and drop-down row spans
// the same width as the key.
constexpr int kPadKeyWidth = 140;

// A parameter's value from the context's map, or -1 when there is no map or the name is absent.
int param(const KeyAreaContext &ctx, const QString &name)
{
    return ctx.params ? ctx.params->valueOr(name, -1) : -1;
}

// A column of keys of one colour and size.
AreaNode keyColumn(const QStringList &ids, const QColor &color, int width, int height)
{
    // One key per id, top to bottom in list order; later code reaches keys by index into children,
    // so this order matters.
    std::vector<AreaNode> keys;
    for (const QString &id : ids)
        keys.push_back(AreaNode::key(id, color, width, height));
    return AreaNode::column(std::move(keys));
}

// Ids from..to inclusive as decimal strings: numbered(1, 3) gives "1", "2", "3"; a from above to
// gives an empty list.
QStringList numbered(int from, int to)
{
    QStringList ids;
    for (int i = from; i <= to; ++i)
        ids << QString::number(i);
    return ids;
}

// Takes its list by value and returns the reversed copy, leaving the caller's list as it was.
QStringList reversed(QStringList ids)
{
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// The same for the AreaNode vectors that set column order; callers move their vector in.
template <typename T>
std::vector<T> reversed(std::vector<T> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

// Rows of numbered keys; mirrored: each row read backwards and the block
// aligned to the right.
AreaNode numberBlock(const QList<QStringList> &rows, bool mirrored, const QColor &color, int width, int height)
{
    std::vector<AreaNode> out;
    for (const QStringList &ids : rows) {
        std::vector<AreaNode> keys;
        // Example: mirrored, the row numbered(1, 3) is laid out as keys 3, 2, 1 from the left.
        for (const QString &id : mirrored ? reversed(ids) : ids)
            keys.push_back(AreaNode::key(id, color, width, height));
        out.push_back(AreaNode::row(std::move(keys), mirrored));
    }
    return AreaNode::column(std::move(out), mirrored);
}

QString sensitivity() { return textOf(QStringLiteral("main2.sensitivity")); }

// Each direction drop-down with the space below it that keeps it level with
// the key beside it.
void addSenseDropdowns(std::vector<AreaNode> &out, const KeyAreaContext &ctx, int below)
{
    // Pairs of the key the drop-down sits beside and the parameter it edits, in the on-screen
    // order Fwd, Left, Bwd, Right.
    const std::pair<const char *, const char *> rows[] = {
        {"Fwd", "senseFwd"}, {"Left", "senseLeft"}, {"Bwd", "senseBwd"}, {"Right", "senseRight"}};
    for (const auto &[direction, name] : rows) {
        const QString n = QString::fromLatin1(name);
        // Named by the key beside it and the heading above.
        out.push_back(AreaNode::dropdown(n, arraySensitivity(), param(ctx, n))
                          .named(QString::fromLatin1(direction) + QLatin1Char(' ') + sensitivity()));
        // Added after the last drop-down too, so all four take the same height.
        out.push_back(AreaNode::gap(below));
    }
}

// A bold heading whose height is forced to the given value, so it fills the space above the first
// drop-down.
AreaNode title(const QString &text, int height)
{
    AreaNode t = AreaNode::label(text, 14, 700);
    t.height = height;
    return t;
}
} // namespace

namespace stickpanel {

QString shownMode(const KeyAreaContext &ctx)
{
    // Example: mode 2 with four modes shows modes[2]; a missing parameter gives -1, and with that
    // or any out-of-range value the first mode is shown. With no modes at all, value(0) returns an
    // empty string and panels falls through to Work.
    const int mode = param(ctx, QStringLiteral("mode"));
    if (mode >= 0 && mode < ctx.modes.size())
        return ctx.modes.at(mode);
    return ctx.modes.value(0);
}

AreaNode modeWork(const QString &modeKey)
{
    // The mode key on top, then the four direction keys; kWorkKeyHeight is also what senseWork
    // spaces its drop-downs by, so the two columns line up.
    return keyColumn({modeKey, "Fwd", "Left", "Bwd", "Right"}, orange(), 150, kWorkKeyHeight);
}

AreaNode modeGame(const QString &modeKey)
{
    // As Work with Fwd2 after the mode key, using kGameKeyHeight, which senseGame spaces by.
    return keyColumn({modeKey, "Fwd2", "Fwd", "Left", "Bwd", "Right"}, orange(), 150, kGameKeyHeight);
}

// Mouse has no direction keys, only the mode key.
AreaNode modeMouse(const QString &modeKey) { return keyColumn({modeKey}, orange(), 140, 35); }

AreaNode modePad(const QString &modeKey, const KeyAreaContext &ctx)
{
    // Heading, stick-mode drop-down filled from the context's stickModes, a 10 gap, the pink mode
    // key and a picture of the stick.
    return AreaNode::column({AreaNode::label(textOf(QStringLiteral("main2.stickEmulation")), 14, 700),
                             AreaNode::dropdown(QStringLiteral("stick"), ctx.stickModes,
                                                param(ctx, QStringLiteral("stickMode")))
                                 .named(textOf(QStringLiteral("main2.stickEmulation"))),
                             AreaNode::gap(10), AreaNode::key(modeKey, pink(), kPadKeyWidth, 35),
                             AreaNode::picture(tavrik::pictures::stickView, 120, 75)});
}

AreaNode senseWork(const KeyAreaContext &ctx)
{
    // Level with the Work keys beside, the first under "P1".
    const LevelWithKeys at = levelWithKeys(1, kWorkKeyHeight);
    std::vector<AreaNode> out{title(sensitivity(), at.firstTop)};
    addSenseDropdowns(out, ctx, at.below);
    return AreaNode::column(std::move(out));
}

AreaNode senseGame(const KeyAreaContext &ctx)
{
    // Level with the Game keys beside, the Fwd2 one under "P1". That leaves
    // no room for a heading between the Fwd2 drop-down and the four below
    // it; the one above names the sensitivities.
    const LevelWithKeys at = levelWithKeys(1, kGameKeyHeight);
    // Order: heading, the Fwd2 drop-down with its own value list, a gap, then the four shared
    // drop-downs with the same gap after each.
    std::vector<AreaNode> out{title(QStringLiteral("Fwd2 ") + sensitivity(), at.firstTop),
                              AreaNode::dropdown(QStringLiteral("senseFwd2"), arrayFwd2Sensitivity(),
                                                 param(ctx, QStringLiteral("senseFwd2")))
                                  .named(QStringLiteral("Fwd2 ") + sensitivity()),
                              AreaNode::gap(at.below)};
    addSenseDropdowns(out, ctx, at.below);
    return AreaNode::column(std::move(out));
}

AreaNode sensePad(const KeyAreaContext &ctx)
{
    // Unlike Work and Game, a fixed 24-high heading rather than one sized by levelWithKeys.
    std::vector<AreaNode> out{title(sensitivity(), 24)};
    const std::pair<const char *, const char *> rows[] = {
        {"X ", "senseFwd"}, {"Y ", "senseLeft"}, {"Z ", "senseBwd"}, {"Rz", "senseRight"}};
    // Label and drop-down as wide as the Pad's "P1" key: so the Gallix's lower
    // row keeps to the width of its number block.
    constexpr int labelWidth = 24;
    for (const auto &[label, name] : rows) {
        const QString n = QString::fromLatin1(name);
        // As high as the drop-down, its text level with the drop-down's.
        AreaNode l = AreaNode::label(QString::fromLatin1(label), 14, 700);
        l.width = labelWidth;
        l.height = DropdownItem::boxHeight;
        l.middle = true;
        // The name trims the label, so "X " gives "X" followed by a space and the heading text.
        AreaNode d = AreaNode::dropdown(n, arraySensitivity(), param(ctx, n))
                         .named(QString::fromLatin1(label).trimmed() + QLatin1Char(' ') + sensitivity());
        // Width is 140 + 2 * KeyButton::margin - 24, so label and drop-down together span the key
        // plus its margin on both sides.
        d.width = kPadKeyWidth + 2 * KeyButton::margin - labelWidth;
        out.push_back(AreaNode::row({l, d}));
        out.push_back(AreaNode::gap(6));
    }
    return AreaNode::column(std::move(out));
}

std::vector<AreaNode> panels(const QString &modeKey, const KeyAreaContext &ctx)
{
    // Only the exact names Mouse, Pad and Game are matched; any other name, the empty one
    // included, gets the Work panels.
    const QString mode = shownMode(ctx);
    if (mode == QLatin1String("Mouse"))
        return {modeMouse(modeKey)};
    if (mode == QLatin1String("Pad"))
        return {modePad(modeKey, ctx), sensePad(ctx)};
    if (mode == QLatin1String("Game"))
        return {modeGame(modeKey), senseGame(ctx)};
    return {modeWork(modeKey), senseWork(ctx)};
}

} // namespace stickpanel

namespace sundra2area {
// Example: rows 1-3, 4-6, 7-9 of 135x35 indigo keys, never mirrored; the gap node is widened to 10
// to make the margin.
AreaNode buildKeysTab()
{
    // The same grid for every direction; a small gap on the right.
    AreaNode block = numberBlock({numbered(1, 3), numbered(4, 6), numbered(7, 9)}, false, indigo(), 135, 35);
    AreaNode gap = AreaNode::gap(1);
    gap.width = 10;
    return AreaNode::row({block, gap});
}
} // namespace sundra2area

namespace rovane2area {
AreaNode buildKeyLayout(const KeyAreaContext &ctx) { return AreaNode::column({buildKeysTab(ctx)}); }

AreaNode buildKeysTab(const KeyAreaContext &ctx)
{
    // Only the exact label "rh" picks the second offset row; any other label uses the first.
    const bool rh = ctx.direction == QLatin1String("rh");
    const QList<QStringList> columns = {{"1", "5", "10"}, {"2", "6", "11", "15"}, {"3", "7", "12", "16"},
                                        {"4", "8", "13"}, {"9", "14"}};
    // One offset per column of the upper row: columns and both offset rows must stay five long, as
    // column i reads offsets[row][i].
    const int offsets[2][5] = {{20, 0, 30, 40, 75}, {10, 0, 10, 20, 60}};
    std::vector<AreaNode> upper;
    for (int i = 0; i < columns.size(); ++i)
        upper.push_back(keyColumn(columns[i], indigo(), 135, 35).offset(offsets[rh ? 1 : 0][i]));
    AreaNode first = keyColumn({"P2", "A", "B", "X", "Y", "P1"}, green(), 140, 35);
    // Recolours the last key of the column, P1, after keyColumn made it green.
    first.children.back().color = blueGrey();
    std::vector<AreaNode> lower{first,
                                keyColumn({"P3", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}, purple(), 150, 35),
                                keyColumn({"Fwd", "Left", "Bwd", "Right"}, orange(), 150, 35)};
    return AreaNode::column({AreaNode::row(std::move(upper)), AreaNode::row(std::move(lower))});
}
} // namespace rovane2area

namespace quimbelarea {
AreaNode buildKeyLayout(const KeyAreaContext &ctx)
{
    std::vector<AreaNode> out;
    // Children 0-4 are label, gap, Keys button, gap, Dials button; the widths set below use these
    // indices, so reordering the header must move them too.
    AreaNode header = AreaNode::row({AreaNode::label(textOf(QStringLiteral("main2.category")), 14, 700),
                                     AreaNode::gap(1), AreaNode::button(keysTab, QStringLiteral("Keys"),
                                                                        keycolor::deepOrange()),
                                     AreaNode::gap(1),
                                     AreaNode::button(dialsTab, QStringLiteral("Dials"), keycolor::deepOrange())});
    header.children[1].width = 10;
    header.children[3].width = 6;
    out.push_back(header);
    out.push_back(AreaNode::gap(6));
    // Tab 0 shows the keys and the bottom Z row; any other value shows the dials alone.
    if (ctx.selectedTab == 0) {
        out.push_back(buildKeysTab(ctx));
        out.push_back(buildBottomKeys(ctx));
    } else {
        out.push_back(buildDialsTab(ctx));
    }
    return AreaNode::column(std::move(out));
}

AreaNode buildKeysTab(const KeyAreaContext &ctx)
{
    // Any label other than "std" mirrors the layout, the empty one included.
    const bool mirrored = ctx.direction != QLatin1String("std");
    AreaNode block = numberBlock({numbered(1, 6), numbered(7, 11), numbered(12, 16)}, mirrored, indigo(), 135, 35);
    AreaNode face = keyColumn({"P1", "A", "B", "X", "Y"}, green(), 140, 35);
    std::vector<AreaNode> lower = stickpanel::panels(QStringLiteral("P2"), ctx);
    // The face column goes to the right end when mirrored and to the left otherwise; the stick
    // panels keep their own order.
    if (mirrored)
        lower.push_back(face);
    else
        lower.insert(lower.begin(), face);
    return AreaNode::column({block, AreaNode::row(std::move(lower))});
}

AreaNode buildDialsTab(const KeyAreaContext &ctx)
{
    auto dial = [](const QString &name, const QStringList &ids, const QColor &color, int width) {
        // Each dial is a key column with its bold title inserted above the keys.
        AreaNode c = keyColumn(ids, color, width, 35);
        c.children.insert(c.children.begin(), AreaNode::label(name, 14, 700));
        return c;
    };
    // Example: dialKeys(1) gives P4, D1Left1, D1Right1, D1Left2, D1Right2, D1Left3, D1Right3; dial
    // d's own key is P(d+3).
    auto dialKeys = [](int d) {
        QStringList ids{QStringLiteral("P%1").arg(d + 3)};
        for (int i = 1; i <= 3; ++i)
            ids << QStringLiteral("D%1Left%2").arg(d).arg(i) << QStringLiteral("D%1Right%2").arg(d).arg(i);
        return ids;
    };
    std::vector<AreaNode> columns{
        dial(QStringLiteral("Wheel"), {"P3", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}, purple(), 150),
        dial(QStringLiteral("Dial 1"), dialKeys(1), green(), 170),
        dial(QStringLiteral("Dial 2"), dialKeys(2), lightBlue(), 170),
        dial(QStringLiteral("Dial 3"), dialKeys(3), brown(), 170)};
    // Mirrored, the four columns run Dial 3, Dial 2, Dial 1, Wheel.
    if (ctx.direction != QLatin1String("std"))
        columns = reversed(std::move(columns));
    return AreaNode::row(std::move(columns));
}

AreaNode buildBottomKeys(const KeyAreaContext &ctx)
{
    const QStringList ids{"Z1", "Z2", "Z3", "Z4"};
    // Built as a column and switched to a row, so the keys lie side by side; mirrored, they run Z4
    // to Z1.
    AreaNode row = keyColumn(ctx.direction != QLatin1String("std") ? reversed(ids) : ids, blueGrey(), 140, 35);
    row.kind = AreaNode::Kind::Row;
    return row;
}
} // namespace quimbelarea

namespace wenloarea {
AreaNode buildKeyLayout(const KeyAreaContext &ctx)
{
    const bool mirrored = ctx.direction != QLatin1String("std");
    AreaNode block = numberBlock({numbered(1, 4), numbered(5, 8), numbered(9, 12), {"13", "14"}}, mirrored,
                                 indigo(), 135, 35);
    // Right-aligned, keys 13 and 14 stay under 9 and 10 in both forms.
    std::vector<AreaNode> lower = stickpanel::panels(QStringLiteral("P1"), ctx);
    // The P2 and up/down column stays at the right end in both forms; only the number block
    // mirrors.
    lower.push_back(keyColumn({"P2", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}, purple(), 140, 35));
    return AreaNode::column({block, AreaNode::row(std::move(lower))});
}
} // namespace wenloarea

namespace gallixarea {
AreaNode buildKeyLayout(const KeyAreaContext &ctx)
{
    const bool mirrored = ctx.direction != QLatin1String("std");
    // Mirrored, the number block and the P2 column use 40-high keys, the other columns 35.
    const int tall = mirrored ? 40 : 35;
    AreaNode block = numberBlock({numbered(1, 6), numbered(7, 11), numbered(12, 16), numbered(17, 22)}, mirrored,
                                 indigo(), 140, tall);
    AreaNode p2 = keyColumn({"P2", "A", "B", "X", "Y"}, lightBlue(), 140, tall);
    AreaNode upDown = keyColumn({"Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}, purple(), 140, 35);
    AreaNode p3 = keyColumn({"P3", "AA", "BB", "XX", "YY"}, green(), 140, 35);
    AreaNode z = keyColumn({"Z1", "Z2", "Z3", "Z4"}, brown(), 140, 35);
    std::vector<AreaNode> stick = stickpanel::panels(QStringLiteral("P1"), ctx);
    std::vector<AreaNode> lower;
    // Unmirrored: P2, stick panels, up/down, P3, Z; mirrored, the same run backwards except the
    // stick panels, which keep mode before sensitivity.
    if (!mirrored) {
        lower.push_back(p2);
        lower.insert(lower.end(), stick.begin(), stick.end());
        lower.insert(lower.end(), {upDown, p3, z});
    } else {
        lower = {z, p3, upDown};
        lower.insert(lower.end(), stick.begin(), stick.end());
        lower.push_back(p2);
    }
    const QStringList y{"Y1", "Y2", "Y3", "Y4"};
    // The Y keys as a row, by the same column-to-row switch as the Quimbel's Z keys.
    AreaNode yRow = keyColumn(mirrored ? reversed(y) : y, blueGrey(), 140, 35);
    yRow.kind = AreaNode::Kind::Row;
    // Mirrored, the rows keep to the right as the keys do on the device.
    return AreaNode::column({block, AreaNode::row(std::move(lower)), yRow}, mirrored);
}
} // namespace gallixarea

namespace rovanearea {
AreaNode buildKeyLayout(const KeyAreaContext &ctx)
{
    // Here the base label is "rh": any other label mirrors, unlike the "std" test of the Quimbel,
    // Wenlo and Gallix.
    const bool mirrored = ctx.direction != QLatin1String("rh");
    AreaNode block = numberBlock({numbered(1, 4), numbered(5, 8), numbered(9, 12), numbered(13, 16)}, mirrored,
                                 indigo(), 140, mirrored ? 40 : 35);
    AreaNode first = keyColumn({"P2", "P3", "A", "B", "X", "Y"}, lightBlue(), 140, 35);
    // The first key, P2, is recoloured blue-grey.
    first.children.front().color = blueGrey();
    std::vector<AreaNode> columns{first,
                                  keyColumn({"P1", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}, purple(), 140, 35),
                                  keyColumn({"Fwd", "Left", "Bwd", "Right"}, orange(), 150, 35)};
    if (mirrored)
        columns = reversed(std::move(columns));
    return AreaNode::column({block, AreaNode::row(std::move(columns))});
}
} // namespace rovanearea

namespace fenrikarea {
AreaNode buildKeyLayout(const KeyAreaContext &ctx)
{
    // As for the Rovane, only "rh" is unmirrored; the block is the one row 1-4, its keys 40 high
    // when mirrored.
    const bool mirrored = ctx.direction != QLatin1String("rh");
    AreaNode block = numberBlock({numbered(1, 4)}, mirrored, indigo(), 140, mirrored ? 40 : 35);
    std::vector<AreaNode> columns{keyColumn({"Up1", "Down1", "Up2", "Down2", "P2"}, purple(), 140, 35),
                                  keyColumn({"P3"}, blueGrey(), 140, 35),
                                  keyColumn({"P1", "A", "B", "X", "Y"}, green(), 140, 35),
                                  keyColumn({"Fwd", "Left", "Bwd", "Right"}, orange(), 150, 35)};
    // Mirrored, the columns run directions, P1 face keys, P3, then up/down with P2.
    if (mirrored)
        columns = reversed(std::move(columns));
    return AreaNode::column({block, AreaNode::row(std::move(columns))});
}
} // namespace fenrikarea
