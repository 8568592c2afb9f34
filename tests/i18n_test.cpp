/*
 * Tests the localisation layer: a LocaleSettings singleton holding the current locale and one
 * Translations catalogue per locale, each made once and kept. setLocale updates the current locale
 * and emits localeChanged on every call. That reaches TranslationProvider objects attached to
 * windows and callbacks registered with onLocaleChanged, which are dropped when their context
 * object dies. A catalogue answers through typed section getters and through a flat lookup by
 * "section.key" that returns a TextEntry, either a text or a function of one named parameter. All
 * cases share the singleton, so each one sets the locale it needs, except the first, which reads
 * the startup state.
 */
#include <QLineEdit>
#include <QMenu>
#include <memory>
#include <QLabel>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "i18n/control_names.h"
#include "i18n/locale_settings.h"

namespace {

// Each catalogue is fetched by locale, independent of the current one.
const Translations &en() { return LocaleSettings::instance().translations(AppLocale::en); }
const Translations &ja() { return LocaleSettings::instance().translations(AppLocale::ja); }

// The group a full key belongs to: its section, "login", "locales", or "" for a root text.
QString groupOf(const QString &key)
{
    const int dot = key.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : key.left(dot);
}

// A key's text, with a parameterised text filled with "7".
QString filled(const Translations &t, const QString &key)
{
    // Parameterised entries are called with "7", so every key yields plain text that can be
    // checked the same way.
    const TextEntry e = t[key];
    return e.isFunction() ? e(QStringLiteral("7")) : e.text();
}

} // namespace

// Must stay the first case: it looks at the state before anything sets a locale.
TEST(LocaleSettings, CurrentLocaleIsEnglishBeforeAnySet)
{
    // Googletest runs the cases of one binary in file order, which this case relies on to see the
    // state before any setLocale.
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::en);
    EXPECT_EQ(currentStrings().locale(), AppLocale::en);
    EXPECT_EQ(currentStrings().main2().writeError(), QStringLiteral("Fail to write, Please retry."));
    EXPECT_FALSE(LocaleSettings::instance().followsSystem());
}

TEST(AppLocale, NamesCodesAndSupportedLocales)
{
    EXPECT_EQ(appLocaleName(AppLocale::en), QStringLiteral("AppLocale.en"));
    EXPECT_EQ(appLocaleName(AppLocale::ja), QStringLiteral("AppLocale.ja"));
    EXPECT_EQ(appLocaleLanguageCode(AppLocale::en), QStringLiteral("en"));
    EXPECT_EQ(appLocaleLanguageCode(AppLocale::ja), QStringLiteral("ja"));
    EXPECT_EQ(AppLocaleUtils::instance().baseLocale(), AppLocale::en);
    EXPECT_EQ(AppLocaleUtils::instance().locales(), (QList<AppLocale>{AppLocale::en, AppLocale::ja}));
    // The supported Qt locales follow the order of locales(), with English first.
    const QList<QLocale> supported = AppLocaleUtils::supportedLocales();
    ASSERT_EQ(supported.size(), 2);
    EXPECT_EQ(supported[0].language(), QLocale::English);
    EXPECT_EQ(supported[1].language(), QLocale::Japanese);
}

TEST(LocaleSettings, BothCataloguesExistAndAreKept)
{
    const Translations *e = &en();
    const Translations *j = &ja();
    EXPECT_EQ(e->locale(), AppLocale::en);
    EXPECT_EQ(j->locale(), AppLocale::ja);
    // The Japanese catalogue is a StringsJa subclass object, and the English one is of the base
    // type.
    EXPECT_NE(dynamic_cast<const StringsJa *>(j), nullptr);
    EXPECT_EQ(dynamic_cast<const StringsJa *>(e), nullptr);
    // root() of the catalogue, and of any of its sections, leads back to that same catalogue
    // object.
    EXPECT_EQ(&e->root(), e);
    EXPECT_EQ(&j->main().root(), j);

    // setLocale returns the locale now in force.
    EXPECT_EQ(LocaleSettings::setLocale(AppLocale::ja), AppLocale::ja);
    EXPECT_EQ(LocaleSettings::currentLocale(), AppLocale::ja);
    EXPECT_EQ(&currentStrings(), j);
    // Switching away does not replace the English catalogue: the same object is handed out again.
    EXPECT_EQ(&LocaleSettings::instance().translations(AppLocale::en), e);
    EXPECT_FALSE(LocaleSettings::instance().followsSystem());
}

