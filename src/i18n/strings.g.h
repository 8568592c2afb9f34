/*
 * Declares the text catalogue as two parallel class trees. The root is Translations, with
 * StringsJa derived from it. Each section has an English class, and a final Japanese class derives
 * from it and overrides its getters. Callers reach a text either through a section getter, as in
 * root.main().noDevice(), or through the flat operator[] with a dotted full key. The root owns its
 * section objects through unique_ptr members that virtual make* factories fill, and each section
 * keeps a non-owning pointer back to that root. Texts with a parameter pair a public non-virtual
 * int form with a private virtual QString form that the locale classes override.
 */
#pragma once
// The text catalogue in English and Japanese.
// Transcribed by a script from the catalogue tables: keep both locales in step,
// same keys, same order. Texts are exact, misspellings included.
#include <QString>
#include <QStringList>
#include <memory>

#include "i18n/app_locale.h"
#include "i18n/text_entry.h"

// A declaration is enough here, because StringsSection only stores a pointer to the catalogue and
// returns a reference to it, so it never needs the full type.
class Translations;

// Common base of the section objects: they hold no texts, only the catalogue they belong to.
class StringsSection {
public:
    // Explicit, so a Translations can never turn silently into a section. The sections inherit
    // this constructor through their using-declarations, so it is the only way to make one, and
    // every section is bound to a catalogue from birth.
    explicit StringsSection(const Translations &root) : root_(&root) {}
    // Virtual because the catalogue holds Japanese sections through unique_ptr to the English base
    // class. Without it, destroying such a pointer would not run the derived destructor.
    virtual ~StringsSection() = default;
    // Copying is deleted, so a section can't be split from the catalogue that built it or
    // duplicated with a stale root pointer. Since no move is declared, sections can't be moved
    // either.
    StringsSection(const StringsSection &) = delete;
    StringsSection &operator=(const StringsSection &) = delete;
    // Dereferences the stored pointer, which the constructor set from a reference. It is valid for
    // as long as the owning catalogue lives, and sections live inside that catalogue.
    const Translations &root() const { return *root_; }

private:
    // Not owning: the catalogue owns the section, and this points back at it. The pointer is never
    // null, because it is taken from a reference. It is never reseated, because assignment is
    // deleted.
    const Translations *root_;
};

// Section `main` (13 keys).
class StringsMainEn : public StringsSection {
public:
    using StringsSection::StringsSection;
    // The text getters are virtual with an English body. A Japanese class that leaves one of them
    // out falls back to the English text rather than failing to build.
    virtual QString selectDevice() const;
    virtual QString officialWeb() const;
    virtual QString toolDownload() const;
    virtual QString settingTool() const;
    virtual QString taskTrayMode() const;  // shown on no screen
    // Not virtual, and StringsMainJa does not declare it. The only per-locale part on this key is
    // the private latestVersionWith below, which takes the value as a QString.
    QString latestVersion(int latestVer) const;
    // Follows the same split as latestVersion: the int form is public and shared, and the locale
    // difference sits in latestFirmwareWith.
    QString latestFirmware(int latestVer) const;
    virtual QString noDevice() const;
    virtual QString noDeviceWin() const;  // shown on no screen
    virtual QString noDeviceUSBcheck() const;
    virtual QString noDeviceUSBdriver() const;  // shown on no screen
    virtual QString noDeviceUSBdriverButton() const;  // shown on no screen
    virtual QString needUpdate() const;

private:
    // The friendship lets Translations call the private QString forms below. Its flat operator[]
    // returns texts as functions of a named parameter, which the public int forms don't expose.
    friend class Translations;
    // Private and virtual, so StringsMainJa can override it although outside code can't call it.
    // Translations reaches it through the friendship above.
    virtual QString latestVersionWith(const QString &latestVer) const;
    virtual QString latestFirmwareWith(const QString &latestVer) const;
};

