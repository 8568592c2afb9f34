/*
 * Gives the accessible names of icon-only controls in English or Japanese. Each function reads the
 * locale when it is called, so a name read before a setLocale keeps the old language.
 */
#include "i18n/control_names.h"

#include "i18n/locale_settings.h"

namespace {
QString pick(const QString &en, const QString &ja)
{
    // Any locale other than ja gets the English word.
    return LocaleSettings::currentLocale() == AppLocale::ja ? ja : en;
}
} // namespace

namespace controlnames {

QString back() { return pick(QStringLiteral("Back"), QStringLiteral("戻る")); }
// The catalogue's own word for a new device search ("reload" / "リロード").
QString reload() { return pick(QStringLiteral("Reload"), QStringLiteral("リロード")); }
QString decrease() { return pick(QStringLiteral("Decrease"), QStringLiteral("減らす")); }
QString increase() { return pick(QStringLiteral("Increase"), QStringLiteral("増やす")); }
QString close() { return pick(QStringLiteral("Close"), QStringLiteral("閉じる")); }
QString licences() { return pick(QStringLiteral("Licences"), QStringLiteral("ライセンス")); }
QString busy() { return pick(QStringLiteral("Busy"), QStringLiteral("処理中")); }

} // namespace controlnames
