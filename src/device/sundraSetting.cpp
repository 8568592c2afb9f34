/*
 * Builds the Sundra settings screen on the two-bank view. The constructor hands TwoBankView a new
 * SundraViewState for the given device, names the widget and calls build(). The overrides below
 * supply the content: two rows of red menu buttons, the keyboard layout and scroll speed choices,
 * and one row of key widgets.
 */
#include "device/sundraSetting.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/const/key_catalogue.h"
#include "common/const/option_lists.h"
#include "common/widget/dropdown_item.h"
#include "device/model_tables.h"
#include "device/setting_page.h"
#include "i18n/locale_settings.h"

using namespace twobankchoice;

namespace {
const QColor kMenuRed(0xE5, 0x39, 0x35);
}

SundraView::SundraView(const QString &deviceName, const QString &direction, const QString &address,
                       QWidget *parent)
    : TwoBankView(std::make_shared<SundraViewState>(deviceName, direction, address), parent)
{
    setObjectName(QStringLiteral("SundraView"));
    // build() runs only after the object name is set and the state has been handed to TwoBankView.
    build();
}

QString SundraView::shape() const { return commonShape(); }

void SundraView::buildMenu(QVBoxLayout *column)
{
    addRow(column, {menuButton(QStringLiteral("main2.firmwareUpdate"), [this] { openFirmwareUpdate(); }, kMenuRed)});
    addRow(column, {menuButton(QStringLiteral("main2.macroEditor"), [this] { openMacroEditor(); }, kMenuRed), menuButton(QStringLiteral("main2.allKeyClear"), [this] { clearAllKeys(); }, kMenuRed)});
}

void SundraView::buildRight(QVBoxLayout *column)
{
    addRow(column, {labelled(textOf(QStringLiteral("main2.keyboardLayout")),
                             choice("keyboard", arrayKeyboard(), "keyboard", keyboardLayout(), true))});
    addRow(column, {labelled(textOf(QStringLiteral("main2.scrollSpeed")),
                             choice("wheelVelocity", arrayWheelSpeed(), "wheelVel", wheelSpeed(), true))});
    QList<QWidget *> keys;
    // Each id in arraySundraFunction() gets one indigo key widget of 140 by 40. They are all
    // placed in a single row, which is added to the column at once.
    for (const QString &id : arraySundraFunction())
        keys << key(id, keycolor::indigo(), 140, 40);
    column->addWidget(rowOf(keys));
}