// Final, so no class can override the Japanese texts further. Each getter is marked override, so
// if an English getter is renamed or has its signature changed while this class is left as it is,
// the build fails instead of silently serving English.
class StringsMainJa final : public StringsMainEn {
public:
    using StringsMainEn::StringsMainEn;
    // Returns the Japanese text. Callers holding a StringsMainEn reference reach it through
    // virtual dispatch, because the catalogue stores this object as its English base type.
    QString selectDevice() const override;
    QString officialWeb() const override;
    QString toolDownload() const override;
    QString settingTool() const override;
    QString taskTrayMode() const override;
    QString noDevice() const override;
    QString noDeviceWin() const override;
    QString noDeviceUSBcheck() const override;
    QString noDeviceUSBdriver() const override;
    QString noDeviceUSBdriverButton() const override;
    QString needUpdate() const override;

private:
    // Overrides the private QString form. The public latestVersion(int) is inherited unchanged
    // from StringsMainEn.
    QString latestVersionWith(const QString &latestVer) const override;
    QString latestFirmwareWith(const QString &latestVer) const override;
};

// Section `main2` (45 keys).
class StringsMain2En : public StringsSection {
public:
    using StringsSection::StringsSection;
    // This section has no parameterised texts, so it declares no friend and no private QString
    // forms, unlike main, firm and macro.
    virtual QString presetFiles() const;
    virtual QString presetFilesExp() const;
    virtual QString preference() const;
    virtual QString deviceMenu() const;
    virtual QString firmwareUpdate() const;
    virtual QString stickAdjustment() const;
    virtual QString macroEditor() const;
    virtual QString allKeyClear() const;
    virtual QString ledCondition() const;
    virtual QString keyboardLayout() const;
    virtual QString channel() const;
    virtual QString mode() const;
    virtual QString category() const;
    virtual QString ledColor() const;
    virtual QString scrollSpeed() const;
    virtual QString stickEmulation() const;
    virtual QString sensitivity() const;
    virtual QString game() const;  // shown on no screen
    virtual QString work() const;  // shown on no screen
    virtual QString mouse() const;  // shown on no screen
    virtual QString pad() const;  // shown on no screen
    virtual QString blue() const;  // shown on no screen
    virtual QString green() const;  // shown on no screen
    virtual QString leftStick() const;  // shown on no screen
    virtual QString rightStick() const;  // shown on no screen
    virtual QString leftAndView() const;  // shown on no screen
    virtual QString rotation() const;  // shown on no screen
    virtual QString mouseSpeed() const;
    virtual QString mouseSpeedOS() const;  // shown on no screen
    virtual QString mouseRelatedSetting() const;
    virtual QString jiggler() const;  // shown on no screen
    virtual QString keyUpdated() const;
    virtual QString errDevice() const;
    virtual QString errFileSelect() const;
    virtual QString presetDeleted() const;
    virtual QString presetLoaded() const;
    virtual QString presetSaved() const;
    virtual QString inputFileName() const;
    virtual QString releaseTime() const;  // shown on no screen
    virtual QString enterNumber() const;  // shown on no screen
    virtual QString lessThan100() const;  // shown on no screen
    virtual QString moreThan0() const;  // shown on no screen
    virtual QString macPadMode() const;
    virtual QString writeError() const;
    virtual QString readError() const;
};

// Inherits the English constructor through the using-declaration. Every getter here is marked
// override, so each one must match a virtual getter in StringsMain2En.
class StringsMain2Ja final : public StringsMain2En {
public:
    using StringsMain2En::StringsMain2En;
    QString presetFiles() const override;
    QString presetFilesExp() const override;
    QString preference() const override;
    QString deviceMenu() const override;
    QString firmwareUpdate() const override;
    QString stickAdjustment() const override;
    QString macroEditor() const override;
    QString allKeyClear() const override;
    QString ledCondition() const override;
    QString keyboardLayout() const override;
    QString channel() const override;
    QString mode() const override;
    QString category() const override;
    QString ledColor() const override;
    QString scrollSpeed() const override;
    QString stickEmulation() const override;
    QString sensitivity() const override;
    // This key and the other keys marked shown on no screen in the English class still have a
    // Japanese override here. Removing a key therefore means editing both classes.
    QString game() const override;
    QString work() const override;
    QString mouse() const override;
    QString pad() const override;
    QString blue() const override;
    QString green() const override;
    QString leftStick() const override;
    QString rightStick() const override;
    QString leftAndView() const override;
    QString rotation() const override;
    QString mouseSpeed() const override;
    QString mouseSpeedOS() const override;
    QString mouseRelatedSetting() const override;
    QString jiggler() const override;
    QString keyUpdated() const override;
    QString errDevice() const override;
    QString errFileSelect() const override;
    QString presetDeleted() const override;
    QString presetLoaded() const override;
    QString presetSaved() const override;
    QString inputFileName() const override;
    QString releaseTime() const override;
    QString enterNumber() const override;
    QString lessThan100() const override;
    QString moreThan0() const override;
    QString macPadMode() const override;
    QString writeError() const override;
    QString readError() const override;
};

