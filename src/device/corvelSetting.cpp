/*
 * Fills the TwoBankView's right column and device menu for the Corvel model. The state's mode
 * parameter picks which panel set the right column shows. shape() appends that choice to the
 * common shape, so a mode change yields a different shape string.
 */
#include "device/corvelSetting.h"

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

CorvelView::CorvelView(const QString &deviceName, const QString &direction, const QString &address,
                       QWidget *parent)
    : TwoBankView(std::make_shared<CorvelViewState>(deviceName, direction, address), parent)
{
    setObjectName(QStringLiteral("CorvelView"));
    build();
}

// Mode 2 maps to mouse and 3 to pad; every other value, including any outside the list, falls to
// gw.
QString CorvelView::panels() const
{
    switch (state().param("mode")) {
    case 2:
        return QStringLiteral("mouse");
    case 3:
        return QStringLiteral("pad");
    default:
        return QStringLiteral("gw");
    }
}

QString CorvelView::shape() const { return commonShape() + QLatin1Char('|') + panels(); }

void CorvelView::buildMenu(QVBoxLayout *column)
{
    addRow(column, {menuButton(QStringLiteral("main2.firmwareUpdate"), [this] { openFirmwareUpdate(); }), menuButton(QStringLiteral("main2.stickAdjustment"), [this] { openStickAdjust(); })});
    addRow(column, {menuButton(QStringLiteral("main2.allKeyClear"), [this] { clearAllKeys(); })});
}

QWidget *CorvelView::modePanel()
{
    const QString p = panels();
    if (p == QLatin1String("gw"))
        return workKeys();
    // Only the pad panel takes options, those of corvelStickEmulate.
    return p == QLatin1String("mouse") ? mousePanel() : padPanel(corvelStickEmulate());
}

void CorvelView::buildRight(QVBoxLayout *column)
{
    addRow(column, {labelled(textOf(QStringLiteral("main2.keyboardLayout")),
                             choice("keyboard", arrayKeyboard(), "keyboard", keyboardLayout()))});
    addRow(column, {labelled(textOf(QStringLiteral("main2.channel")), choice("channel", corvelChannel(), "channel", bank())),
                    labelled(textOf(QStringLiteral("main2.mode")), choice("mode", corvelMode(), "mode", mode())),
                    labelled(textOf(QStringLiteral("main2.scrollSpeed")),
                             choice("wheelVelocity", arrayWheelSpeed(), "wheelVel", wheelSpeed()))});

    column->addWidget(numberRows(3, 140, flipped() ? 40 : 35));
    const QString p = panels();
    // The sense panel is named after the panel set, except that gw uses work. The Up and Down
    // column's flag is true only for pad.
    column->addWidget(rowOf({modePanel(), sensePanel(p == QLatin1String("gw") ? QStringLiteral("work") : p),
                             upDownColumn({"Up", "Down"}, p == QLatin1String("pad"))}));
}
