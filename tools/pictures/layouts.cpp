// Key layout pictures: each model's keys, labelled with its key ids, grouped
// and ordered as the model's settings screen shows them for a direction label.
#include "draw.h"
#include "models.h"

#include "device/picture_paths.h"

#include <QHash>
#include <QtMath>

#include <algorithm>
#include <functional>

namespace {

using namespace draw;
namespace c = draw::colour;

// A laid-out piece of a picture: its size and how to paint it at a place.
struct Block {
    // Width and height in pixels; row and stack place children using only these sizes.
    double w = 0;
    double h = 0;
    // Paints the block with its top-left corner at the given point.
    std::function<void(QPainter &, QPointF)> paint;
};

// The space between key groups in a lower row. Dial keys use dialCapW, which is wider than a
// normal cap so that ids like "D1Right3" fit.
constexpr double groupGap = 16;
constexpr double dialCapW = 100;

Block cap(const QString &id, QColor colour, double w = capW)
{
    // The lambda holds the id, colour and width by value, so the block can be painted after this
    // call returns.
    return {w, capH, [=](QPainter &p, QPointF at) { keyCap(p, QRectF(at, QSizeF(w, capH)), id, colour); }};
}

QList<Block> caps(const QStringList &ids, QColor colour, double w = capW)
{
    QList<Block> out;
    for (const QString &id : ids)
        out.append(cap(id, colour, w));
    return out;
}

QStringList numbers(int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out.append(QString::number(n));
    return out;
}

Block vspace(double h)
{
    // Paints nothing; it only adds height inside a stack.
    return {0, h, [](QPainter &, QPointF) {}};
}

// Side by side, top-aligned; `reverse` lays them out from right to left.
Block row(QList<Block> items, double spacing = gap, bool reverse = false)
{
    // Reversing happens before sizing and capture, so a reversed row keeps its size and paints its
    // items in reverse order from the left. Width is the sum plus the spacing between items, and
    // height is the tallest item: three caps with gap 6 give 3 × 64 + 2 × 6 = 204 by 34. The max
    // with 0 keeps an empty row at 0 wide instead of minus one spacing.
    if (reverse)
        std::reverse(items.begin(), items.end());
    Block b;
    for (const Block &i : items) {
        b.w += i.w;
        b.h = std::max(b.h, i.h);
    }
    b.w += spacing * std::max<qsizetype>(0, items.size() - 1);
    // Every item is painted at the row's top, so shorter items are top-aligned.
    b.paint = [items, spacing](QPainter &p, QPointF at) {
        for (const Block &i : items) {
            i.paint(p, at);
            at.rx() += i.w + spacing;
        }
    };
    return b;
}

// One under the other, each aligned left or, mirrored, right.
Block stack(const QList<Block> &items, bool alignRight = false, double spacing = gap)
{
    // Width is the widest item; height is the sum plus the spacing between items. The width is
    // captured for alignRight, which shifts each item by the difference: a 134-wide row under a
    // 204-wide one is painted 70 to the right.
    Block b;
    for (const Block &i : items) {
        b.w = std::max(b.w, i.w);
        b.h += i.h;
    }
    b.h += spacing * std::max<qsizetype>(0, items.size() - 1);
    const double width = b.w;
    b.paint = [items, alignRight, spacing, width](QPainter &p, QPointF at) {
        for (const Block &i : items) {
            i.paint(p, at + QPointF(alignRight ? width - i.w : 0, 0));
            at.ry() += i.h + spacing;
        }
    };
    return b;
}

Block column(const QStringList &ids, QColor colour, double w = capW)
{
    return stack(caps(ids, colour, w));
}

Block lowered(const Block &inner, double dy)
{
    // The added height lets a containing row or stack leave room for the shift.
    return {inner.w, inner.h + dy, [=](QPainter &p, QPointF at) { inner.paint(p, at + QPointF(0, dy)); }};
}

// Rows of numbered keys; mirrored, every row runs backwards and ends at the right.
Block numberRows(const QList<QPair<int, int>> &rows, bool mirrored)
{
    // Example {{1, 5}, {6, 10}}, mirrored: the rows paint 5 4 3 2 1 and 10 9 8 7 6 from the left,
    // right-aligned against the widest row.
    QList<Block> out;
    for (const auto &[from, to] : rows)
        out.append(row(caps(numbers(from, to), c::indigo), gap, mirrored));
    return stack(out, mirrored);
}

// The stick seen from above: its press key on the knob, the directions around it.
Block stick(const QString &press, bool withFwd2, QColor colour)
{
    // The knob sits in the middle of a three-cap grid, with 26 pixels between rows for the ring.
    // With Fwd2, an extra row at the top pushes the rest down by capH + gap. The block is 204 wide
    // and 154 high, or 194 high with Fwd2.
    const double top = withFwd2 ? capH + gap : 0;
    const double w = 3 * capW + 2 * gap;
    const double h = top + 3 * capH + 2 * 26;
    return {w, h, [=](QPainter &p, QPointF at) {
                const double cx = capW + gap;
                const double midY = top + capH + 26;
                // The ring (radius 40) is centred on the middle key and drawn first, so the keys
                // lie over it.
                stickRing(p, at + QPointF(w / 2, midY + capH / 2), 40);
                if (withFwd2)
                    keyCap(p, QRectF(at + QPointF(cx, 0), QSizeF(capW, capH)), QStringLiteral("Fwd2"), colour);
                keyCap(p, QRectF(at + QPointF(cx, top), QSizeF(capW, capH)), QStringLiteral("Fwd"), colour);
                keyCap(p, QRectF(at + QPointF(0, midY), QSizeF(capW, capH)), QStringLiteral("Left"), colour);
                // The press key is darker than the direction keys around it.
                keyCap(p, QRectF(at + QPointF(cx, midY), QSizeF(capW, capH)), press, colour.darker(125));
                keyCap(p, QRectF(at + QPointF(2 * cx, midY), QSizeF(capW, capH)), QStringLiteral("Right"), colour);
                keyCap(p, QRectF(at + QPointF(cx, midY + capH + 26), QSizeF(capW, capH)), QStringLiteral("Bwd"), colour);
            }};
}

// The trackball with its four key directions around it.
Block ball(QColor colour)
{
    // With step 76, the block is 216 wide and 172 high, with the ball centred 86 below the top.
    // Fwd sits above the ball, Left and Right level with its centre, and Bwd along the bottom.
    const double r = 40;
    const double step = capW + 12;
    const double w = 2 * step + capW;
    const double cy = capH + 6 + r + 6;
    const double h = cy + r + 12 + capH;
    return {w, h, [=](QPainter &p, QPointF at) {
                trackball(p, at + QPointF(w / 2, cy), r);
                keyCap(p, QRectF(at + QPointF(step, 0), QSizeF(capW, capH)), QStringLiteral("Fwd"), colour);
                keyCap(p, QRectF(at + QPointF(0, cy - capH / 2), QSizeF(capW, capH)), QStringLiteral("Left"), colour);
                keyCap(p, QRectF(at + QPointF(2 * step, cy - capH / 2), QSizeF(capW, capH)), QStringLiteral("Right"), colour);
                keyCap(p, QRectF(at + QPointF(step, h - capH), QSizeF(capW, capH)), QStringLiteral("Bwd"), colour);
            }};
}

enum class Glyph { Wheel, Dial };

// A column of keys under the wheel or dial they belong to.
Block headed(Glyph glyph, const QString &caption, const Block &keys)
{
    // The caption takes 18 pixels only when there is a caption. The wheel or dial is centred in a
    // 44-pixel band, and the keys follow one gap below. The block is as wide as the keys.
    const double captionH = caption.isEmpty() ? 0 : 18;
    const double glyphH = 44;
    return {keys.w, captionH + glyphH + gap + keys.h, [=](QPainter &p, QPointF at) {
                if (!caption.isEmpty())
                    fitText(p, QRectF(at, QSizeF(keys.w, captionH)), caption, c::text, 13);
                const QPointF mid = at + QPointF(keys.w / 2, captionH + glyphH / 2);
                if (glyph == Glyph::Wheel)
                    wheel(p, QRectF(mid - QPointF(11, 21), QSizeF(22, 42)));
                else
                    dial(p, mid, 20);
                keys.paint(p, at + QPointF(0, captionH + glyphH + gap));
            }};
}

Block wheelColumn(const QStringList &ids, const QString &caption = {})
{
    return headed(Glyph::Wheel, caption, column(ids, c::purple));
}

Block dialColumn(int n, QColor colour)
{
    // For n = 1 the column is "P4", "D1Left1", "D1Right1", "D1Left2", "D1Right2", "D1Left3" and
    // "D1Right3", under the caption "Dial 1".
    const QString d = QStringLiteral("D%1").arg(n);
    QStringList ids{QStringLiteral("P%1").arg(n + 3)};
    for (int level = 1; level <= 3; ++level)
        ids << d + QStringLiteral("Left%1").arg(level) << d + QStringLiteral("Right%1").arg(level);
    return headed(Glyph::Dial, QStringLiteral("Dial %1").arg(n), column(ids, colour, dialCapW));
}

QStringList list(std::initializer_list<const char *> ids)
{
    QStringList out;
    for (const char *id : ids)
        out.append(QString::fromLatin1(id));
    return out;
}

Block gallix(bool mirrored)
{
    // When mirrored, the order of the groups, the Y row and each numbered row run backwards, and
    // the outer stack right-aligns them.
    const Block lower = row({column(list({"P2", "A", "B", "X", "Y"}), c::lightBlue), stick(QStringLiteral("P1"), true, c::orange),
                             wheelColumn(list({"Up1", "Down1", "Up2", "Down2", "Up3", "Down3"})),
                             column(list({"P3", "AA", "BB", "XX", "YY"}), c::green), column(list({"Z1", "Z2", "Z3", "Z4"}), c::brown)},
                            groupGap, mirrored);
    const Block yRow = row(caps(list({"Y1", "Y2", "Y3", "Y4"}), c::blueGrey), gap, mirrored);
    return stack({numberRows({{1, 6}, {7, 11}, {12, 16}, {17, 22}}, mirrored), vspace(6), lower, vspace(6), yRow}, mirrored);
}

Block pirok(bool mirrored)
{
    const Block lower = row({column(list({"P2", "A", "B", "X", "Y"}), c::lightBlue), stick(QStringLiteral("P1"), true, c::orange),
                             wheelColumn(list({"Up1", "Down1", "Up2", "Down2"})), column(list({"P3", "AA", "BB", "XX", "YY"}), c::green)},
                            groupGap, mirrored);
    const Block zRow = row(caps(list({"Z1", "Z2", "Z3", "Z4"}), c::blueGrey), gap, mirrored);
    return stack({numberRows({{1, 5}, {6, 10}, {11, 15}, {16, 20}}, mirrored), vspace(6), lower, vspace(6), zRow}, mirrored);
}

// The lower row keeps its order in both directions.
Block corvel(bool mirrored)
{
    // Neither the lower row nor the outer stack is mirrored, so only the numbered rows change with
    // direction.
    const Block lower = row({stick(QStringLiteral("P1"), false, c::orange), wheelColumn(list({"Up", "Down"}))}, groupGap);
    return stack({numberRows({{1, 5}, {6, 10}, {11, 15}}, mirrored), vspace(6), lower});
}

Block sundra(bool mirrored)
{
    return numberRows({{1, 5}}, mirrored);
}

Block sundra2(bool mirrored)
{
    return numberRows({{1, 3}, {4, 6}, {7, 9}}, mirrored);
}

Block quimbel(bool mirrored)
{
    const Block lower = row({column(list({"P1", "A", "B", "X", "Y"}), c::green), stick(QStringLiteral("P2"), true, c::orange),
                             wheelColumn(list({"P3", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}), QStringLiteral("Wheel")),
                             dialColumn(1, c::green), dialColumn(2, c::lightBlue), dialColumn(3, c::brown)},
                            groupGap, mirrored);
    const Block zRow = row(caps(list({"Z1", "Z2", "Z3", "Z4"}), c::blueGrey), gap, mirrored);
    return stack({numberRows({{1, 6}, {7, 11}, {12, 16}}, mirrored), vspace(6), lower, vspace(6), zRow}, mirrored);
}

// Only the numbered block mirrors; 13 and 14 stay under 9 and 10.
Block wenlo(bool mirrored)
{
    const Block lower =
        row({stick(QStringLiteral("P1"), true, c::orange), wheelColumn(list({"P2", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}))}, groupGap);
    return stack({numberRows({{1, 4}, {5, 8}, {9, 12}, {13, 14}}, mirrored), vspace(6), lower});
}

Block rovane(bool mirrored)
{
    // The first face key takes a different colour from the five below it.
    QList<Block> faces{cap(QStringLiteral("P2"), c::blueGrey)};
    faces << caps(list({"P3", "A", "B", "X", "Y"}), c::lightBlue);
    const Block lower =
        row({stack(faces), wheelColumn(list({"P1", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"})), ball(c::orange)}, groupGap, mirrored);
    return stack({numberRows({{1, 4}, {5, 8}, {9, 12}, {13, 16}}, mirrored), vspace(6), lower}, mirrored);
}

Block fenrik(bool mirrored)
{
    const Block lower = row({wheelColumn(list({"Up1", "Down1", "Up2", "Down2", "P2"})), column(list({"P3"}), c::blueGrey),
                             column(list({"P1", "A", "B", "X", "Y"}), c::green), ball(c::orange)},
                            groupGap, mirrored);
    return stack({numberRows({{1, 4}}, mirrored), vspace(6), lower}, mirrored);
}

// Same keys and order for both hands; only the stagger of the five columns differs.
Block rovane2(bool leftHand)
{
    // Each numbered column is lowered by its offset, and the row is as tall as the lowest column.
    // That is 164 for the right hand (third column, 154 + 10) and 184 for the left hand (154 +
    // 30).
    const QList<double> offsets = !leftHand ? QList<double>{10, 0, 10, 20, 60} : QList<double>{20, 0, 30, 40, 75};
    const QList<QStringList> columns{list({"1", "5", "10"}), list({"2", "6", "11", "15"}), list({"3", "7", "12", "16"}),
                                     list({"4", "8", "13"}), list({"9", "14"})};
    QList<Block> numbered;
    for (int i = 0; i < columns.size(); ++i)
        numbered.append(lowered(column(columns[i], c::indigo), offsets[i]));
    QList<Block> faces = caps(list({"P2", "A", "B", "X", "Y"}), c::green);
    faces.append(cap(QStringLiteral("P1"), c::blueGrey));
    const Block functions =
        row({stack(faces), wheelColumn(list({"P3", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"})), ball(c::orange)}, groupGap);
    return stack({row(numbered), vspace(6), functions});
}

} // namespace

QList<Model> models()
{
    // Each model's first label is its unmirrored direction. keyLayoutPicture mirrors for any other
    // label, so "flip" and "lh" give mirrored layouts.
    const QStringList mounting{QStringLiteral("std"), QStringLiteral("flip")};
    const QStringList hand{QStringLiteral("rh"), QStringLiteral("lh")};
    return {
        {QStringLiteral("tavrik-corvel"), QStringLiteral("Corvel"), mounting, DeviceKind::StickPad},
        {QStringLiteral("tavrik-sundra"), QStringLiteral("Sundra"), mounting, DeviceKind::KeyPad},
        {QStringLiteral("tavrik-sundra2"), QStringLiteral("Sundra2"), mounting, DeviceKind::KeyPad},
        {QStringLiteral("tavrik-pirok"), QStringLiteral("Pirok"), mounting, DeviceKind::StickPad},
        {QStringLiteral("tavrik-rovane"), QStringLiteral("Rovane"), hand, DeviceKind::Trackball},
        {QStringLiteral("tavrik-rovane2"), QStringLiteral("Rovane2"), hand, DeviceKind::Trackball},
        {QStringLiteral("tavrik-quimbel"), QStringLiteral("Quimbel"), mounting, DeviceKind::GamePad},
        {QStringLiteral("tavrik-wenlo"), QStringLiteral("Wenlo"), mounting, DeviceKind::StickPad},
        {QStringLiteral("tavrik-fenrik"), QStringLiteral("Fenrik"), hand, DeviceKind::Mouse},
        {QStringLiteral("tavrik-gallix"), QStringLiteral("Gallix"), mounting, DeviceKind::StickPad},
    };
}

QImage keyLayoutPicture(const Model &model, const QString &label)
{
    // Requires at least one label; every model in models() has two.
    const bool mirrored = label != model.labels.first();
    using Layout = Block (*)(bool);
    // Every id in models() has an entry here. The layout function is chosen by id and called with
    // the direction.
    static const QHash<QString, Layout> layouts{
        {QStringLiteral("tavrik-gallix"), gallix}, {QStringLiteral("tavrik-pirok"), pirok},
        {QStringLiteral("tavrik-corvel"), corvel}, {QStringLiteral("tavrik-sundra"), sundra},
        {QStringLiteral("tavrik-sundra2"), sundra2}, {QStringLiteral("tavrik-quimbel"), quimbel},
        {QStringLiteral("tavrik-wenlo"), wenlo}, {QStringLiteral("tavrik-rovane"), rovane},
        {QStringLiteral("tavrik-fenrik"), fenrik}, {QStringLiteral("tavrik-rovane2"), rovane2},
    };
    const Block keys = layouts.value(model.id)(mirrored);

    const double pad = 18;
    const double titleH = 34;
    // The picture is the keys plus 18 pixels of padding on each side, a 34-pixel title band, and 4
    // more for the 2-pixel margin around the body outline. A five-key numbered row (344 by 34)
    // gives 384 by 108.
    const int w = qCeil(keys.w + 2 * pad) + 4;
    const int h = qCeil(keys.h + 2 * pad + titleH) + 4;
    return picture(w, h, [&](QPainter &p) {
        bodyShape(p, QRectF(2, 2, w - 4, h - 4), 18);
        // The title joins the model name and the label's file text, and shrinks to fit inside the
        // padding.
        fitText(p, QRectF(2 + pad, 2 + 10, w - 4 - 2 * pad, 24), model.name + QStringLiteral("  ·  ") + tavrik::pictures::fileLabel(label),
                c::text, 20);
        // The keys start below the title band, inside the margin and the padding.
        keys.paint(p, QPointF(2 + pad, 2 + pad + titleH));
    });
}