// Section `setting` (7 keys).
class StringsSettingEn : public StringsSection {
public:
    using StringsSection::StringsSection;
    // Getters in this section take no argument, and each one returns a fresh QString.
    virtual QString iMode() const;
    virtual QString macroReleaseWait() const;
    virtual QString tapHoldThreshold() const;
    virtual QString doubleTapThreshold() const;
    virtual QString debounceTime() const;
    virtual QString iModeEx() const;
    virtual QString neutralOverShootGuard() const;
};

// Final, and it keeps one override for each English setting getter. The two lists follow the same
// order, as the catalogue header asks.
class StringsSettingJa final : public StringsSettingEn {
public:
    using StringsSettingEn::StringsSettingEn;
    QString iMode() const override;
    QString macroReleaseWait() const override;
    QString tapHoldThreshold() const override;
    QString doubleTapThreshold() const override;
    QString debounceTime() const override;
    QString iModeEx() const override;
    QString neutralOverShootGuard() const override;
};

// Section `autoChannel` (4 keys).
class StringsAutoChannelEn : public StringsSection {
public:
    using StringsSection::StringsSection;
    // This section has four plain getters; the key count in its heading matches them.
    virtual QString channelSetting() const;
    virtual QString processList() const;
    virtual QString registeredProcess() const;
    virtual QString enableAutoChannel() const;
};

// Built only by a catalogue factory, because the constructor needs the Translations it belongs to.
class StringsAutoChannelJa final : public StringsAutoChannelEn {
public:
    using StringsAutoChannelEn::StringsAutoChannelEn;
    QString channelSetting() const override;
    QString processList() const override;
    QString registeredProcess() const override;
    QString enableAutoChannel() const override;
};

// Section `mouse` (33 keys).
class StringsMouseEn : public StringsSection {
public:
    using StringsSection::StringsSection;
    // This section has a sensitivity and a jiggler key of its own, besides the ones of the same
    // name in main2. They are separate full keys, such as mouse.jiggler and main2.jiggler, and may
    // hold different texts.
    virtual QString title() const;
    virtual QString osSetting() const;
    virtual QString ballCursor() const;
    virtual QString ballScroll() const;
    virtual QString ballAngle() const;
    virtual QString velocity() const;
    virtual QString cursorScaleX() const;
    virtual QString cursorScaleY() const;
    virtual QString scroll() const;
    virtual QString tilt() const;
    virtual QString dirLock() const;
    virtual QString scrollLock() const;
    virtual QString lockDuration() const;
    virtual QString opDirection() const;
    virtual QString invertX() const;
    virtual QString invertY() const;
    virtual QString invertScrX() const;
    virtual QString invertScrY() const;
    virtual QString swapXY() const;
    virtual QString ballKey() const;
    virtual QString continuousFwd() const;
    virtual QString continuousBwd() const;
    virtual QString continuousLeft() const;
    virtual QString continuousRight() const;
    virtual QString ballKeyhreshold() const;
    virtual QString stickMouse() const;
    virtual QString sensitivity() const;
    virtual QString mouseKey() const;
    virtual QString acceleration() const;
    virtual QString maxVelocity() const;
    virtual QString wheelVelocity() const;
    virtual QString other() const;
    virtual QString jiggler() const;
};

// Final Japanese form of the mouse section. The factory hands it out as a StringsMouseEn, so
// callers never name this type.
class StringsMouseJa final : public StringsMouseEn {
public:
    using StringsMouseEn::StringsMouseEn;
    QString title() const override;
    QString osSetting() const override;
    QString ballCursor() const override;
    QString ballScroll() const override;
    QString ballAngle() const override;
    QString velocity() const override;
    QString cursorScaleX() const override;
    QString cursorScaleY() const override;
    QString scroll() const override;
    QString tilt() const override;
    QString dirLock() const override;
    QString scrollLock() const override;
    QString lockDuration() const override;
    QString opDirection() const override;
    QString invertX() const override;
    QString invertY() const override;
    QString invertScrX() const override;
    QString invertScrY() const override;
    QString swapXY() const override;
    QString ballKey() const override;
    QString continuousFwd() const override;
    QString continuousBwd() const override;
    QString continuousLeft() const override;
    QString continuousRight() const override;
    QString ballKeyhreshold() const override;
    QString stickMouse() const override;
    QString sensitivity() const override;
    QString mouseKey() const override;
    QString acceleration() const override;
    QString maxVelocity() const override;
    QString wheelVelocity() const override;
    QString other() const override;
    QString jiggler() const override;
};

