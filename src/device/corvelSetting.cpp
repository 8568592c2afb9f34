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
    auto *row1 = new QHBoxLayout;
    row1->addWidget(menuButton(QStringLiteral("main2.firmwareUpdate"), [this] { openFirmwareUpdate(); }));
    row1->addWidget(menuButton(QStringLiteral("main2.stickAdjustment"), [this] { openStickAdjust(); }));
    row1->addStretch(1);
    column->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(menuButton(QStringLiteral("main2.allKeyClear"), [this] { clearAllKeys(); }));
    row2->addStretch(1);
    column->addLayout(row2);
}

QWidget *CorvelView::modePanel()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QString p = panels();
    if (p == QLatin1String("gw")) {
        for (const char *id : {"P1", "Fwd", "Left", "Bwd", "Right"})
            col->addWidget(key(id, keycolor::orange(), 150, 40));
    } else if (p == QLatin1String("mouse")) {
        col->addWidget(heading(textOf(QStringLiteral("main2.mouseSpeed"))));
        col->addWidget(makeMouseSlider());
        col->addWidget(key("P1", keycolor::orange(), 130, 35));
    } else {
        col->addWidget(heading(textOf(QStringLiteral("main2.stickEmulation"))));
        col->addWidget(choice("stick", corvelStickEmulate(), "stickMode", stick()));
        col->addWidget(key("P1", keycolor::pink(), 140, 35));
    }
    col->addStretch(1);
    return w;
}

QWidget *CorvelView::sensePanel()
{
    QVBoxLayout *col = nullptr;
    QWidget *frame = panel(col);
    const QString p = panels();
    col->addWidget(heading(textOf(QStringLiteral("main2.sensitivity")), 14, panelTitleColor()));
    if (p == QLatin1String("gw")) {
        for (const char *name : {"senseFwd", "senseLeft", "senseBwd", "senseRight"})
            col->addWidget(choice(name, arraySensitivity(), name, sense()));
    } else {
        const QList<std::pair<QString, QString>> rows =
            p == QLatin1String("pad") ? QList<std::pair<QString, QString>>{{"X ", "senseFwd"}, {"Y ", "senseLeft"},
                                                                           {"Z ", "senseBwd"}, {"Rz", "senseRight"}}
                                      : QList<std::pair<QString, QString>>{{"X", "senseFwd"}, {"Y", "senseLeft"}};
        for (const auto &[label, name] : rows)
            col->addWidget(labelled(label, choice(name, arraySensitivity(), name, sense())));
    }
    col->addStretch(1);
    return frame;
}

QWidget *CorvelView::upDownColumn()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(key("Up", keycolor::purple(), 140, 35));
    col->addWidget(key("Down", keycolor::purple(), 140, 35));
    if (panels() == QLatin1String("pad"))
        col->addWidget(stickPicture());
    col->addStretch(1);
    return w;
}

void CorvelView::buildRight(QVBoxLayout *column)
{
    auto *bar1 = new QHBoxLayout;
    bar1->addWidget(labelled(textOf(QStringLiteral("main2.keyboardLayout")),
                             choice("keyboard", arrayKeyboard(), "keyboard", keyboardLayout())));
    bar1->addStretch(1);
    column->addLayout(bar1);

    auto *bar2 = new QHBoxLayout;
    bar2->addWidget(labelled(textOf(QStringLiteral("main2.channel")),
                             choice("channel", corvelChannel(), "channel", bank())));
    bar2->addWidget(labelled(textOf(QStringLiteral("main2.mode")), choice("mode", corvelMode(), "mode", mode())));
    bar2->addWidget(labelled(textOf(QStringLiteral("main2.scrollSpeed")),
                             choice("wheelVelocity", arrayWheelSpeed(), "wheelVel", wheelSpeed())));
    bar2->addStretch(1);
    column->addLayout(bar2);

    column->addWidget(numberRows(3, 140, flipped() ? 40 : 35));
    column->addWidget(rowOf({modePanel(), sensePanel(), upDownColumn()}));
}
