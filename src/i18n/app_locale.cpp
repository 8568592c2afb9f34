/*
 * Maps each AppLocale to its name and language code, with any value other than ja falling to the
 * English form, and lists the supported locales as platform locales.
 */
#include "i18n/app_locale.h"

QString appLocaleName(AppLocale locale)
{
    return locale == AppLocale::ja ? QStringLiteral("AppLocale.ja") : QStringLiteral("AppLocale.en");
}

QString appLocaleLanguageCode(AppLocale locale)
{
    return locale == AppLocale::ja ? QStringLiteral("ja") : QStringLiteral("en");
}

const AppLocaleUtils &AppLocaleUtils::instance()
{
    // Made on the first call and shared from then on.
    static const AppLocaleUtils utils;
    return utils;
}

QList<QLocale> AppLocaleUtils::supportedLocales()
{
    QList<QLocale> list;
    for (AppLocale locale : instance().locales())
        list.append(QLocale(appLocaleLanguageCode(locale)));
    return list;
}