// Section `firm` (14 keys).
class StringsFirmEn : public StringsSection {
public:
    using StringsSection::StringsSection;
    // Section firm mixes plain virtual getters with one parameterised key, verUpRequired.
    virtual QString title() const;
    virtual QString updated() const;  // shown on no screen
    virtual QString files() const;
    virtual QString instruction() const;
    virtual QString update() const;
    virtual QString updaterDownloading() const;
    // Not virtual. StringsFirmJa overrides only verUpRequiredWith, so the locale-specific text for
    // this key goes through that private QString form.
    QString verUpRequired(int latestVer) const;
    virtual QString verUpNotRequired() const;
    virtual QString noDriver() const;  // shown on no screen
    virtual QString driverInstallationGuide() const;  // shown on no screen
    virtual QString completeUpdate() const;
    virtual QString updating() const;
    virtual QString preparing() const;
    virtual QString doNotDisconnect() const;

private:
    // The friendship gives Translations access to verUpRequiredWith, the parameterised form that
    // its flat lookup can expose.
    friend class Translations;
    virtual QString verUpRequiredWith(const QString &latestVer) const;
};

// Overrides the plain getters and the private parameterised form of the firm section. It inherits
// the public verUpRequired(int) unchanged.
class StringsFirmJa final : public StringsFirmEn {
public:
    using StringsFirmEn::StringsFirmEn;
    QString title() const override;
    QString updated() const override;
    QString files() const override;
    QString instruction() const override;
    QString update() const override;
    QString updaterDownloading() const override;
    QString verUpNotRequired() const override;
    QString noDriver() const override;
    QString driverInstallationGuide() const override;
    QString completeUpdate() const override;
    QString updating() const override;
    QString preparing() const override;
    QString doNotDisconnect() const override;

private:
    // Private, as in the base class. Only the base class's own code and its friend Translations
    // can call it.
    QString verUpRequiredWith(const QString &latestVer) const override;
};

// Section `stk` (24 keys).
class StringsStkEn : public StringsSection {
public:
    using StringsSection::StringsSection;
    // The stk section has 24 plain getters and no parameterised key, so no friend is declared
    // here.
    virtual QString title() const;
    virtual QString defaultApplied() const;
    virtual QString errCali() const;
    virtual QString errNotNeutral() const;
    virtual QString errAngle() const;
    virtual QString errAngleRange() const;
    virtual QString neutralApplied() const;
    virtual QString angleAdjusted() const;
    virtual QString neutralAdjustment() const;
    virtual QString removeFinger() const;
    virtual QString calibration() const;
    virtual QString angleAdjustment() const;
    virtual QString inputFwd() const;
    virtual QString setAngle() const;
    virtual QString setDefault() const;
    virtual QString rangeAdjustment() const;
    virtual QString rangeExp() const;
    virtual QString rangeCalibrate() const;
    virtual QString rangeStatusCalibrated() const;
    virtual QString rangeStatusNotCalibrated() const;
    virtual QString rangeRotateNow() const;
    virtual QString rangeApplied() const;
    virtual QString errRange() const;
    virtual QString errRangeInsufficient() const;
};

// Final Japanese stk section, with one override for each English getter in the same order.
class StringsStkJa final : public StringsStkEn {
public:
    using StringsStkEn::StringsStkEn;
    QString title() const override;
    QString defaultApplied() const override;
    QString errCali() const override;
    QString errNotNeutral() const override;
    QString errAngle() const override;
    QString errAngleRange() const override;
    QString neutralApplied() const override;
    QString angleAdjusted() const override;
    QString neutralAdjustment() const override;
    QString removeFinger() const override;
    QString calibration() const override;
    QString angleAdjustment() const override;
    QString inputFwd() const override;
    QString setAngle() const override;
    QString setDefault() const override;
    QString rangeAdjustment() const override;
    QString rangeExp() const override;
    QString rangeCalibrate() const override;
    QString rangeStatusCalibrated() const override;
    QString rangeStatusNotCalibrated() const override;
    QString rangeRotateNow() const override;
    QString rangeApplied() const override;
    QString errRange() const override;
    QString errRangeInsufficient() const override;
};

