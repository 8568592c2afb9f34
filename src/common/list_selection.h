#pragma once
// Selections of the editable lists (macro steps, macro files, presets): where
// a new row goes, where a dragged row lands and what stays selected after a
// row is deleted. Rows are counted from 0; -1 is no selection.

namespace listsel {

// A selection outside 0..count-1 counts as none.
constexpr int effective(int selected, int count) { return selected >= 0 && selected < count ? selected : -1; }

// Where a new row goes among count rows: after the selected row (below) or in
// its place (above); at the end when nothing is selected.
constexpr int insertPosition(int selected, int count, bool above)
{
    const int s = effective(selected, count);
    if (s < 0)
        return count;
    return above ? s : s + 1;
}

// The row's new position when row `from` is dropped before row `to`, with
// `to` counted in the list as it was before the move.
constexpr int movedTo(int from, int to) { return from < to ? to - 1 : to; }

// The selection after the selected row was removed, leaving newCount rows:
// the same position, the new last row when it was the last one, none when
// nothing is left.
constexpr int afterDelete(int selected, int newCount)
{
    if (newCount <= 0)
        return -1;
    return selected >= newCount ? newCount - 1 : selected;
}

} // namespace listsel