TEST(LocaleSettings, SectionObjectsAreMadeOnceAndKept)
{
    LocaleSettings::setLocale(AppLocale::en);
    const Translations &first = currentStrings();
    // The addresses are kept to show that later calls, even after switching locale, return these
    // same section objects.
    const StringsMain2En *main2 = &first.main2();
    const StringsMacroEn *macro = &first.macro();
    EXPECT_EQ(&first.main2(), main2);

    LocaleSettings::setLocale(AppLocale::ja);
    // The Japanese main2 section is a different object of a class derived from the English section
    // type, which is why it fits this pointer type.
    const StringsMain2En *main2Ja = &currentStrings().main2();
    EXPECT_NE(main2Ja, main2);
    EXPECT_EQ(currentStrings().main2().writeError(), QStringLiteral("書き込みに失敗しました。再度設定してください。"));
    EXPECT_NE(dynamic_cast<const StringsMain2Ja *>(main2Ja), nullptr);

    LocaleSettings::setLocale(AppLocale::en);
    EXPECT_EQ(&currentStrings(), &first);
    // Switching back gives the cached sections again, not new ones, so addresses held by other
    // code stay valid.
    EXPECT_EQ(&currentStrings().main2(), main2);
    EXPECT_EQ(&currentStrings().macro(), macro);
    LocaleSettings::setLocale(AppLocale::ja);
    EXPECT_EQ(&currentStrings().main2(), main2Ja);
}