// Section `macro` (41 keys).
class StringsMacroEn : public StringsSection {
public:
    using StringsSection::StringsSection;
    // The macro section has one parameterised key, inputMacroNum. Everything else is a plain
    // virtual getter.
    virtual QString title() const;
    virtual QString inputTimeSec() const;
    virtual QString inputTimemSec() const;
    // Not virtual. The Japanese class changes this key only through inputMacroNumWith, which takes
    // the number as a QString.
    QString inputMacroNum(int macroNum) const;
    virtual QString errSelectCommand() const;
    virtual QString errDevice() const;
    virtual QString errCommand() const;
    virtual QString errFile() const;
    virtual QString errCommandLess15() const;
    virtual QString errCommandLess2() const;
    virtual QString errCommandDualTrigger1() const;
    virtual QString errCommandDualTrigger2() const;
    virtual QString errCommandTapHold1() const;
    virtual QString errCommandTapHold2() const;
    virtual QString errCommandDoubleTap1() const;
    virtual QString errCommandDoubleTap2() const;
    virtual QString errCommandUnmatched1() const;
    virtual QString errCommandUnmatched2() const;
    virtual QString errIterationMust1() const;
    virtual QString errIterationLess255() const;
    virtual QString errIterationMore0() const;
    virtual QString errWaitless255() const;
    virtual QString errWaitMore0() const;
    virtual QString deleted() const;
    virtual QString loaded() const;
    virtual QString inputFile() const;
    virtual QString saved() const;
    virtual QString written() const;
    virtual QString files() const;
    virtual QString loadConfig() const;
    virtual QString commands() const;
    virtual QString addCommand() const;
    virtual QString addPosition() const;
    virtual QString config() const;
    virtual QString deleteCommand() const;
    virtual QString iteration() const;
    virtual QString zeroIteration() const;
    virtual QString mode() const;
    virtual QString waitTime() const;
    virtual QString enterNumber() const;
    virtual QString write() const;

private:
    // The friendship lets Translations reach inputMacroNumWith for the parameterised flat lookup.
    friend class Translations;
    // The parameter name matches the public int form. The flat lookup describes this key as a
    // function of that named parameter.
    virtual QString inputMacroNumWith(const QString &macroNum) const;
};

// Final Japanese macro section. Its errDevice and enterNumber are separate keys from the main2
// getters of the same names.
class StringsMacroJa final : public StringsMacroEn {
public:
    using StringsMacroEn::StringsMacroEn;
    QString title() const override;
    QString inputTimeSec() const override;
    QString inputTimemSec() const override;
    QString errSelectCommand() const override;
    QString errDevice() const override;
    QString errCommand() const override;
    QString errFile() const override;
    QString errCommandLess15() const override;
    QString errCommandLess2() const override;
    QString errCommandDualTrigger1() const override;
    QString errCommandDualTrigger2() const override;
    QString errCommandTapHold1() const override;
    QString errCommandTapHold2() const override;
    QString errCommandDoubleTap1() const override;
    QString errCommandDoubleTap2() const override;
    QString errCommandUnmatched1() const override;
    QString errCommandUnmatched2() const override;
    QString errIterationMust1() const override;
    QString errIterationLess255() const override;
    QString errIterationMore0() const override;
    QString errWaitless255() const override;
    QString errWaitMore0() const override;
    QString deleted() const override;
    QString loaded() const override;
    QString inputFile() const override;
    QString saved() const override;
    QString written() const override;
    QString files() const override;
    QString loadConfig() const override;
    QString commands() const override;
    QString addCommand() const override;
    QString addPosition() const override;
    QString config() const override;
    QString deleteCommand() const override;
    QString iteration() const override;
    QString zeroIteration() const override;
    QString mode() const override;
    QString waitTime() const override;
    QString enterNumber() const override;
    QString write() const override;

private:
    // Overrides the private QString form. Callers keep using the inherited inputMacroNum(int).
    QString inputMacroNumWith(const QString &macroNum) const override;
};

