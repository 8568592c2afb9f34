#pragma once
#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>

// The two locales of the text catalogue, English first (the base locale).
enum class AppLocale { en, ja };
Q_DECLARE_METATYPE(AppLocale)

// "AppLocale.en", "AppLocale.ja".
QString appLocaleName(AppLocale locale);
// "en", "ja" (no script, no country).
QString appLocaleLanguageCode(AppLocale locale);

// The program-wide facts about the locales.
class AppLocaleUtils {
public:
    static const AppLocaleUtils &instance();

    AppLocale baseLocale() const { return AppLocale::en; }
    // [en, ja].
    const QList<AppLocale> &locales() const { return locales_; }
    // [en, ja] as platform locales (language only), for the toolkit's own controls.
    static QList<QLocale> supportedLocales();

private:
    AppLocaleUtils() = default;
    QList<AppLocale> locales_{AppLocale::en, AppLocale::ja};
};