TEST(LocaleSettings, EverySetNotifiesEvenWithTheCurrentLocale)
{
    QWidget window;
    // The provider is a child of window, so both are deleted together at the end of the case.
    auto *provider = new TranslationProvider(LocaleSettings::instance(), &window);
    QSignalSpy settingsSpy(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    QSignalSpy providerSpy(provider, &TranslationProvider::localeChanged);
    int rebuilds = 0;
    onLocaleChanged(&window, [&] { ++rebuilds; });

    // A set to the already current locale still notifies, so three calls give three signals on
    // every listener.
    LocaleSettings::setLocale(AppLocale::en); // already the current one
    LocaleSettings::setLocale(AppLocale::en);
    LocaleSettings::setLocale(AppLocale::ja);

    EXPECT_EQ(settingsSpy.count(), 3);
    EXPECT_EQ(providerSpy.count(), 3);
    EXPECT_EQ(rebuilds, 3);
    // The signal carries the new locale, and the provider's strings become the Japanese catalogue.
    EXPECT_EQ(providerSpy.last().at(0).value<AppLocale>(), AppLocale::ja);
    EXPECT_EQ(provider->locale(), AppLocale::ja);
    EXPECT_EQ(&provider->strings(), &ja());
}

TEST(TranslationProvider, FoundFromBelowItsWindowAndForgottenWhenGone)
{
    LocaleSettings::setLocale(AppLocale::ja);
    auto *window = new QWidget;
    auto *page = new QWidget(window);
    auto *label = new QLabel(page);
    auto *provider = new TranslationProvider(LocaleSettings::instance(), window);
    // The provider takes the locale current when it is made, with no signal needed.
    EXPECT_EQ(provider->locale(), AppLocale::ja); // takes the locale current when made
    // A widget finds the provider attached to an ancestor window, and a widget outside that tree
    // finds none.
    EXPECT_EQ(TranslationProvider::of(label), provider);
    EXPECT_EQ(TranslationProvider::of(window), provider);
    QWidget elsewhere;
    EXPECT_EQ(TranslationProvider::of(&elsewhere), nullptr);

    // Deleting the window also deletes the provider, its child. The next setLocale must not reach
    // it, and the case passes only if nothing crashes.
    delete window;
    LocaleSettings::setLocale(AppLocale::en); // must not reach the destroyed provider
    SUCCEED();
}

TEST(LocaleSwitch, ListenersRebuildTheirTextsUntilTheyAreGone)
{
    LocaleSettings::setLocale(AppLocale::en);
    auto *label = new QLabel;
    // The lambda holds a raw pointer to label, so it must stop being called once label is deleted.
    const auto build = [label] { label->setText(currentStrings().main().selectDevice()); };
    build();
    // build runs once by hand before registering, since registering does not itself set the first
    // text.
    onLocaleChanged(label, build);
    EXPECT_EQ(label->text(), QStringLiteral("Select the device."));

    LocaleSettings::setLocale(AppLocale::ja);
    EXPECT_EQ(label->text(), QStringLiteral("接続するデバイスを選択してください。"));

    int calls = 0;
    auto *gone = new QObject;
    onLocaleChanged(gone, [&calls] { ++calls; });
    // Both context objects are deleted before the next set, so neither callback may run; calls
    // staying 0 shows this for gone.
    delete gone;
    delete label;
    LocaleSettings::setLocale(AppLocale::en);
    EXPECT_EQ(calls, 0);
}

TEST(Catalogue, KeyCountsPerGroup)
{
    const QStringList &keys = Translations::keys();
    // 219 keys, and the set check shows none of them appears twice.
    EXPECT_EQ(keys.size(), 219);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 219);

    std::map<QString, int> counts;
    for (const QString &key : keys)
        ++counts[groupOf(key)];
    // The group counts add up to the 219 keys: 13 + 45 + 7 + 4 + 33 + 14 + 24 + 41 + 18 + 5 + 11 +
    // 2 + 2.
    const std::map<QString, int> expected{
        {QStringLiteral("main"), 13},   {QStringLiteral("main2"), 45}, {QStringLiteral("setting"), 7},
        {QStringLiteral("autoChannel"), 4}, {QStringLiteral("mouse"), 33}, {QStringLiteral("firm"), 14},
        {QStringLiteral("stk"), 24},    {QStringLiteral("macro"), 41}, {QStringLiteral("input"), 18},
        {QStringLiteral("pointer"), 5}, {QString(), 11},               {QStringLiteral("login"), 2},
        {QStringLiteral("locales"), 2},
    };
    EXPECT_EQ(counts, expected);
}

TEST(Catalogue, GroupsStandInCatalogueOrder)
{
    QStringList groups;
    // A group is appended only when it differs from the last one. A group whose keys were split
    // into two runs would therefore appear twice and fail the comparison.
    for (const QString &key : Translations::keys()) {
        const QString g = groupOf(key).isEmpty() ? QStringLiteral("(root)") : groupOf(key);
        if (groups.isEmpty() || groups.last() != g)
            groups.append(g);
    }
    EXPECT_EQ(groups, QStringList({"main", "main2", "setting", "autoChannel", "mouse", "firm", "stk", "macro",
                                   "input", "pointer", "(root)", "login", "locales"}));
    QStringList root;
    for (const QString &key : Translations::keys())
        if (groupOf(key).isEmpty())
            root.append(key);
    // The root texts come, in this order, between the pointer and login groups.
    EXPECT_EQ(root, QStringList({"clear", "ok", "cancel", "dialogDelete", "backHome", "message", "preset",
                                 "hello", "save", "saveAs", "delete"}));
    EXPECT_EQ(Translations::keys().first(), QStringLiteral("main.selectDevice"));
    EXPECT_EQ(Translations::keys().last(), QStringLiteral("locales.ja"));
}

