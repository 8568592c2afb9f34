/*
 * Builds the Pirok settings screen on the two-bank view. The state's "mode", "version" and
 * "channel" parameters decide which panels appear and which keys back the LED colour. shape()
 * joins the same choices onto commonShape() in one string. buildRight lays the controls out row by
 * row. When the view is flipped, it reorders the middle row and reverses the Z keys.
 */
#include "device/pirokSetting.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/const/key_catalogue.h"
#include "common/const/option_lists.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/tn.h"
#include "device/setting_page.h"
#include "i18n/locale_settings.h"

using namespace twobankchoice;

PirokView::PirokView(const QString &deviceName, const QString &direction, const QString &address, QWidget *parent)
    : TwoBankView(std::make_shared<PirokViewState>(deviceName, direction, address), parent)
{
    setObjectName(QStringLiteral("PirokView"));
    build();
}

// Mode 0 gives "game" from version 38 on and "work" before it, so mode 0 on version 37 gives
// "work". Modes 2 and 3 give "mouse" and "pad"; mode 1 and unknown modes fall to the default.
QString PirokView::panels() const
{
    const int m = state().param("mode");
    const bool late = state().param("version") >= 38;
    switch (m) {
    case 0:
        return late ? QStringLiteral("game") : QStringLiteral("work");
    case 2:
        return QStringLiteral("mouse");
    case 3:
        return QStringLiteral("pad");
    default:
        // "Work" and any value outside the list.
        return QStringLiteral("work");
    }
}

// Joins four parts with '|': the common shape, the panel name, 1 or 0 for version 38 or later, and
// 1 or 0 for bank B. Pad mode on version 40 in bank A gives "<common>|pad|1|0".
QString PirokView::shape() const
{
    return commonShape() + QLatin1Char('|') + panels() + QLatin1Char('|')
           + QString::number(state().param("version") >= 38) + QLatin1Char('|')
           + QString::number(state().param("channel") == 1);
}

void PirokView::buildMenu(QVBoxLayout *column)
{
    addRow(column, {menuButton(QStringLiteral("main2.firmwareUpdate"), [this] { openFirmwareUpdate(); }), menuButton(QStringLiteral("main2.stickAdjustment"), [this] { openStickAdjust(); })});
    addRow(column, {menuButton(QStringLiteral("main2.macroEditor"), [this] { openMacroEditor(); }), menuButton(QStringLiteral("main2.allKeyClear"), [this] { clearAllKeys(); })});
}

// Game and work modes get their key panels. Any other panel name gets the mouse panel, or the pad
// panel built with the Pirok stick-emulation list.
QWidget *PirokView::modePanel()
{
    const QString p = panels();
    if (p == QLatin1String("game"))
        return gameKeys();
    if (p == QLatin1String("work"))
        return workKeys();
    return p == QLatin1String("mouse") ? mousePanel() : padPanel(pirokStickEmulate());
}

void PirokView::buildRight(QVBoxLayout *column)
{
    addRow(column, {labelled(textOf(QStringLiteral("main2.ledCondition")), choice("led", pirokLedStatus(), "led", ledCondition())),
                    labelled(textOf(QStringLiteral("main2.keyboardLayout")),
                             choice("keyboard", arrayKeyboard(), "keyboard", keyboardLayout()))});
    // Channel 1 is bank B, whose colour choice is stored under "ledB". Every other channel value
    // uses "ledA".
    const bool bankB = state().param("channel") == 1;
    addRow(column, {labelled(textOf(QStringLiteral("main2.channel")), choice("channel", pirokChannel(), "channel", bank())),
                    labelled(textOf(QStringLiteral("main2.mode")), choice("mode", pirokMode(), "mode", mode())),
                    labelled(textOf(QStringLiteral("main2.ledColor")),
                             choice("ledColor", pirokLed(), bankB ? "ledB" : "ledA", ledColor())),
                    labelled(textOf(QStringLiteral("main2.scrollSpeed")),
                             choice("wheelVelocity", arrayWheelSpeed(), "wheelVel", wheelSpeed()))});

    column->addWidget(numberRows(4, 140, 30));

    // Built in device order: P2 column, mode panel, sense panel, up/down column, P3 column. From
    // version 38 the up/down column gets a second Up/Down pair. Its flag is true only for the pad
    // panel.
    QList<QWidget *> middle = {
        keyColumn({"P2", "A", "B", "X", "Y"}, keycolor::lightBlue(), 140, flipped() ? 40 : 35),
        modePanel(),
        sensePanel(panels()),
        upDownColumn(state().param("version") >= 38 ? QStringList{"Up1", "Down1", "Up2", "Down2"}
                                                    : QStringList{"Up1", "Down1"},
                     panels() == QLatin1String("pad")),
        keyColumn({"P3", "AA", "BB", "XX", "YY"}, keycolor::green(), 140, 35),
    };
    // The flipped order is P3, up/down, mode, sense, P2: the outer and inner pairs swap sides, but
    // the mode panel still comes before the sense panel.
    if (flipped())
        middle = {middle[4], middle[3], middle[1], middle[2], middle[0]};
    column->addWidget(rowOf(middle));

    // The Z keys run Z1 to Z4, or Z4 to Z1 when the view is flipped.
    QStringList z = {"Z1", "Z2", "Z3", "Z4"};
    if (flipped())
        std::reverse(z.begin(), z.end());
    QList<QWidget *> zKeys;
    for (const QString &id : z)
        zKeys << key(id, keycolor::blueGrey(), 140, 35);
    column->addWidget(rowOf(zKeys));
}
