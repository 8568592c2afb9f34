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
QString licences(); // the about page's list of licences
QString busy();     // the busy overlay, when it shows no message of its own

} // namespace controlnames
