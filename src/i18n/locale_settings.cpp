/*
 * Holds the current locale and one catalogue per locale. setLocale carries a change to Qt's own
 * translator, to the registered TranslationProvider objects and to the localeChanged signal.
 * Providers register on construction and leave on destruction, and QPointer entries let setLocale
 * drop any that have gone. currentStrings and textOf read the catalogue of the current locale.
 */
#include "i18n/locale_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <optional>

namespace {
// Undefined until the first setLocale; read as en meanwhile.
std::optional<AppLocale> g_current;

// Qt's own texts (a text field's context menu, standard buttons) follow the
// program's locale, not the system's.
void installToolkitTranslation(AppLocale locale)
{
    // Survives between calls: the previous translator is removed and deleted before a new one is
    // loaded. Without an application object, nothing changes.
    static QTranslator *installed = nullptr;
    if (!QCoreApplication::instance())
        return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // For en, no translator is installed, so Qt shows its built-in English texts.
    if (locale != AppLocale::ja)
        return;
    auto *translator = new QTranslator;
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}
}

std::unique_ptr<Translations> buildTranslations(AppLocale locale)
{
    // ja gets the StringsJa subclass; any other value gets the base catalogue.
    if (locale == AppLocale::ja)
        return std::make_unique<StringsJa>();
    return std::make_unique<Translations>();
}

LocaleSettings::LocaleSettings()
{
    // One catalogue is built for each listed locale, so translations() finds both en and ja.
    for (AppLocale locale : AppLocaleUtils::instance().locales())
        catalogues_[locale] = buildTranslations(locale);
}

LocaleSettings &LocaleSettings::instance()
{
    // Never destroyed: texts may still be read while other statics go down.
    static LocaleSettings *settings = new LocaleSettings;
    return *settings;
}

AppLocale LocaleSettings::setLocale(AppLocale locale)
{
    LocaleSettings &self = instance();
    g_current = locale;
    installToolkitTranslation(locale);
    const Translations &strings = self.translations(locale);
    self.providers_.removeAll(nullptr);
    // The loop walks a copy, so a provider's update handler that creates or destroys providers
    // does not change the list being walked.
    const auto providers = self.providers_;
    for (const QPointer<TranslationProvider> &provider : providers) {
        if (provider)
            provider->update(locale, strings);
    }
    emit self.localeChanged(locale);
    self.followSystem_ = false;
    return locale;
}

AppLocale LocaleSettings::currentLocale()
{
    return g_current.value_or(AppLocale::en);
}

const Translations &LocaleSettings::translations(AppLocale locale) const
{
    // at() throws std::out_of_range for a locale that has no catalogue.
    return *catalogues_.at(locale);
}

const Translations &LocaleSettings::currentTranslations() const
{
    return translations(currentLocale());
}

TranslationProvider::TranslationProvider(LocaleSettings &settings, QObject *child)
    : QObject(child),
      locale_(LocaleSettings::currentLocale()),
      strings_(&settings.currentTranslations())
{
    settings.providers_.append(this);
}

TranslationProvider::~TranslationProvider()
{
    LocaleSettings::instance().providers_.removeAll(this);
}

TranslationProvider *TranslationProvider::of(const QObject *context)
{
    // Walks from the context up through its parents, checking only the direct children of each;
    // the nearest ancestor's provider wins.
    for (const QObject *o = context; o; o = o->parent()) {
        if (auto *provider = o->findChild<TranslationProvider *>(QString(), Qt::FindDirectChildrenOnly))
            return provider;
    }
    return nullptr;
}

void TranslationProvider::update(AppLocale locale, const Translations &strings)
{
    locale_ = locale;
    strings_ = &strings;
    emit localeChanged(locale);
}

const Translations &currentStrings()
{
    return LocaleSettings::instance().currentTranslations();
}

QString textOf(const QString &fullKey)
{
    return currentStrings()[fullKey].text();
}

QMetaObject::Connection onLocaleChanged(QObject *context, std::function<void()> rebuild)
{
    // With the context as receiver, the connection ends when the context is destroyed; the locale
    // argument is dropped.
    return QObject::connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, context,
                            [rebuild = std::move(rebuild)](AppLocale) { rebuild(); });
}