// Section `input` (18 keys).
class StringsInputEn : public StringsSection {
public:
    using StringsSection::StringsSection;
    // The input section has 18 plain getters. Its pad and mouse keys are separate from those in
    // main2.
    virtual QString title() const;
    virtual QString keyboard() const;
    virtual QString nmf() const;
    virtual QString pad() const;
    virtual QString macro() const;
    virtual QString selectKey() const;
    virtual QString source() const;
    virtual QString altMac() const;
    virtual QString commandWin() const;
    virtual QString numKey() const;
    virtual QString mouse() const;
    virtual QString volControl() const;
    virtual QString deviceControl() const;
    virtual QString combiKey() const;
    virtual QString xinput() const;
    virtual QString x360ce() const;
    virtual QString stickChange() const;
    virtual QString dualTriggerMacroCaution() const;
};

// Final Japanese input section, made only by StringsJa's factory override.
class StringsInputJa final : public StringsInputEn {
public:
    using StringsInputEn::StringsInputEn;
    QString title() const override;
    QString keyboard() const override;
    QString nmf() const override;
    QString pad() const override;
    QString macro() const override;
    QString selectKey() const override;
    QString source() const override;
    QString altMac() const override;
    QString commandWin() const override;
    QString numKey() const override;
    QString mouse() const override;
    QString volControl() const override;
    QString deviceControl() const override;
    QString combiKey() const override;
    QString xinput() const override;
    QString x360ce() const override;
    QString stickChange() const override;
    QString dualTriggerMacroCaution() const override;
};

// Section `pointer` (5 keys).
class StringsPointerEn : public StringsSection {
public:
    using StringsSection::StringsSection;
    // This section has five plain getters. Their names, Data included, are used as they stand.
    virtual QString recordA() const;
    virtual QString recordB() const;
    virtual QString modify() const;
    virtual QString Data() const;
    virtual QString exp() const;
};

// Final Japanese pointer section, with one override for each getter of StringsPointerEn.
class StringsPointerJa final : public StringsPointerEn {
public:
    using StringsPointerEn::StringsPointerEn;
    QString recordA() const override;
    QString recordB() const override;
    QString modify() const override;
    QString Data() const override;
    QString exp() const override;
};

// The English catalogue object; it defines the interface that the Japanese one implements.
// Sections are made at their first read and kept for the life of the object.
class Translations {
public:
    // The section members start null and stay null until the matching getter is first called, so
    // construction itself allocates no sections.
    Translations() = default;
    // Virtual, so deleting a StringsJa through a Translations pointer runs both destructors. The
    // unique_ptr members then free every section that was built.
    virtual ~Translations();
    // Copying is deleted and no move is declared, so the object keeps one address for life. Each
    // section's back pointer relies on that address staying the same.
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    // English is the default here, and StringsJa overrides it. It reports the locale of the
    // object's dynamic type.
    virtual AppLocale locale() const { return AppLocale::en; }
    // Returns itself, so the catalogue and each section offer root() alike, and code holding
    // either one reaches the catalogue the same way.
    const Translations &root() const { return *this; }

    // Returns a reference to the cached section, which is built on the first call by the virtual
    // makeMain. The build happens here, after construction, so a StringsJa gets its own factory's
    // section. A virtual call made in the Translations constructor would have reached the English
    // factory instead. The reference stays the same on later calls and dangles once the catalogue
    // is destroyed.
    const StringsMainEn &main() const;
    const StringsMain2En &main2() const;
    const StringsSettingEn &setting() const;
    const StringsAutoChannelEn &autoChannel() const;
    const StringsMouseEn &mouse() const;
    const StringsFirmEn &firm() const;
    const StringsStkEn &stk() const;
    const StringsMacroEn &macro() const;
    const StringsInputEn &input() const;
    const StringsPointerEn &pointer() const;

    // Top-level keys have no section. They are virtual getters on the catalogue itself, and
    // StringsJa overrides them.
    virtual QString clear() const;
    virtual QString ok() const;
    virtual QString cancel() const;
    virtual QString dialogDelete() const;
    virtual QString backHome() const;
    virtual QString message() const;  // shown on no screen
    virtual QString preset() const;  // shown on no screen
    virtual QString save() const;
    virtual QString saveAs() const;
    // The trailing underscore is there because delete is a C++ keyword and can't be used as a
    // member name.
    virtual QString delete_() const;

