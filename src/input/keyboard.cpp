/*
 * Builds the keyboard panel as one column of row layouts, with keys added left to right through
 * key(), so every key shares the same select callback and parameter map. Keys for the Japanese
 * layout are appended only when offersJisKeys reports that layout for the parameters. The
 * combination-key rows are added only when offersCombinationKeys allows it for fromMacro_.
 * KeyGrid::install runs after every button exists, so the first key made, Home, becomes the
 * group's Tab stop.
 */
#include "input/keyboard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "input/key_grid.h"
#include "input/panel_parts.h"

namespace {
using keybutton::keyHeight;
using keybutton::keyWidth;
using keybutton::outerMargin;

// Extra horizontal space before Enter on the Tab row, and between the modifier block and the arrow
// keys.
constexpr int kGap = 24;

// Returns prefix plus each number from `from` to `to`, both included: range("F", 1, 12) gives F1
// through F12, and from greater than to gives an empty list.
QStringList range(const QString &prefix, int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names.append(prefix + QString::number(i));
    return names;
}
} // namespace

InputKeyboard::InputKeyboard(KeySelectCallback onSelect, QString currentText, SharedParamMap params,
                             int fromMacro, QWidget *parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), currentText_(std::move(currentText)),
      params_(std::move(params)), fromMacro_(fromMacro)
{
    setObjectName(QStringLiteral("InputKeyboard"));
    const bool jis = InputKeyboardState::offersJisKeys(params_.get());
    auto *col = panelparts::column();
    setLayout(col);
    // Adds one key of default size per name, in list order, which is also the order the buttons
    // are made in.
    auto addKeys = [&](QHBoxLayout *r, const QStringList &names) {
        for (const QString &n : names)
            r->addWidget(key(n));
    };

    // 1. Navigation keys, and the Japanese conversion keys.
    auto *r1 = panelparts::row();
    addKeys(r1, {"Home", "End", "PageUp", "PageDown", "PrintScr", "ScrLock", "Pause"});
    if (jis)
        addKeys(r1, {"カひ", "変換", "無変換"});
    col->addLayout(r1);
    col->addSpacing(8);

    // 2. ESC beside two lines of function keys.
    auto *r2 = panelparts::row();
    // ESC is one key wide but two key heights plus one outerMargin tall, so it stands beside both
    // function-key lines; AlignTop keeps its top level with the first line.
    r2->addWidget(key("ESC", keyWidth, 2 * keyHeight + outerMargin), 0, Qt::AlignTop);
    auto *fn = panelparts::column();
    auto *fnTop = panelparts::row();
    // F1 to F12 plus INS and DEL make the upper line; F13 to F24 and BS make the lower one.
    addKeys(fnTop, range("F", 1, 12) + QStringList{"INS", "DEL"});
    auto *fnBottom = panelparts::row();
    addKeys(fnBottom, range("F", 13, 24) + QStringList{"BS"});
    fn->addLayout(fnTop);
    fn->addLayout(fnBottom);
    r2->addLayout(fn);
    col->addLayout(r2);
    col->addSpacing(8);

    // 3. Digits.
    auto *r3 = panelparts::row();
    addKeys(r3, {"半全", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "`", "~", "-", "=", "_", "+"});
    if (jis)
        addKeys(r3, {"|", "￥"});
    col->addLayout(r3);

    // 4. to 6. Letters.
    auto *r4 = panelparts::row();
    // Tab, CapsLock and L-Shift lead their rows at widths 70, 84 and 100, wider than a plain key.
    r4->addWidget(key("Tab", 70));
    addKeys(r4, {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "[", "]", "\\"});
    r4->addSpacing(kGap);
    r4->addWidget(key("Enter", 80));
    col->addLayout(r4);

    auto *r5 = panelparts::row();
    r5->addWidget(key("CapsLock", 84));
    addKeys(r5, {"a", "s", "d", "f", "g", "h", "j", "k", "l", ";", ":", "'", "\"", "R-Shift"});
    col->addLayout(r5);

    auto *r6 = panelparts::row();
    r6->addWidget(key("L-Shift", 100));
    addKeys(r6, {"z", "x", "c", "v", "b", "n", "m", ",", ".", "/", "<", ">"});
    if (jis)
        addKeys(r6, {"\\Ro"});
    addKeys(r6, {"R-Ctrl"});
    col->addLayout(r6);

    // 7. and 8. Modifiers and space over the notes, the arrows on the right.
    auto *bottom = panelparts::row();
    auto *left = panelparts::column();
    auto *r7 = panelparts::row();
    addKeys(r7, {"L-Ctrl", "L-Command", "L-Alt"});
    r7->addWidget(key("Space", 220));
    addKeys(r7, {"R-Alt", "R-Command"});
    left->addLayout(r7);
    // Both notes under the modifiers take their texts from the current locale's input strings.
    const auto &input = currentStrings().input();
    auto *notes = panelparts::column();
    notes->addWidget(new TN(input.altMac(), 12, 400, AppTheme::textColor()));
    notes->addWidget(new TN(input.commandWin(), 12, 400, AppTheme::textColor()));
    notes->setContentsMargins(outerMargin, 2, 0, 0);
    left->addLayout(notes);
    bottom->addLayout(left);
    bottom->addSpacing(kGap);
    // Left, Down and Right share row 1 and Up sits over Down in column 1. The grid has no margins
    // or spacing, so only the buttons' own margins separate them.
    auto *arrows = new QGridLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(key("Up"), 0, 1, Qt::AlignHCenter);
    arrows->addWidget(key("Left"), 1, 0);
    arrows->addWidget(key("Down"), 1, 1, Qt::AlignHCenter);
    arrows->addWidget(key("Right"), 1, 2);
    bottom->addLayout(arrows);
    col->addLayout(bottom);

    // 9. and 10.
    if (InputKeyboardState::offersCombinationKeys(fromMacro_)) {
        col->addSpacing(8);
        col->addWidget(panelparts::combinationKeyRows([this](int r, const QString &l) { return KBC(r, l); }));
    }
    // Runs last, once every key exists. The combination rows installed their own group first and
    // keep their buttons.
    KeyGrid::install(this, QStringLiteral("keyboard"));
}

// Builds every key of this panel with the keyboard colour, the shared callback and the parameter
// map. Width and height default to one key.
KB *InputKeyboard::key(const QString &baseName, qreal width, qreal height) const
{
    return new KB(baseName, keybutton::keyboardColor(), width, height, onSelect_, params_);
}

// Builds a combination-key button for the row and modifier label from this panel's current text
// and select callback.
QWidget *InputKeyboard::KBC(int row, const QString &label) const
{
    return new CombinationKeyButton(row, label, currentText_, onSelect_);
}