TEST(Catalogue, BothLocalesAnswerEveryKeyAlike)
{
    // The only keys whose entries are functions; every other key must be a plain text.
    const QSet<QString> parameterised{"main.latestVersion", "main.latestFirmware", "firm.verUpRequired",
                                      "macro.inputMacroNum", "hello"};
    for (const QString &key : Translations::keys()) {
        SCOPED_TRACE(key.toStdString());
        const TextEntry e = en()[key];
        const TextEntry j = ja()[key];
        // Each key must be present in both catalogues.
        ASSERT_FALSE(e.isNull());
        ASSERT_FALSE(j.isNull());
        EXPECT_EQ(e.isFunction(), parameterised.contains(key));
        EXPECT_EQ(j.isFunction(), e.isFunction());
        // A parameterised key takes the same parameter name in both languages, so callers can fill
        // it without knowing the locale.
        EXPECT_EQ(j.parameter(), e.parameter());
        if (e.isText()) {
            EXPECT_FALSE(e.text().isEmpty());
            EXPECT_FALSE(j.text().isEmpty());
        }
    }
}

TEST(Catalogue, NoTextCarriesATableArtefact)
{
    // Each key is checked in both catalogues, with parameterised texts first filled with "7".
    for (const Translations *t : {&en(), &ja()}) {
        for (const QString &key : Translations::keys()) {
            const QString text = filled(*t, key);
            SCOPED_TRACE((key + QStringLiteral(": ") + text).toStdString());
            EXPECT_FALSE(text.startsWith(QLatin1Char('"')));
            EXPECT_FALSE(text.endsWith(QLatin1Char('"')));
            // A literal backslash followed by n fails, while a real newline in the text is
            // allowed.
            EXPECT_FALSE(text.contains(QStringLiteral("\\n")));
            EXPECT_FALSE(text.contains(QLatin1Char('|')));
            EXPECT_FALSE(text.contains(QLatin1Char('`')));
            // Braces would also reveal a placeholder left unfilled by a parameterised text.
            EXPECT_FALSE(text.contains(QLatin1Char('{')) || text.contains(QLatin1Char('}')));
            // No leading or trailing whitespace is allowed.
            EXPECT_EQ(text.trimmed(), text);
        }
    }
}

TEST(FlatLookup, ComparesExactly)
{
    EXPECT_EQ(en()[QStringLiteral("main2.writeError")].text(), QStringLiteral("Fail to write, Please retry."));
    EXPECT_EQ(ja()[QStringLiteral("main2.writeError")].text(),
              QStringLiteral("書き込みに失敗しました。再度設定してください。"));
    // Keys with odd spellings are found only exactly as spelled.
    EXPECT_EQ(en()[QStringLiteral("pointer.Data")].text(), QStringLiteral("Data :"));
    EXPECT_EQ(en()[QStringLiteral("mouse.ballKeyhreshold")].text(), QStringLiteral("Input Sensitivity"));
    EXPECT_EQ(ja()[QStringLiteral("cancel")].text(), QStringLiteral("キャンセル"));
    // Differently cased keys, a trailing space, a bare section or group name, a key with no
    // section, the empty key and a parameter name appended to a key all miss.
    for (const char *missing : {"pointer.data", "mouse.ballKeyThreshold", "Main2.writeError", "main2.WriteError",
                                "main2.writeError ", "writeError", "main2", "", "main2.", "login", "Cancel",
                                "hello.name"}) {
        SCOPED_TRACE(missing);
        EXPECT_TRUE(en()[QString::fromLatin1(missing)].isNull());
        EXPECT_TRUE(ja()[QString::fromLatin1(missing)].isNull());
        // A null entry converts to false.
        EXPECT_FALSE(en()[QString::fromLatin1(missing)]);
    }
}

TEST(FlatLookup, CurrentTextOfFollowsTheLocale)
{
    LocaleSettings::setLocale(AppLocale::ja);
    EXPECT_EQ(textOf(QStringLiteral("main2.mouse")), QStringLiteral("マウス"));
    LocaleSettings::setLocale(AppLocale::en);
    EXPECT_EQ(textOf(QStringLiteral("main2.mouse")), QStringLiteral("Mouse"));
    // A key that is missing and a key whose entry is a function both give an empty string, since
    // textOf returns only plain text.
    EXPECT_EQ(textOf(QStringLiteral("pointer.data")), QString());
    EXPECT_EQ(textOf(QStringLiteral("hello")), QString());
}

