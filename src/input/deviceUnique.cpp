/*
 * Builds each model's device-control key panel from one or two blocks of key names. The left block
 * and, when given, a right block are set 32 pixels apart, and each line of names becomes a row of
 * device-coloured key buttons. Every button shares the same selection callback and parameter map.
 * Some models reuse another's builder unchanged.
 */
#include "input/deviceUnique.h"

#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include "input/key_button.h"
#include "input/panel_parts.h"

namespace {

// One block: its lines of key base names, top to bottom.
using Block = QList<QStringList>;

// Names numbered from 1 up to count, e.g. ("Ch", 3, "-Alt") gives Ch1-Alt, Ch2-Alt, Ch3-Alt; a
// count of zero or less gives an empty list.
QStringList numbered(const QString &prefix, int count, const QString &suffix = {})
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names.append(prefix + QString::number(n) + suffix);
    return names;
}

// Ch- and Ch+ precede the numbered channels, so channelKeys(4) is a line of six keys.
QStringList channelKeys(int count) { return QStringList{"Ch-", "Ch+"} + numbered("Ch", count); }
QStringList altChannelKeys(int count) { return numbered("Ch", count, "-Alt"); }
QStringList gameModeKeys() { return {"Mode-Game", "Mode-Work", "Mode-Mouse", "Mode-Pad"}; }
QStringList trackballModeKeys()
{
    return {"MouseMode", "MouseMode-Alt", "ScrollMode", "ScrollMode-Alt", "KeyMode", "KeyMode-Alt"};
}

QWidget *blockWidget(const Block &block, const DeviceKeySelect &onSelect, const std::shared_ptr<ParamMap> &params)
{
    auto *box = new QWidget;
    auto *col = panelparts::column();
    box->setLayout(col);
    for (const QStringList &line : block) {
        auto *r = panelparts::row();
        for (const QString &name : line)
            r->addWidget(new KB(name, keybutton::deviceColor(), 56, keybutton::keyHeight, onSelect, params));
        col->addLayout(r);
    }
    return box;
}

QWidget *panel(const Block &left, const Block &right, const DeviceKeySelect &onSelect,
               const std::shared_ptr<ParamMap> &params)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("deviceUnique"));
    auto *r = panelparts::row();
    w->setLayout(r);
    r->addWidget(blockWidget(left, onSelect, params), 0, Qt::AlignTop);
    // An empty right block, as for the single-block hub panel, leaves out both the spacing and the
    // second box.
    if (!right.isEmpty()) {
        r->addSpacing(32);
        r->addWidget(blockWidget(right, onSelect, params), 0, Qt::AlignTop);
    }
    return w;
}

} // namespace

QWidget *deviceUniqueGallix(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params)
{
    return panel({channelKeys(10), altChannelKeys(10), gameModeKeys()},
                 {{"Mode-iOS"}, {"Wheel2", "Wheel3"}, {"Sleep"}}, onSelect, params);
}

QWidget *deviceUniqueRovane(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params)
{
    return panel({channelKeys(10), altChannelKeys(10), trackballModeKeys()},
                 {{"Mode-iOS"}, {"Wheel2", "Wheel3"}, {"Sleep"}}, onSelect, params);
}

QWidget *deviceUniqueRovane2(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params)
{
    return deviceUniqueRovane(std::move(onSelect), std::move(params));
}

QWidget *deviceUniqueFenrik(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params)
{
    // Here the plain and alternate channels form one line of twelve keys (2 + 5 + 5) above the
    // trackball modes.
    return panel({channelKeys(5) + altChannelKeys(5), trackballModeKeys()}, {{"Mode-iOS"}, {"Wheel2"}, {"Sleep"}},
                 onSelect, params);
}

QWidget *deviceUniqueQuimbel(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params)
{
    return panel({channelKeys(4), altChannelKeys(4), gameModeKeys()}, {{"Mode-iOS", "Wheel2", "Wheel3"}, {"Sleep"}},
                 onSelect, params);
}

QWidget *deviceUniqueSundra2(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params)
{
    // Two lines of hub keys: Hub1 to Hub5, then Hub6 to Hub10, since mid(5) drops the first five
    // of ten.
    return panel({channelKeys(4), altChannelKeys(4)}, {numbered("Hub", 5), numbered("Hub", 10).mid(5)}, onSelect,
                 params);
}

QWidget *deviceUniqueCorvel(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params)
{
    return panel({{"Channel", "Channel-Alt"}, gameModeKeys()}, {{"Sleep"}}, onSelect, params);
}

QWidget *deviceUniquePirok(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params)
{
    return deviceUniqueCorvel(std::move(onSelect), std::move(params));
}

QWidget *deviceUniqueSundra(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params)
{
    return panel({numbered("Hub", 5)}, {}, onSelect, params);
}
