#pragma once
// Small layout pieces the input panels share.
#include <QString>
#include <QStringList>
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class QWidget;
class TN;

namespace panelparts {

// A row of buttons, packed to the left (the buttons carry their own margins).
QHBoxLayout *row();
// A column of rows, packed to the top.
QVBoxLayout *column();
// A grid of buttons, packed to the top left.
QGridLayout *grid();
// A box of keys under a heading.
QWidget *titled(const QString &title, QLayout *keys);
// A group heading.
TN *heading(const QString &text);
// A red caution or warning text.
TN *caution(const QString &text);

// Builds one combination-key button from its row (0: modifier 1, 1: modifier 2)
// and the modifier label.
using CombinationKeyFactory = std::function<QWidget *(int row, const QString &label)>;
// The headings "Combination Key 1" and "Combination Key 2", each with the
// eight modifier buttons of its row; the sixteen are one key group (KeyGrid).
QWidget *combinationKeyRows(const CombinationKeyFactory &kbc);

} // namespace panelparts
