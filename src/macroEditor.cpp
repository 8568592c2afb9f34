#include "later_pages.h"

QWidget *makeMacroEditorPage(const QString &address, const QString &deviceName, const QStringList &keyList,
                             SharedParamMap params)
{
    return new PlaceholderPage(QStringLiteral("MacroEditor"), address, deviceName);
}