TEST(ParameterisedTexts, MethodsPutTheNumberInPlace)
{
    // The typed methods take the number directly and place it in the sentence.
    EXPECT_EQ(en().macro().inputMacroNum(12), QStringLiteral("Input target Macro number.(1 - 12)"));
    EXPECT_EQ(ja().macro().inputMacroNum(12), QStringLiteral("マクロ番号を入力して下さい。(1 - 12)"));
    EXPECT_EQ(en().firm().verUpRequired(5), QStringLiteral("Latest Version is 5. Please update firmware."));
    EXPECT_EQ(ja().firm().verUpRequired(5), QStringLiteral("最新バージョンは5です。アップデートをお願いします。"));
    EXPECT_EQ(en().main().latestVersion(25), QStringLiteral("Latest version is 25.\nPlease update to the latest."));
    EXPECT_EQ(ja().main().latestVersion(25), QStringLiteral("最新バージョンは 25 です。\nアップデートをお願いします。"));
    EXPECT_EQ(en().main().latestFirmware(7),
              QStringLiteral("Latest version is 7. Please update to the latest firmware."));
    EXPECT_EQ(ja().main().latestFirmware(7),
              QStringLiteral("最新バージョンは 7 です。最新ファームウェアにアップデートお願いします。"));
    // Plain decimal digits, never grouped.
    EXPECT_EQ(en().main().latestFirmware(12345),
              QStringLiteral("Latest version is 12345. Please update to the latest firmware."));
}