    // The flat lookup by full key ("main2.writeError", "cancel"), compared exactly:
    // a text, a function of the named parameter, or nothing.
    TextEntry operator[](const QString &fullKey) const;
    // Every full key in catalogue order (the same for both locales).
    static const QStringList &keys();

protected:
    // These factories are protected and virtual, so a derived catalogue can supply its own section
    // objects. Each returns ownership as a unique_ptr to the English section type, which the
    // section getters then keep.
    virtual std::unique_ptr<StringsMainEn> makeMain() const;
    virtual std::unique_ptr<StringsMain2En> makeMain2() const;
    virtual std::unique_ptr<StringsSettingEn> makeSetting() const;
    virtual std::unique_ptr<StringsAutoChannelEn> makeAutoChannel() const;
    virtual std::unique_ptr<StringsMouseEn> makeMouse() const;
    virtual std::unique_ptr<StringsFirmEn> makeFirm() const;
    virtual std::unique_ptr<StringsStkEn> makeStk() const;
    virtual std::unique_ptr<StringsMacroEn> makeMacro() const;
    virtual std::unique_ptr<StringsInputEn> makeInput() const;
    virtual std::unique_ptr<StringsPointerEn> makePointer() const;

private:
    // The private counterpart of operator[]. It takes a position instead of a key string and
    // returns the same TextEntry type.
    TextEntry entryAt(int index) const;

    // Read through the flat lookup only.
    virtual QString helloWith(const QString &name) const;
    // Private, so no code outside Translations can call these keys directly. Their texts reach
    // other code only as TextEntry values.
    virtual QString loginSuccess() const;
    virtual QString loginFail() const;
    virtual QString localesEn() const;
    virtual QString localesJa() const;

    // Mutable, so the const section getters can fill the cache. Each member is null until its
    // first read and owns its section from then on.
    mutable std::unique_ptr<StringsMainEn> main_;
    mutable std::unique_ptr<StringsMain2En> main2_;
    mutable std::unique_ptr<StringsSettingEn> setting_;
    mutable std::unique_ptr<StringsAutoChannelEn> autoChannel_;
    mutable std::unique_ptr<StringsMouseEn> mouse_;
    mutable std::unique_ptr<StringsFirmEn> firm_;
    mutable std::unique_ptr<StringsStkEn> stk_;
    mutable std::unique_ptr<StringsMacroEn> macro_;
    mutable std::unique_ptr<StringsInputEn> input_;
    mutable std::unique_ptr<StringsPointerEn> pointer_;
};

// The Japanese catalogue object: the same interface, a text of its own for every key.
class StringsJa final : public Translations {
public:
    // The override is what makes a StringsJa report itself as Japanese to any code that holds it
    // as a Translations.
    AppLocale locale() const override { return AppLocale::ja; }

    // Japanese texts for the top-level keys. Code calling through a Translations reference gets
    // these through virtual dispatch.
    QString clear() const override;
    QString ok() const override;
    QString cancel() const override;
    QString dialogDelete() const override;
    QString backHome() const override;
    QString message() const override;
    QString preset() const override;
    QString save() const override;
    QString saveAs() const override;
    QString delete_() const override;

protected:
    // The overrides have the same unique_ptr-to-English return types as the base factories. They
    // are how this catalogue puts its own section objects in place of the English ones behind the
    // inherited section getters.
    std::unique_ptr<StringsMainEn> makeMain() const override;
    std::unique_ptr<StringsMain2En> makeMain2() const override;
    std::unique_ptr<StringsSettingEn> makeSetting() const override;
    std::unique_ptr<StringsAutoChannelEn> makeAutoChannel() const override;
    std::unique_ptr<StringsMouseEn> makeMouse() const override;
    std::unique_ptr<StringsFirmEn> makeFirm() const override;
    std::unique_ptr<StringsStkEn> makeStk() const override;
    std::unique_ptr<StringsMacroEn> makeMacro() const override;
    std::unique_ptr<StringsInputEn> makeInput() const override;
    std::unique_ptr<StringsPointerEn> makePointer() const override;

private:
    // These override the private keys that are read only through the flat lookup, so operator[] on
    // a StringsJa gives the Japanese forms.
    QString helloWith(const QString &name) const override;
    QString loginSuccess() const override;
    QString loginFail() const override;
    QString localesEn() const override;
    QString localesJa() const override;
};
