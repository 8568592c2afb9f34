#pragma once
// The key areas of the channel screens, as data: where each key sits for a
// model and direction label, and the mode and sensitivity panels of the stick
// models. Pure functions of the values they are given.
#include <QStringList>

#include "common/ordered_map.h"
#include "device/setting_page.h"

struct KeyAreaContext {
    QString direction;
    const ParamMap *params = nullptr;
    QStringList modes;      // the profile's mode names: the panels follow the mode's name
    QStringList stickModes; // the stick drop-down's entries
    int selectedTab = 0;    // Quimbel: 0 Keys, 1 Dials
};

// The mode and sensitivity panels, one builder for the Quimbel ("P2"), the
// Wenlo and the Gallix ("P1").
namespace stickpanel {
// The name of the mode whose panels are shown: modes[params "mode"], or
// modes[0] when the value lies outside the list.
QString shownMode(const KeyAreaContext &ctx);
AreaNode modeWork(const QString &modeKey);
AreaNode modeGame(const QString &modeKey);
AreaNode modeMouse(const QString &modeKey);
AreaNode modePad(const QString &modeKey, const KeyAreaContext &ctx);
AreaNode senseWork(const KeyAreaContext &ctx);
AreaNode senseGame(const KeyAreaContext &ctx);
AreaNode sensePad(const KeyAreaContext &ctx);
// The mode panel and, but for "Mouse", the sensitivity panel beside it.
std::vector<AreaNode> panels(const QString &modeKey, const KeyAreaContext &ctx);
} // namespace stickpanel

namespace sundra2area {
AreaNode buildKeysTab();
} // namespace sundra2area

namespace rovane2area {
AreaNode buildKeyLayout(const KeyAreaContext &ctx);
AreaNode buildKeysTab(const KeyAreaContext &ctx);
} // namespace rovane2area

namespace quimbelarea {
// The tab buttons' actions.
inline const QString keysTab = QStringLiteral("tab:keys");
inline const QString dialsTab = QStringLiteral("tab:dials");
AreaNode buildKeyLayout(const KeyAreaContext &ctx);
AreaNode buildKeysTab(const KeyAreaContext &ctx);
AreaNode buildDialsTab(const KeyAreaContext &ctx);
AreaNode buildBottomKeys(const KeyAreaContext &ctx);
} // namespace quimbelarea

namespace wenloarea {
AreaNode buildKeyLayout(const KeyAreaContext &ctx);
} // namespace wenloarea

namespace gallixarea {
AreaNode buildKeyLayout(const KeyAreaContext &ctx);
} // namespace gallixarea

namespace rovanearea {
AreaNode buildKeyLayout(const KeyAreaContext &ctx);
} // namespace rovanearea

namespace fenrikarea {
AreaNode buildKeyLayout(const KeyAreaContext &ctx);
} // namespace fenrikarea