TEST(ParameterisedTexts, LookupGivesFunctionsOfTheNamedParameter)
{
    struct Case {
        const char *key;
        const char *parameter;
        // A QVariant, so the case for "hello" can pass a string where the others pass numbers.
        QVariant value;
        QString english;
        QString japanese;
    };
    const Case cases[] = {
        {"macro.inputMacroNum", "macroNum", 12, QStringLiteral("Input target Macro number.(1 - 12)"),
         QStringLiteral("マクロ番号を入力して下さい。(1 - 12)")},
        {"firm.verUpRequired", "latestVer", 5, QStringLiteral("Latest Version is 5. Please update firmware."),
         QStringLiteral("最新バージョンは5です。アップデートをお願いします。")},
        {"main.latestVersion", "latestVer", 25, QStringLiteral("Latest version is 25.\nPlease update to the latest."),
         QStringLiteral("最新バージョンは 25 です。\nアップデートをお願いします。")},
        {"main.latestFirmware", "latestVer", 3,
         QStringLiteral("Latest version is 3. Please update to the latest firmware."),
         QStringLiteral("最新バージョンは 3 です。最新ファームウェアにアップデートお願いします。")},
        {"hello", "name", QStringLiteral("abc"), QStringLiteral("Hello abc"), QStringLiteral("こんにちは abc")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const TextEntry e = en()[QString::fromLatin1(c.key)];
        const TextEntry j = ja()[QString::fromLatin1(c.key)];
        ASSERT_TRUE(e.isFunction());
        ASSERT_TRUE(j.isFunction());
        EXPECT_EQ(e.parameter(), QString::fromLatin1(c.parameter));
        // A function entry has no plain text of its own.
        EXPECT_TRUE(e.text().isEmpty());
        EXPECT_EQ(e(c.value), c.english);
        EXPECT_EQ(j(c.value), c.japanese);
        // call() fills the parameter from a name-to-value map.
        EXPECT_EQ(e.call({{QString::fromLatin1(c.parameter), c.value}}), c.english);
        EXPECT_EQ(j.call({{QString::fromLatin1(c.parameter), c.value}}), c.japanese);
        // A map without the named parameter gives nullopt rather than a partly filled text.
        EXPECT_EQ(e.call({{QStringLiteral("other"), c.value}}), std::nullopt); // the argument is required
    }
    // A plain text accepts no arguments: call gives nullopt and the call operator gives an empty
    // string.
    EXPECT_EQ(en()[QStringLiteral("cancel")].call({{QStringLiteral("name"), 1}}), std::nullopt);
    EXPECT_EQ(en()[QStringLiteral("cancel")](QStringLiteral("x")), QString());
}

TEST(SpecialTexts, DecomposedSoundMarkSurvivesByteForByte)
{
    // This text is kept in decomposed form, as its five code units show, and the flat lookup
    // returns exactly the same UTF-8 bytes.
    const QString decomposed = ja().main2().jiggler();
    EXPECT_EQ(decomposed.size(), 5);
    EXPECT_EQ(decomposed.at(0).unicode(), 0x30B7);
    EXPECT_EQ(decomposed.at(1).unicode(), 0x3099);
    EXPECT_EQ(decomposed.toUtf8(), QByteArray("\xE3\x82\xB7\xE3\x82\x99\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\xBC"));
    EXPECT_EQ(ja()[QStringLiteral("main2.jiggler")].text().toUtf8(), decomposed.toUtf8());

    const QString composed = ja().mouse().jiggler();
    EXPECT_EQ(composed.toUtf8(), QByteArray("\xE3\x82\xB8\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\xBC"));
    EXPECT_NE(composed, decomposed);
    // NFC normalisation of the decomposed text gives the mouse section's text, so the two differ
    // only in form. In English the two keys read the same.
    EXPECT_EQ(decomposed.normalized(QString::NormalizationForm_C), composed);
    EXPECT_EQ(en().main2().jiggler(), en().mouse().jiggler());
}

// A few texts of every table, in both languages, through the getters and the lookup.
TEST(SpotTexts, MatchTheCatalogueTables)
{
    using Get = std::function<QString(const Translations &)>;
    struct Case {
        const char *key;
        Get get;
        QString english;
        QString japanese;
    };
    // Entries without a getter, the login and locales keys, are checked only through the lookup.
    // Some Japanese texts match the English ones exactly.
    const Case cases[] = {
        {"main.selectDevice", [](auto &t) { return t.main().selectDevice(); }, "Select the device.",
         "接続するデバイスを選択してください。"},
        {"main.noDeviceWin", [](auto &t) { return t.main().noDeviceWin(); },
         "Enable DeepSeekMode in the lower-left check and reload to explore devices more deeply. \n"
         "(This may increase loading time.)",
         "左下のDeepSeekModeをオンにしてリロードすると、より深くデバイスを探索出来ます。\n(読み込み時間が長くなります。)"},
        {"main.needUpdate", [](auto &t) { return t.main().needUpdate(); }, "Update firmware before setting.",
         "非対応バージョンです。ファームウェアのアップデートをお願いします。"},
        {"main2.scrollSpeed", [](auto &t) { return t.main2().scrollSpeed(); }, "Scroll Speed\nwhen wheel emulation",
         "ホイール設定時の\nスクロール速度"},
        {"main2.mouse", [](auto &t) { return t.main2().mouse(); }, "Mouse", "マウス"},
        {"main2.errDevice", [](auto &t) { return t.main2().errDevice(); },
         "Error:The preset file is not for this device.", "エラー:このデバイス向けのプリセットファイルではありません。"},
        {"main2.enterNumber", [](auto &t) { return t.main2().enterNumber(); }, "Enter the number.",
         "数字を入力して下さい。"},
        {"main2.readError", [](auto &t) { return t.main2().readError(); }, "Fail to read, Please retry.",
         "読み込みに失敗しました。再度読み込んでください。"},
        {"ok", [](auto &t) { return t.ok(); }, "OK", "OK"},
        {"dialogDelete", [](auto &t) { return t.dialogDelete(); }, "Are you sure you wan to delete?", "削除しますか?"},
        {"saveAs", [](auto &t) { return t.saveAs(); }, "Save as", "名付保存"},
        {"delete", [](auto &t) { return t.delete_(); }, "Delete", "削除"},
        {"message", [](auto &t) { return t.message(); }, "Message", "メッセージ"},
        {"login.success", nullptr, "Logged in successfully", "Logged in successfully"},
        {"login.fail", nullptr, "Logged in failed", "Logged in failed"},
        {"locales.en", nullptr, "English", "英語"},
        {"locales.ja", nullptr, "Japanese", "日本語"},
        {"setting.iMode", [](auto &t) { return t.setting().iMode(); }, "MacOS・iOS Mode", "MacOS・iOSモード"},
        {"setting.macroReleaseWait", [](auto &t) { return t.setting().macroReleaseWait(); },
         "Macro write key\nrelease time(msec)", "マクロwrite keyの\nリリース時間(msec)"},
        {"main2.releaseTime", [](auto &t) { return t.main2().releaseTime(); }, "Macro write key\nrelease time(msec)",
         "マクロwrite keyの\nリリース時間(msec)"},
        {"setting.iModeEx", [](auto &t) { return t.setting().iModeEx(); },
         "Check when connecting to iPad/iPhone,\nthen Direct-Input pad functions will be disabled.",
         "iPad/iPhone接続時にチェックしてください。\nDirect-Inputのパッド機能は無効になります。"},
        {"autoChannel.enableAutoChannel", [](auto &t) { return t.autoChannel().enableAutoChannel(); },
         "Enable Auto Channel", "自動チャンネル変更を有効にする"},
        {"mouse.dirLock", [](auto &t) { return t.mouse().dirLock(); }, "Ball Direction Lock(Scroll・Key)",
         "ボール方向固定(スクロール・キー)"},
        {"mouse.ballKeyhreshold", [](auto &t) { return t.mouse().ballKeyhreshold(); }, "Input Sensitivity",
         "入力感度"},
        {"pointer.Data", [](auto &t) { return t.pointer().Data(); }, "Data :", "データ :"},
        {"pointer.exp", [](auto &t) { return t.pointer().exp(); },
         "The operation on this page might cause data broken for the device.\nPlease be careful for your operation.",
         "本ページの操作により、端末のデータが破損する可能性があります。\n操作には十分ご注意ください。"},
        {"firm.noDriver", [](auto &t) { return t.firm().noDriver(); },
         "If the version does not change after updating,\nplease refer to the following and install the USB driver.",
         "アップデートしてもバージョンが変化しない時は、\n以下をご参照の上、USBドライバをインストールしてください。"},
        {"firm.updating", [](auto &t) { return t.firm().updating(); }, "Writing...", "書き込み中..."},
        {"stk.neutralAdjustment", [](auto &t) { return t.stk().neutralAdjustment(); }, "Neutral Adjustment",
         "中立補正"},
        {"stk.calibration", [](auto &t) { return t.stk().calibration(); }, "Calibration", "中立補正"},
        {"stk.angleAdjustment", [](auto &t) { return t.stk().angleAdjustment(); }, "Angle Adjustment", "角度調整"},
        {"stk.setAngle", [](auto &t) { return t.stk().setAngle(); }, "Set Angle", "角度調整"},
        {"stk.rangeRotateNow", [](auto &t) { return t.stk().rangeRotateNow(); },
         "Rotate the stick fully in all directions...", "スティックを全方向に大きく回してください…"},
        {"stk.errAngle", [](auto &t) { return t.stk().errAngle(); },
         "Error:\nAngle Detection Error.\nClick Set Angle after inputting stick to FWD direction.",
         "エラー:\n角度の検出に失敗しました。\n前方向にスティックを倒して、角度調整をクリックして下さい。"},
        {"macro.inputTimemSec", [](auto &t) { return t.macro().inputTimemSec(); }, "Input wait time(msec)",
         "ウエイト時間を入力して下さい(ミリ秒)"},
        {"macro.inputFile", [](auto &t) { return t.macro().inputFile(); }, "Input File name",
         "ファイル名を入力して下さい。"},
        {"main2.inputFileName", [](auto &t) { return t.main2().inputFileName(); }, "Input File name",
         "ファイル名を入力して下さい。"},
        {"macro.enterNumber", [](auto &t) { return t.macro().enterNumber(); }, "Enter the number.",
         "数値を入力して下さい。"},
        {"macro.errCommandLess2", [](auto &t) { return t.macro().errCommandLess2(); },
         "Error:\nMust be 1 Press Write & 1 Release write.",
         "エラー:\nPress WriteとRelease Writeを1つずつ設定してください。"},
        {"macro.zeroIteration", [](auto &t) { return t.macro().zeroIteration(); }, "*0 is infinite iteration.",
         "*0 で永続繰り返し"},
        {"input.mouse", [](auto &t) { return t.input().mouse(); }, "Mouse", "マウス"},
        {"input.nmf", [](auto &t) { return t.input().nmf(); }, "Num Pad, Mouse & Functions",
         "テンキー, マウス & デバイス制御"},
        {"input.dualTriggerMacroCaution", [](auto &t) { return t.input().dualTriggerMacroCaution(); },
         "*Macro for Dual trigger must be 'momentaly' mode.\nIteration is one time dispite the configuration.",
         "※Dual Triggerに設定するマクロは'momentaly'モードに設定してください。\n繰り返し回数は設定に関わらず1回になります。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(en()[key].text(), c.english);
        EXPECT_EQ(ja()[key].text(), c.japanese);
        // When a getter is given, it and the flat lookup must agree in both languages.
        if (c.get) {
            EXPECT_EQ(c.get(en()), c.english);
            EXPECT_EQ(c.get(ja()), c.japanese);
        }
    }
}

// Qt's own texts, such as a text field's context menu, follow the program's locale.
TEST(LocaleSettings, ToolkitTextsFollowTheLocale)
{
    auto undoText = [] {
        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        // The first action of a line edit's standard context menu is Undo. Its text is cut at the
        // tab, where the shortcut is appended.
        return menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0);
    };
    LocaleSettings::setLocale(AppLocale::en);
    const QString english = undoText();
    // "&Undo" is Qt's untranslated text, so the English locale must load no translation over it.
    EXPECT_EQ(english, QStringLiteral("&Undo"));
    LocaleSettings::setLocale(AppLocale::ja);
    const QString japanese = undoText();
    EXPECT_NE(japanese, english);
    EXPECT_TRUE(japanese.contains(QChar(0x5143))) << japanese.toStdString(); // 元 of 元に戻す
    LocaleSettings::setLocale(AppLocale::en);
    // Switching back restores the same English text, so the Japanese translation is removed again,
    // not just covered.
    EXPECT_EQ(undoText(), english);
}

// The names of the icon controls whose word the catalogue lacks follow the locale.
TEST(ControlNames, EachInBothLanguages)
{
    // Each name is a plain function that reads the current locale when called.
    struct Case {
        QString (*name)();
        const char *english;
        QString japanese;
    };
    const Case cases[] = {
        {controlnames::back, "Back", QStringLiteral("戻る")},
        {controlnames::reload, "Reload", QStringLiteral("リロード")},
        {controlnames::decrease, "Decrease", QStringLiteral("減らす")},
        {controlnames::increase, "Increase", QStringLiteral("増やす")},
        {controlnames::close, "Close", QStringLiteral("閉じる")},
    };
    for (const Case &c : cases) {
        LocaleSettings::setLocale(AppLocale::en);
        EXPECT_EQ(c.name(), QString::fromLatin1(c.english));
        LocaleSettings::setLocale(AppLocale::ja);
        EXPECT_EQ(c.name(), c.japanese) << c.english;
    }
    // The case ends in English so that later cases start from the base locale.
    LocaleSettings::setLocale(AppLocale::en);
}
