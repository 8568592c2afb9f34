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

QString PirokView::shape() const
{
    return commonShape() + QLatin1Char('|') + panels() + QLatin1Char('|')
           + QString::number(state().param("version") >= 38) + QLatin1Char('|')
           + QString::number(state().param("channel") == 1);
}

void PirokView::buildMenu(QVBoxLayout *column)
{
    auto *row1 = new QHBoxLayout;
    row1->addWidget(menuButton(QStringLiteral("main2.firmwareUpdate"), [this] { openFirmwareUpdate(); }));
    row1->addWidget(menuButton(QStringLiteral("main2.stickAdjustment"), [this] { openStickAdjust(); }));
    row1->addStretch(1);
    column->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(menuButton(QStringLiteral("main2.macroEditor"), [this] { openMacroEditor(); }));
    row2->addWidget(menuButton(QStringLiteral("main2.allKeyClear"), [this] { clearAllKeys(); }));
    row2->addStretch(1);
    column->addLayout(row2);
}

QWidget *PirokView::keyColumn(const QStringList &ids, const QColor &color, int width, int height)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (const QString &id : ids)
        col->addWidget(key(id, color, width, height));
    col->addStretch(1);
    return w;
}

QWidget *PirokView::modePanel()
{
    const QString p = panels();
    if (p == QLatin1String("game"))
        return keyColumn({"P1", "Fwd2", "Fwd", "Left", "Bwd", "Right"}, keycolor::orange(), 150, 35);
    if (p == QLatin1String("work"))
        return keyColumn({"P1", "Fwd", "Left", "Bwd", "Right"}, keycolor::orange(), 150, 40);
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    if (p == QLatin1String("mouse")) {
        col->addWidget(heading(textOf(QStringLiteral("main2.mouseSpeed"))));
        col->addWidget(makeMouseSlider());
        col->addWidget(key("P1", keycolor::orange(), 130, 35));
    } else {
        col->addWidget(heading(textOf(QStringLiteral("main2.stickEmulation"))));
        col->addWidget(choice("stick", pirokStickEmulate(), "stickMode", stick()));
        col->addWidget(key("P1", keycolor::pink(), 140, 35));
    }
    col->addStretch(1);
    return w;
}

QWidget *PirokView::sensePanel()
{
    QVBoxLayout *col = nullptr;
    QWidget *frame = panel(col);
    const QString p = panels();
    const QString title = textOf(QStringLiteral("main2.sensitivity"));
    if (p == QLatin1String("game")) {
        col->addWidget(heading(QStringLiteral("Fwd2 ") + title, 14, panelTitleColor()));
        col->addWidget(choice("senseFwd2", arrayFwd2Sensitivity(), "senseFwd2", fwd2Sense()));
    }
    col->addWidget(heading(title, 14, panelTitleColor()));
    if (p == QLatin1String("game") || p == QLatin1String("work")) {
        for (const char *name : {"senseFwd", "senseLeft", "senseBwd", "senseRight"})
            col->addWidget(choice(name, arraySensitivity(), name, sense()));
    } else {
        const bool pad = p == QLatin1String("pad");
        const QList<std::pair<QString, QString>> rows =
            pad ? QList<std::pair<QString, QString>>{{"X ", "senseFwd"}, {"Y ", "senseLeft"}, {"Z ", "senseBwd"},
                                                     {"Rz", "senseRight"}}
                : QList<std::pair<QString, QString>>{{"X", "senseFwd"}, {"Y", "senseLeft"}};
        for (const auto &[label, name] : rows)
            col->addWidget(labelled(label, choice(name, arraySensitivity(), name, sense())));
    }
    col->addStretch(1);
    return frame;
}

QWidget *PirokView::upDownColumn()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QStringList ids = {"Up1", "Down1"};
    if (state().param("version") >= 38)
        ids << "Up2" << "Down2";
    for (const QString &id : ids)
        col->addWidget(key(id, keycolor::purple(), 140, 35));
    if (panels() == QLatin1String("pad"))
        col->addWidget(stickPicture());
    col->addStretch(1);
    return w;
}

void PirokView::buildRight(QVBoxLayout *column)
{
    auto *bar1 = new QHBoxLayout;
    bar1->addWidget(labelled(textOf(QStringLiteral("main2.ledCondition")),
                             choice("led", pirokLedStatus(), "led", ledCondition())));
    bar1->addWidget(labelled(textOf(QStringLiteral("main2.keyboardLayout")),
                             choice("keyboard", arrayKeyboard(), "keyboard", keyboardLayout())));
    bar1->addStretch(1);
    column->addLayout(bar1);

    auto *bar2 = new QHBoxLayout;
    bar2->addWidget(labelled(textOf(QStringLiteral("main2.channel")),
                             choice("channel", pirokChannel(), "channel", bank())));
    bar2->addWidget(labelled(textOf(QStringLiteral("main2.mode")), choice("mode", pirokMode(), "mode", mode())));
    const bool bankB = state().param("channel") == 1;
    bar2->addWidget(labelled(textOf(QStringLiteral("main2.ledColor")),
                             choice("ledColor", pirokLed(), bankB ? "ledB" : "ledA", ledColor())));
    bar2->addWidget(labelled(textOf(QStringLiteral("main2.scrollSpeed")),
                             choice("wheelVelocity", arrayWheelSpeed(), "wheelVel", wheelSpeed())));
    bar2->addStretch(1);
    column->addLayout(bar2);

    column->addWidget(numberRows(4, 140, 30));

    QList<QWidget *> middle = {
        keyColumn({"P2", "A", "B", "X", "Y"}, keycolor::lightBlue(), 140, flipped() ? 40 : 35),
        modePanel(),
        sensePanel(),
        upDownColumn(),
        keyColumn({"P3", "AA", "BB", "XX", "YY"}, keycolor::green(), 140, 35),
    };
    if (flipped())
        middle = {middle[4], middle[3], middle[1], middle[2], middle[0]};
    column->addWidget(rowOf(middle));

    QStringList z = {"Z1", "Z2", "Z3", "Z4"};
    if (flipped())
        std::reverse(z.begin(), z.end());
    QList<QWidget *> zKeys;
    for (const QString &id : z)
        zKeys << key(id, keycolor::blueGrey(), 140, 35);
    column->addWidget(rowOf(zKeys));
}
