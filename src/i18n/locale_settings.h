#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "i18n/app_locale.h"
#include "i18n/strings.g.h"

// A new catalogue object of the given locale.
std::unique_ptr<Translations> buildTranslations(AppLocale locale);

class TranslationProvider;

// The program-wide locale settings: both catalogue objects, made once at first
// use, and the current locale. The locale never follows the system's language.
class LocaleSettings : public QObject {
    Q_OBJECT
public:
    static LocaleSettings &instance();

    // Makes the locale current at once, tells every live provider and every
    // listener (even when the locale was current already), and returns it.
    static AppLocale setLocale(AppLocale locale);
    // en until the first setLocale.
    static AppLocale currentLocale();

    const Translations &translations(AppLocale locale) const;
    const Translations &currentTranslations() const;
    const AppLocaleUtils &utils() const { return AppLocaleUtils::instance(); }
    // Always false: the program never follows the system's language.
    bool followsSystem() const { return followSystem_; }

signals:
    void localeChanged(AppLocale locale);

private:
    LocaleSettings();
    friend class TranslationProvider;

    std::map<AppLocale, std::unique_ptr<Translations>> catalogues_;
    bool followSystem_ = false;
    QList<QPointer<TranslationProvider>> providers_;
};

// The current locale and catalogue held around a window (the main window):
// made with the settings and the window, it lives as long as the window and
// announces every setLocale to the controls below it.
class TranslationProvider : public QObject {
    Q_OBJECT
public:
    TranslationProvider(LocaleSettings &settings, QObject *child);
    ~TranslationProvider() override;

    AppLocale locale() const { return locale_; }
    const Translations &strings() const { return *strings_; }

    // The provider placed around the context or one of its ancestors; nullptr when none.
    static TranslationProvider *of(const QObject *context);

signals:
    void localeChanged(AppLocale locale);

private:
    friend class LocaleSettings;
    void update(AppLocale locale, const Translations &strings);

    AppLocale locale_;
    const Translations *strings_;
};

// The catalogue object of the current locale; every screen reads its texts here,
// e.g. currentStrings().main2().writeError().
const Translations &currentStrings();

// The current catalogue's text for a full key ("main2.writeError", "cancel");
// empty for a key it does not hold and for a parameterised key.
QString textOf(const QString &fullKey);

// Calls rebuild after every setLocale for as long as the context lives.
QMetaObject::Connection onLocaleChanged(QObject *context, std::function<void()> rebuild);
