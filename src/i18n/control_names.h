#pragma once
// Accessible names of the icon-only controls whose word the text catalogue
// does not hold, in both languages; each reads the current locale.
#include <QString>

namespace controlnames {

QString back();     // the title bar's back arrow
QString reload();   // the buttons that fetch a list anew
QString decrease(); // a slider's minus step
QString increase(); // a slider's plus step
QString close();    // a panel's close cross

} // namespace controlnames
