/*
 * Builds the numeric pad panel. A row of three titled groups (keypad, mouse keys, volume and media
 * keys) comes first. Below it are a device-control heading, any widget the profile's builder
 * returns and, optionally, the combination-key rows. The profile looked up from the device name
 * decides whether the pointer keys and extended media keys appear. It may be null, in which case
 * the builder is skipped. KeyGrid::install runs last, so the first keypad key, Lock, becomes the
 * Tab stop.
 */
#include "input/numPad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/widget/tn.h"
#include "device/device_profile.h"
#include "i18n/locale_settings.h"
#include "input/key_grid.h"
#include "input/panel_parts.h"

namespace {
using keybutton::keyHeight;
using keybutton::keyWidth;
using keybutton::outerMargin;

// Horizontal space between the three key groups.
constexpr int kGroupGap = 32;
// Width shared by every mouse and media key made by key().
constexpr int kWideKey = 96;

} // namespace

InputNumPad::InputNumPad(KeySelectCallback onSelect, QString currentText, SharedParamMap params, QString deviceName,
                         int fromMacro, QWidget *parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), currentText_(std::move(currentText)),
      params_(std::move(params)), deviceName_(std::move(deviceName)), fromMacro_(fromMacro)
{
    setObjectName(QStringLiteral("InputNumPad"));
    const DeviceProfile *profile = inputpanel::profileOf(deviceName_);
    const auto &input = currentStrings().input();
    auto *col = panelparts::column();
    setLayout(col);

    auto *groups = panelparts::row();
    groups->addWidget(numericKeys());
    groups->addSpacing(kGroupGap);
    groups->addWidget(mouseKeys(profile));
    groups->addSpacing(kGroupGap);
    groups->addWidget(mediaKeys(profile));
    col->addLayout(groups);

    col->addWidget(panelparts::heading(input.deviceControl()));
    // The builder is optional in a profile and may return nullptr; in either case nothing is added
    // under the heading.
    if (profile && profile->uniqueKeysBuilder) {
        if (QWidget *unique = profile->uniqueKeysBuilder(onSelect_, params_))
            col->addWidget(unique);
    }

    if (InputNumPadState::offersCombinationKeys(fromMacro_)) {
        col->addSpacing(8);
        col->addWidget(panelparts::combinationKeyRows([this](int r, const QString &l) { return KBC(r, l); }));
    }
    KeyGrid::install(this, QStringLiteral("numPad"));
}

QWidget *InputNumPad::numericKeys() const
{
    // Describes one keypad key's grid cell; rowSpan and columnSpan default to a single cell.
    struct Place {
        const char *label;
        int row, column, rowSpan = 1, columnSpan = 1;
    };
    // A numeric keypad: "+" and "Enter" two lines tall, "0" two keys wide.
    static const Place places[] = {{"Lock", 0, 0}, {"/", 0, 1}, {"*", 0, 2},       {"-", 0, 3},
                                   {"7", 1, 0},    {"8", 1, 1}, {"9", 1, 2},       {"4", 2, 0},
                                   {"5", 2, 1},    {"6", 2, 2}, {"+", 1, 3, 2, 1}, {"1", 3, 0},
                                   {"2", 3, 1},    {"3", 3, 2}, {"0", 4, 0, 1, 2}, {".", 4, 2},
                                   {"Enter", 3, 3, 2, 1}};
    auto *g = panelparts::grid();
    for (const Place &p : places) {
        // A spanning key covers its cells plus the margins between them. For "0", columnSpan 2
        // gives w = 2 * keyWidth + outerMargin. For "+" and "Enter", rowSpan 2 gives h = 2 *
        // keyHeight + outerMargin.
        const int w = p.columnSpan * keyWidth + (p.columnSpan - 1) * outerMargin;
        const int h = p.rowSpan * keyHeight + (p.rowSpan - 1) * outerMargin;
        // Each button is pinned to the top-left corner of its cells.
        g->addWidget(new KBP(p.label, keybutton::numPadColor(), w, h, onSelect_, QStringLiteral("Num")), p.row,
                     p.column, p.rowSpan, p.columnSpan, Qt::AlignLeft | Qt::AlignTop);
    }
    return panelparts::titled(currentStrings().input().numKey(), g);
}

// Appends one row of key() buttons in the given colour, in name order.
void InputNumPad::addKeyLine(QVBoxLayout *column, const QStringList &names, const QColor &color) const
{
    auto *r = panelparts::row();
    for (const QString &n : names)
        r->addWidget(key(n, color));
    column->addLayout(r);
}

QWidget *InputNumPad::mouseKeys(const DeviceProfile *profile) const
{
    const QColor color = keybutton::mouseColor();
    auto *col = panelparts::column();
    addKeyLine(col, {"L-Click", "M-Click", "R-Click", "WheelFwd", "WheelBwd"}, color);
    addKeyLine(col, {"SideFwd", "SideBwd", "TiltLeft", "TiltRight"}, color);
    // The pointer keys are added only when the profile offers them. Left, Up and Right go on the
    // first line and Down sits under Up.
    if (InputNumPadState::offersPointerKeys(profile)) {
        auto *g = panelparts::grid();
        g->addWidget(key("Mouse_Left", color), 0, 0);
        g->addWidget(key("Mouse_Up", color), 0, 1, Qt::AlignHCenter);
        g->addWidget(key("Mouse_Right", color), 0, 2);
        g->addWidget(key("Mouse_Down", color), 1, 1, Qt::AlignHCenter);
        col->addSpacing(6);
        col->addLayout(g);
    }
    return panelparts::titled(currentStrings().input().mouse(), col);
}

QWidget *InputNumPad::mediaKeys(const DeviceProfile *profile) const
{
    const QColor color = keybutton::mediaColor();
    auto *col = panelparts::column();
    addKeyLine(col, {"VolUp", "VolDown", "VolMute"}, color);
    if (InputNumPadState::offersExtendedMedia(profile)) {
        // Two a line, in columns.
        auto *g = panelparts::grid();
        const QStringList names{"MediaPlayPause", "MediaStop", "MediaNext", "MediaPrevious", "MadiaFastForward",
                                "MediaRewind"};
        // Index i goes to row i / 2, column i % 2, so six names give three lines of two; index 3,
        // for example, lands on row 1, column 1.
        for (int i = 0; i < names.size(); ++i)
            g->addWidget(key(names[i], color), i / 2, i % 2, Qt::AlignLeft);
        col->addLayout(g);
    }
    return panelparts::titled(currentStrings().input().volControl(), col);
}

// Each mouse and media key is kWideKey wide and one key tall, and carries the shared callback and
// parameter map.
KB *InputNumPad::key(const QString &baseName, const QColor &color) const
{
    return new KB(baseName, color, kWideKey, keyHeight, onSelect_, params_);
}

// Builds a combination-key button for the row and modifier label from this panel's current text
// and select callback.
QWidget *InputNumPad::KBC(int row, const QString &label) const
{
    return new CombinationKeyButton(row, label, currentText_, onSelect_);
}
