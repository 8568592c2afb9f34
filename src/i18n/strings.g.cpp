// Transcribed by a script from the catalogue tables; see strings.g.h.
#include "i18n/strings.g.h"

// ---- main ----

QString StringsMainEn::latestVersion(int latestVer) const { return latestVersionWith(QString::number(latestVer)); }
// Both int overloads (latestVersion above and latestFirmware here) only format the number with
// QString::number and hand it to the matching ...With method. For example, latestFirmware(7)
// passes "7" and, in the English text, yields "Latest version is 7. Please update to the latest
// firmware." StringsMainJa defines only the QString forms, so these two int overloads are the ones
// both languages share.
QString StringsMainEn::latestFirmware(int latestVer) const { return latestFirmwareWith(QString::number(latestVer)); }
// Each accessor builds its text with QStringLiteral, so the literal is stored as UTF-16 when
// compiled and no runtime conversion from char data happens per call. Through the flat lookup this
// text is key "main.selectDevice", index 0 of keys() and case 0 of entryAt.
QString StringsMainEn::selectDevice() const { return QStringLiteral("Select the device."); }
QString StringsMainEn::officialWeb() const { return QStringLiteral("Official Web"); }
QString StringsMainEn::toolDownload() const { return QStringLiteral("Tool Download"); }
QString StringsMainEn::settingTool() const { return QStringLiteral("Setting Tool"); }
// In keys() the two parameterised entries main.latestVersion and main.latestFirmware come straight
// after this one, at indices 5 and 6. That is a different order from the definitions in this
// section, so the order of methods here says nothing about lookup indices.
QString StringsMainEn::taskTrayMode() const { return QStringLiteral("Task Tray Mode"); }
// Joins a fixed prefix, the caller's value and a fixed suffix, with no checks on the value. An
// empty value gives "Latest version is .\nPlease update to the latest." The embedded "\n" splits
// the message over two lines wherever the widget honours line breaks.
QString StringsMainEn::latestVersionWith(const QString &latestVer) const { return QStringLiteral("Latest version is ") + latestVer + QStringLiteral(".\nPlease update to the latest."); }
// Unlike latestVersionWith, the suffix has no line break, so the whole message is one line. The
// flat lookup exposes it as "main.latestFirmware", index 6, as a function entry whose parameter is
// named "latestVer".
QString StringsMainEn::latestFirmwareWith(const QString &latestVer) const { return QStringLiteral("Latest version is ") + latestVer + QStringLiteral(". Please update to the latest firmware."); }
QString StringsMainEn::noDevice() const { return QStringLiteral("No device was found."); }
// The text holds a space before its "\n", so the first displayed line ends in a trailing space.
// Key "main.noDeviceWin", index 8.
QString StringsMainEn::noDeviceWin() const { return QStringLiteral("Enable DeepSeekMode in the lower-left check and reload to explore devices more deeply. \n(This may increase loading time.)"); }
QString StringsMainEn::noDeviceUSBcheck() const { return QStringLiteral("If the device is connected to a USB hub, please try connecting it directly to the USB port on your PC."); }
// noDeviceUSBdriver is the lead-in sentence and noDeviceUSBdriverButton below is a separate label,
// indices 10 and 11. Changing the wording of one does not affect the other.
QString StringsMainEn::noDeviceUSBdriver() const { return QStringLiteral("Please confirm the following for device connection."); }
QString StringsMainEn::noDeviceUSBdriverButton() const { return QStringLiteral("Confirmation for device connection"); }
// Last entry of the main section: key "main.needUpdate", index 12. The next index, 13, starts
// main2.
QString StringsMainEn::needUpdate() const { return QStringLiteral("Update firmware before setting."); }

// StringsMainJa overrides every text accessor of this section with Japanese wording. It has no int
// overloads of its own, so latestVersion(int) and latestFirmware(int) come from StringsMainEn.
QString StringsMainJa::selectDevice() const { return QStringLiteral("接続するデバイスを選択してください。"); }
QString StringsMainJa::officialWeb() const { return QStringLiteral("公式Webサイト"); }
QString StringsMainJa::toolDownload() const { return QStringLiteral("ツールダウンロード"); }
QString StringsMainJa::settingTool() const { return QStringLiteral("設定ツール"); }
QString StringsMainJa::taskTrayMode() const { return QStringLiteral("タスクトレイモード"); }
// The Japanese template puts a space on each side of the value and keeps the "\n" in the suffix,
// so the break falls in the same place as in the English version. With "7" the value appears as "
// 7 " inside the sentence.
QString StringsMainJa::latestVersionWith(const QString &latestVer) const { return QStringLiteral("最新バージョンは ") + latestVer + QStringLiteral(" です。\nアップデートをお願いします。"); }
// Same value placement as latestVersionWith above, with spaces around it, but with no line break
// in the suffix, matching the single-line English counterpart.
QString StringsMainJa::latestFirmwareWith(const QString &latestVer) const { return QStringLiteral("最新バージョンは ") + latestVer + QStringLiteral(" です。最新ファームウェアにアップデートお願いします。"); }
QString StringsMainJa::noDevice() const { return QStringLiteral("デバイスが接続されていません。"); }
// Keeps the "\n" and the parenthesised second line in the same positions as the English
// noDeviceWin, so the layout of both languages stays alike.
QString StringsMainJa::noDeviceWin() const { return QStringLiteral("左下のDeepSeekModeをオンにしてリロードすると、より深くデバイスを探索出来ます。\n(読み込み時間が長くなります。)"); }
QString StringsMainJa::noDeviceUSBcheck() const { return QStringLiteral("機器をUSBハブにつないでいる場合は、PC本体のUSB端子から繋いでみてください。"); }
QString StringsMainJa::noDeviceUSBdriver() const { return QStringLiteral("機器の接続について以下をご確認ください。"); }
QString StringsMainJa::noDeviceUSBdriverButton() const { return QStringLiteral("接続できないときの確認事項"); }
// Last Japanese override of the main section. Its text is independent of the English needUpdate:
// the lookup at index 12 returns whichever class the root created.
QString StringsMainJa::needUpdate() const { return QStringLiteral("非対応バージョンです。ファームウェアのアップデートをお願いします。"); }

// ---- main2 ----

QString StringsMain2En::presetFiles() const { return QStringLiteral("Preset Files"); }
// The leading asterisk is part of the text itself and is not added by any caller in this document.
// Key "main2.presetFilesExp", index 14.
QString StringsMain2En::presetFilesExp() const { return QStringLiteral("*Double click to load preset."); }
QString StringsMain2En::preference() const { return QStringLiteral("Other Setting"); }
QString StringsMain2En::deviceMenu() const { return QStringLiteral("Device Menu"); }
QString StringsMain2En::firmwareUpdate() const { return QStringLiteral("Firmware Update"); }
QString StringsMain2En::stickAdjustment() const { return QStringLiteral("Stick Adjustment"); }
QString StringsMain2En::macroEditor() const { return QStringLiteral("Macro Editor"); }
QString StringsMain2En::allKeyClear() const { return QStringLiteral("All Key Clear"); }
QString StringsMain2En::ledCondition() const { return QStringLiteral("LED Condition"); }
QString StringsMain2En::keyboardLayout() const { return QStringLiteral("Keyboard Layout"); }
QString StringsMain2En::channel() const { return QStringLiteral("Channel"); }
QString StringsMain2En::mode() const { return QStringLiteral("Mode"); }
QString StringsMain2En::category() const { return QStringLiteral("Category"); }
QString StringsMain2En::ledColor() const { return QStringLiteral("LED Color"); }
// Two-line label, broken by the "\n" in the literal. Key "main2.scrollSpeed", index 27.
QString StringsMain2En::scrollSpeed() const { return QStringLiteral("Scroll Speed\nwhen wheel emulation"); }
QString StringsMain2En::stickEmulation() const { return QStringLiteral("Stick Emulation"); }
QString StringsMain2En::sensitivity() const { return QStringLiteral("Sensitivity"); }
QString StringsMain2En::game() const { return QStringLiteral("Game"); }
QString StringsMain2En::work() const { return QStringLiteral("Work"); }
QString StringsMain2En::mouse() const { return QStringLiteral("Mouse"); }
QString StringsMain2En::pad() const { return QStringLiteral("Pad"); }
QString StringsMain2En::blue() const { return QStringLiteral("Blue"); }
QString StringsMain2En::green() const { return QStringLiteral("Green"); }
QString StringsMain2En::leftStick() const { return QStringLiteral("Left Stick"); }
QString StringsMain2En::rightStick() const { return QStringLiteral("Right Stick"); }
QString StringsMain2En::leftAndView() const { return QStringLiteral("Left and View"); }
QString StringsMain2En::rotation() const { return QStringLiteral("Rotation"); }
QString StringsMain2En::mouseSpeed() const { return QStringLiteral("Mouse Speed"); }
QString StringsMain2En::mouseSpeedOS() const { return QStringLiteral("Mouse speed needs to adjust from OS mouse setting."); }
QString StringsMain2En::mouseRelatedSetting() const { return QStringLiteral("Mouse Setting"); }
// Same English text as StringsMouseEn::jiggler, but the two are separate keys, "main2.jiggler" at
// index 43 and "mouse.jiggler" at index 101. Editing one leaves the other unchanged.
QString StringsMain2En::jiggler() const { return QStringLiteral("Jiggler"); }
QString StringsMain2En::keyUpdated() const { return QStringLiteral("Key contents have been updated."); }
// "Error:" is followed directly by the message with no line break, unlike the macro section's
// errDevice, which puts "\n" after "Error:".
QString StringsMain2En::errDevice() const { return QStringLiteral("Error:The preset file is not for this device."); }
QString StringsMain2En::errFileSelect() const { return QStringLiteral("Error:Select target file."); }
QString StringsMain2En::presetDeleted() const { return QStringLiteral("Preset file deleted."); }
QString StringsMain2En::presetLoaded() const { return QStringLiteral("Preset file loaded."); }
QString StringsMain2En::presetSaved() const { return QStringLiteral("Preset file saved."); }
QString StringsMain2En::inputFileName() const { return QStringLiteral("Input File name"); }
// Same English text as StringsSettingEn::macroReleaseWait. They are distinct accessors and keys
// ("main2.releaseTime" at 51, "setting.macroReleaseWait" at 59), so both must be changed to keep
// the wording in step.
QString StringsMain2En::releaseTime() const { return QStringLiteral("Macro write key\nrelease time(msec)"); }
QString StringsMain2En::enterNumber() const { return QStringLiteral("Enter the number."); }
// Only the wording of a limit lives here. Nothing in this file compares any time against 100 or 0,
// so changing the text does not change a check.
QString StringsMain2En::lessThan100() const { return QStringLiteral("Time must be less than 100."); }
QString StringsMain2En::moreThan0() const { return QStringLiteral("Time must be equal or more than 0."); }
QString StringsMain2En::macPadMode() const { return QStringLiteral("Currently, Pad mode is not supported for Mac."); }
QString StringsMain2En::writeError() const { return QStringLiteral("Fail to write, Please retry."); }
// Last main2 entry: key "main2.readError", index 57. Indices 13 to 57 cover the section's 45
// accessors.
QString StringsMain2En::readError() const { return QStringLiteral("Fail to read, Please retry."); }

// StringsMain2Ja overrides all 45 accessors of StringsMain2En, so no English text of this section
// reaches a Japanese root through main2().
QString StringsMain2Ja::presetFiles() const { return QStringLiteral("プリセットファイル"); }
QString StringsMain2Ja::presetFilesExp() const { return QStringLiteral("*ダブルクリックでプリセット読み込み"); }
QString StringsMain2Ja::preference() const { return QStringLiteral("その他設定"); }
QString StringsMain2Ja::deviceMenu() const { return QStringLiteral("デバイスメニュー"); }
QString StringsMain2Ja::firmwareUpdate() const { return QStringLiteral("ファームウェア更新"); }
QString StringsMain2Ja::stickAdjustment() const { return QStringLiteral("スティック調整"); }
QString StringsMain2Ja::macroEditor() const { return QStringLiteral("マクロ編集"); }
QString StringsMain2Ja::allKeyClear() const { return QStringLiteral("全キー消去"); }
QString StringsMain2Ja::ledCondition() const { return QStringLiteral("LED設定"); }
QString StringsMain2Ja::keyboardLayout() const { return QStringLiteral("キーボードレイアウト"); }
QString StringsMain2Ja::channel() const { return QStringLiteral("チャンネル"); }
QString StringsMain2Ja::mode() const { return QStringLiteral("モード"); }
QString StringsMain2Ja::category() const { return QStringLiteral("カテゴリ"); }
QString StringsMain2Ja::ledColor() const { return QStringLiteral("LED色"); }
// The Japanese label places its "\n" after the first phrase, so it also shows as two lines, like
// the English scrollSpeed.
QString StringsMain2Ja::scrollSpeed() const { return QStringLiteral("ホイール設定時の\nスクロール速度"); }
QString StringsMain2Ja::stickEmulation() const { return QStringLiteral("スティック設定"); }
QString StringsMain2Ja::sensitivity() const { return QStringLiteral("感度"); }
QString StringsMain2Ja::game() const { return QStringLiteral("ゲーム"); }
QString StringsMain2Ja::work() const { return QStringLiteral("ワーク"); }
QString StringsMain2Ja::mouse() const { return QStringLiteral("マウス"); }
QString StringsMain2Ja::pad() const { return QStringLiteral("パッド"); }
QString StringsMain2Ja::blue() const { return QStringLiteral("青"); }
QString StringsMain2Ja::green() const { return QStringLiteral("緑"); }
QString StringsMain2Ja::leftStick() const { return QStringLiteral("左スティック"); }
QString StringsMain2Ja::rightStick() const { return QStringLiteral("右スティック"); }
QString StringsMain2Ja::leftAndView() const { return QStringLiteral("左と視点"); }
QString StringsMain2Ja::rotation() const { return QStringLiteral("回転使用"); }
QString StringsMain2Ja::mouseSpeed() const { return QStringLiteral("マウス速度"); }
// Unlike its English counterpart on the same key, this text ends without a full stop.
QString StringsMain2Ja::mouseSpeedOS() const { return QStringLiteral("マウスの速度はOSのマウス設定から調整してください"); }
QString StringsMain2Ja::mouseRelatedSetting() const { return QStringLiteral("マウス関連設定"); }
// The kana is written as a base letter followed by the combining mark U+3099, not as a precomposed
// letter. This QString therefore does not compare equal to StringsMouseJa::jiggler, which is
// precomposed, unless both are Unicode-normalised first.
QString StringsMain2Ja::jiggler() const { return QStringLiteral("シ\u3099グラー"); }
// Its wording differs in meaning from the English keyUpdated. Both are reached through key
// "main2.keyUpdated", index 44.
QString StringsMain2Ja::keyUpdated() const { return QStringLiteral("キー設定の読み込みが完了しました。"); }
QString StringsMain2Ja::errDevice() const { return QStringLiteral("エラー:このデバイス向けのプリセットファイルではありません。"); }
QString StringsMain2Ja::errFileSelect() const { return QStringLiteral("エラー:ファイルを選択してください。"); }
QString StringsMain2Ja::presetDeleted() const { return QStringLiteral("プリセットを削除しました。"); }
QString StringsMain2Ja::presetLoaded() const { return QStringLiteral("プリセットを読み込みました。"); }
QString StringsMain2Ja::presetSaved() const { return QStringLiteral("プリセットを保存しました。"); }
QString StringsMain2Ja::inputFileName() const { return QStringLiteral("ファイル名を入力して下さい。"); }
// Same Japanese text as StringsSettingJa::macroReleaseWait, with the same "\n" placement. It is
// kept separately under its own key.
QString StringsMain2Ja::releaseTime() const { return QStringLiteral("マクロwrite keyの\nリリース時間(msec)"); }
QString StringsMain2Ja::enterNumber() const { return QStringLiteral("数字を入力して下さい。"); }
QString StringsMain2Ja::lessThan100() const { return QStringLiteral("時間は100以下を入力して下さい。"); }
QString StringsMain2Ja::moreThan0() const { return QStringLiteral("時間は0以上を入力してください。"); }
QString StringsMain2Ja::macPadMode() const { return QStringLiteral("PadモードはMacでは使用できません。"); }
QString StringsMain2Ja::writeError() const { return QStringLiteral("書き込みに失敗しました。再度設定してください。"); }
QString StringsMain2Ja::readError() const { return QStringLiteral("読み込みに失敗しました。再度読み込んでください。"); }

// ---- setting ----

QString StringsSettingEn::iMode() const { return QStringLiteral("MacOS・iOS Mode"); }
// Three of the settings labels (this one and the two threshold labels below) split before
// "release" or "Threshold" with "\n". Keys "setting.macroReleaseWait" to
// "setting.doubleTapThreshold", indices 59 to 61.
QString StringsSettingEn::macroReleaseWait() const { return QStringLiteral("Macro write key\nrelease time(msec)"); }
QString StringsSettingEn::tapHoldThreshold() const { return QStringLiteral("Macro TapHold\nThreshold time(msec)"); }
QString StringsSettingEn::doubleTapThreshold() const { return QStringLiteral("Macro DoubleTap\nThreshold time(msec)"); }
QString StringsSettingEn::debounceTime() const { return QStringLiteral("Debounce time(msec)"); }
// A two-line explanation rather than a label, since its "\n" splits the condition from the
// consequence. Key "setting.iModeEx", index 63.
QString StringsSettingEn::iModeEx() const { return QStringLiteral("Check when connecting to iPad/iPhone,\nthen Direct-Input pad functions will be disabled."); }
// Last settings entry, index 64. The capital S in neutralOverShootGuard is part of both the method
// name and the key string "setting.neutralOverShootGuard", so a rename must change both together.
QString StringsSettingEn::neutralOverShootGuard() const { return QStringLiteral("Neutral Overshoot Guard"); }

// Japanese overrides for all seven settings accessors, in the same order as the English ones.
QString StringsSettingJa::iMode() const { return QStringLiteral("MacOS・iOSモード"); }
QString StringsSettingJa::macroReleaseWait() const { return QStringLiteral("マクロwrite keyの\nリリース時間(msec)"); }
QString StringsSettingJa::tapHoldThreshold() const { return QStringLiteral("マクロTapHoldの\n判別時間(msec)"); }
QString StringsSettingJa::doubleTapThreshold() const { return QStringLiteral("マクロDoubleTapの\n判別時間(msec)"); }
QString StringsSettingJa::debounceTime() const { return QStringLiteral("デバウンス時間(msec)"); }
QString StringsSettingJa::iModeEx() const { return QStringLiteral("iPad/iPhone接続時にチェックしてください。\nDirect-Inputのパッド機能は無効になります。"); }
QString StringsSettingJa::neutralOverShootGuard() const { return QStringLiteral("中立オーバーシュートガード"); }

// ---- autoChannel ----

QString StringsAutoChannelEn::channelSetting() const { return QStringLiteral("Channel Configuration"); }
// autoChannel is the smallest section, with four entries at indices 65 to 68 in keys() and
// entryAt.
QString StringsAutoChannelEn::processList() const { return QStringLiteral("Running Application List"); }
QString StringsAutoChannelEn::registeredProcess() const { return QStringLiteral("Registered Apps"); }
QString StringsAutoChannelEn::enableAutoChannel() const { return QStringLiteral("Enable Auto Channel"); }

// All four autoChannel accessors are overridden here, so a Japanese root never shows English text
// for this section.
QString StringsAutoChannelJa::channelSetting() const { return QStringLiteral("チャンネル設定"); }
QString StringsAutoChannelJa::processList() const { return QStringLiteral("起動中のアプリケーション一覧"); }
QString StringsAutoChannelJa::registeredProcess() const { return QStringLiteral("登録アプリ"); }
QString StringsAutoChannelJa::enableAutoChannel() const { return QStringLiteral("自動チャンネル変更を有効にする"); }

// ---- mouse ----

QString StringsMouseEn::title() const { return QStringLiteral("Mouse Related Setting"); }
// The mouse section holds 33 entries at lookup indices 69 ("mouse.title") to 101
// ("mouse.jiggler"). osSetting is index 70.
QString StringsMouseEn::osSetting() const { return QStringLiteral("OS Mouse Setting"); }
QString StringsMouseEn::ballCursor() const { return QStringLiteral("Track Ball(Cursor)"); }
QString StringsMouseEn::ballScroll() const { return QStringLiteral("Track Ball(Scroll)"); }
QString StringsMouseEn::ballAngle() const { return QStringLiteral("Ball Angle"); }
QString StringsMouseEn::velocity() const { return QStringLiteral("Speed"); }
QString StringsMouseEn::cursorScaleX() const { return QStringLiteral("X Boost"); }
QString StringsMouseEn::cursorScaleY() const { return QStringLiteral("Y Boost"); }
QString StringsMouseEn::scroll() const { return QStringLiteral("Scroll Amount"); }
QString StringsMouseEn::tilt() const { return QStringLiteral("Tilt Amount"); }
// The "・" separator inside the parentheses is part of the literal. Key "mouse.dirLock", index 79.
QString StringsMouseEn::dirLock() const { return QStringLiteral("Ball Direction Lock(Scroll・Key)"); }
QString StringsMouseEn::scrollLock() const { return QStringLiteral("Lock"); }
QString StringsMouseEn::lockDuration() const { return QStringLiteral("Lock Duration"); }
QString StringsMouseEn::opDirection() const { return QStringLiteral("Operation Direction"); }
QString StringsMouseEn::invertX() const { return QStringLiteral("Invert X"); }
QString StringsMouseEn::invertY() const { return QStringLiteral("Invert Y"); }
QString StringsMouseEn::invertScrX() const { return QStringLiteral("Invert Tilt"); }
// invertScrX and invertScrY map to the labels for tilt and wheel respectively, not for X and Y.
// Keys at indices 85 and 86.
QString StringsMouseEn::invertScrY() const { return QStringLiteral("Invert Wheel"); }
QString StringsMouseEn::swapXY() const { return QStringLiteral("Swap XY"); }
QString StringsMouseEn::ballKey() const { return QStringLiteral("Track Ball(Key)"); }
QString StringsMouseEn::continuousFwd() const { return QStringLiteral("Continuous-Fwd"); }
QString StringsMouseEn::continuousBwd() const { return QStringLiteral("Continuous-Bwd"); }
QString StringsMouseEn::continuousLeft() const { return QStringLiteral("Continuous-Left"); }
QString StringsMouseEn::continuousRight() const { return QStringLiteral("Continuous-Right"); }
// The method name and the key string "mouse.ballKeyhreshold" share the same spelling. Renaming the
// method requires changing the key in keys() and case 93 in entryAt as well, or the flat lookup
// loses the entry.
QString StringsMouseEn::ballKeyhreshold() const { return QStringLiteral("Input Sensitivity"); }
QString StringsMouseEn::stickMouse() const { return QStringLiteral("Stick Mouse"); }
// Same English text as StringsMain2En::sensitivity, under a separate key: "mouse.sensitivity" at
// 95 versus "main2.sensitivity" at 29.
QString StringsMouseEn::sensitivity() const { return QStringLiteral("Sensitivity"); }
QString StringsMouseEn::mouseKey() const { return QStringLiteral("Mouse Key"); }
QString StringsMouseEn::acceleration() const { return QStringLiteral("Acceleration"); }
QString StringsMouseEn::maxVelocity() const { return QStringLiteral("Max Speed"); }
QString StringsMouseEn::wheelVelocity() const { return QStringLiteral("Wheel Speed"); }
QString StringsMouseEn::other() const { return QStringLiteral("Other"); }
// Index 101, the last mouse entry. The next index, 102, starts the firm section.
QString StringsMouseEn::jiggler() const { return QStringLiteral("Jiggler"); }

// StringsMouseJa overrides all 33 mouse accessors, in the same order as StringsMouseEn.
QString StringsMouseJa::title() const { return QStringLiteral("マウス関連の設定"); }
QString StringsMouseJa::osSetting() const { return QStringLiteral("OSのマウス設定"); }
QString StringsMouseJa::ballCursor() const { return QStringLiteral("トラックボール(カーソル)"); }
QString StringsMouseJa::ballScroll() const { return QStringLiteral("トラックボール(スクロール)"); }
QString StringsMouseJa::ballAngle() const { return QStringLiteral("ボール角度"); }
QString StringsMouseJa::velocity() const { return QStringLiteral("速度"); }
QString StringsMouseJa::cursorScaleX() const { return QStringLiteral("X速度ブースト"); }
QString StringsMouseJa::cursorScaleY() const { return QStringLiteral("Y速度ブースト"); }
QString StringsMouseJa::scroll() const { return QStringLiteral("スクロール量"); }
QString StringsMouseJa::tilt() const { return QStringLiteral("チルト量"); }
QString StringsMouseJa::dirLock() const { return QStringLiteral("ボール方向固定(スクロール・キー)"); }
QString StringsMouseJa::scrollLock() const { return QStringLiteral("固定"); }
QString StringsMouseJa::lockDuration() const { return QStringLiteral("ロックタイム"); }
QString StringsMouseJa::opDirection() const { return QStringLiteral("動作の方向"); }
QString StringsMouseJa::invertX() const { return QStringLiteral("X反転"); }
QString StringsMouseJa::invertY() const { return QStringLiteral("Y反転"); }
QString StringsMouseJa::invertScrX() const { return QStringLiteral("チルト反転"); }
QString StringsMouseJa::invertScrY() const { return QStringLiteral("ホイール反転"); }
QString StringsMouseJa::swapXY() const { return QStringLiteral("XY交換"); }
QString StringsMouseJa::ballKey() const { return QStringLiteral("トラックボール(キー)"); }
QString StringsMouseJa::continuousFwd() const { return QStringLiteral("連続入力-前"); }
QString StringsMouseJa::continuousBwd() const { return QStringLiteral("連続入力-後"); }
QString StringsMouseJa::continuousLeft() const { return QStringLiteral("連続入力-左"); }
QString StringsMouseJa::continuousRight() const { return QStringLiteral("連続入力-右"); }
QString StringsMouseJa::ballKeyhreshold() const { return QStringLiteral("入力感度"); }
QString StringsMouseJa::stickMouse() const { return QStringLiteral("スティックマウス"); }
QString StringsMouseJa::sensitivity() const { return QStringLiteral("感度"); }
QString StringsMouseJa::mouseKey() const { return QStringLiteral("マウスキー"); }
QString StringsMouseJa::acceleration() const { return QStringLiteral("加速度"); }
QString StringsMouseJa::maxVelocity() const { return QStringLiteral("最大速度"); }
QString StringsMouseJa::wheelVelocity() const { return QStringLiteral("ホイール速度"); }
QString StringsMouseJa::other() const { return QStringLiteral("その他"); }
// Written with the precomposed kana, unlike StringsMain2Ja::jiggler, so the two Japanese jiggler
// strings are not equal as QStrings.
QString StringsMouseJa::jiggler() const { return QStringLiteral("ジグラー"); }

// ---- firm ----

QString StringsFirmEn::verUpRequired(int latestVer) const { return verUpRequiredWith(QString::number(latestVer)); }
// The firm section spans indices 102 to 115. Its only parameterised entry is verUpRequired at 108.
QString StringsFirmEn::title() const { return QStringLiteral("Firmware Update"); }
QString StringsFirmEn::updated() const { return QStringLiteral("Firmware updated."); }
QString StringsFirmEn::files() const { return QStringLiteral("Firmware Files"); }
QString StringsFirmEn::instruction() const { return QStringLiteral("Select target version and click Update button."); }
QString StringsFirmEn::update() const { return QStringLiteral("Update"); }
QString StringsFirmEn::updaterDownloading() const { return QStringLiteral("Downloading update tool."); }
// verUpRequired(int), defined above, formats the number and forwards it here. For example,
// verUpRequired(12) gives "Latest Version is 12. Please update firmware." in English. The flat
// lookup skips the int form and exposes this QString form under "firm.verUpRequired" with
// parameter name "latestVer".
QString StringsFirmEn::verUpRequiredWith(const QString &latestVer) const { return QStringLiteral("Latest Version is ") + latestVer + QStringLiteral(". Please update firmware."); }
QString StringsFirmEn::verUpNotRequired() const { return QStringLiteral("Using Latest version. Update is not required."); }
// A two-line message whose second line refers to a guide. The guide's link label is the separate
// accessor driverInstallationGuide, index 111.
QString StringsFirmEn::noDriver() const { return QStringLiteral("If the version does not change after updating,\nplease refer to the following and install the USB driver."); }
QString StringsFirmEn::driverInstallationGuide() const { return QStringLiteral("Guide for driver installation"); }
QString StringsFirmEn::completeUpdate() const { return QStringLiteral("Update completed."); }
// updating and preparing are short status texts with a trailing ellipsis made of three dots.
// Indices 113 and 114.
QString StringsFirmEn::updating() const { return QStringLiteral("Writing..."); }
QString StringsFirmEn::preparing() const { return QStringLiteral("Preparing..."); }
// Last firm entry, index 115.
QString StringsFirmEn::doNotDisconnect() const { return QStringLiteral("Do NOT disconnect USB until completion."); }

// StringsFirmJa overrides every QString-returning accessor. verUpRequired(int) is inherited from
// StringsFirmEn.
QString StringsFirmJa::title() const { return QStringLiteral("ファームウェア更新"); }
QString StringsFirmJa::updated() const { return QStringLiteral("ファームウェアを更新しました。"); }
QString StringsFirmJa::files() const { return QStringLiteral("ファームウェア"); }
QString StringsFirmJa::instruction() const { return QStringLiteral("対象のバージョンを選択し、更新をクリックして下さい。"); }
QString StringsFirmJa::update() const { return QStringLiteral("更新"); }
QString StringsFirmJa::updaterDownloading() const { return QStringLiteral("アップデートツールをダウンロードしています。"); }
// Unlike StringsMainJa::latestVersionWith, the value is joined with no spaces around it. With "12"
// the digits run straight into the surrounding Japanese text.
QString StringsFirmJa::verUpRequiredWith(const QString &latestVer) const { return QStringLiteral("最新バージョンは") + latestVer + QStringLiteral("です。アップデートをお願いします。"); }
QString StringsFirmJa::verUpNotRequired() const { return QStringLiteral("最新バージョンです。アップデートは不要です。"); }
QString StringsFirmJa::noDriver() const { return QStringLiteral("アップデートしてもバージョンが変化しない時は、\n以下をご参照の上、USBドライバをインストールしてください。"); }
QString StringsFirmJa::driverInstallationGuide() const { return QStringLiteral("ドライバインストールガイド"); }
QString StringsFirmJa::completeUpdate() const { return QStringLiteral("アップデートが完了しました。"); }
QString StringsFirmJa::updating() const { return QStringLiteral("書き込み中..."); }
QString StringsFirmJa::preparing() const { return QStringLiteral("準備中..."); }
QString StringsFirmJa::doNotDisconnect() const { return QStringLiteral("完了するまで絶対にUSBを抜かないでください。"); }

// ---- stk ----

QString StringsStkEn::title() const { return QStringLiteral("Stick Adjustment"); }
// The stk section occupies indices 116 ("stk.title") to 139 ("stk.errRangeInsufficient").
QString StringsStkEn::defaultApplied() const { return QStringLiteral("Default setting has been applied."); }
// Every stk error text starts with "Error:" followed by "\n", so the heading sits on its own line.
QString StringsStkEn::errCali() const { return QStringLiteral("Error:\nCalibration Error."); }
QString StringsStkEn::errNotNeutral() const { return QStringLiteral("Error:\nAnalog stick might be inputted or broken."); }
// Three lines: heading, failure and instruction. The instruction names the label returned by
// setAngle, so renaming that label's text leaves this sentence out of step.
QString StringsStkEn::errAngle() const { return QStringLiteral("Error:\nAngle Detection Error.\nClick Set Angle after inputting stick to FWD direction."); }
QString StringsStkEn::errAngleRange() const { return QStringLiteral("Angle Range Error."); }
QString StringsStkEn::neutralApplied() const { return QStringLiteral("Neutral Calibration has been done."); }
QString StringsStkEn::angleAdjusted() const { return QStringLiteral("Angle set has been done."); }
QString StringsStkEn::neutralAdjustment() const { return QStringLiteral("Neutral Adjustment"); }
QString StringsStkEn::removeFinger() const { return QStringLiteral("Remove your fingers from the analog stick\nthen click calibration button."); }
// neutralAdjustment and calibration have different English texts (indices 124 and 126), but their
// Japanese overrides return the same text.
QString StringsStkEn::calibration() const { return QStringLiteral("Calibration"); }
QString StringsStkEn::angleAdjustment() const { return QStringLiteral("Angle Adjustment"); }
QString StringsStkEn::inputFwd() const { return QStringLiteral("Input the analog stick to FWD direction\nand keep the position, then click Set Angle button."); }
QString StringsStkEn::setAngle() const { return QStringLiteral("Set Angle"); }
QString StringsStkEn::setDefault() const { return QStringLiteral("Set default"); }
QString StringsStkEn::rangeAdjustment() const { return QStringLiteral("Stick Range Calibration"); }
// Two lines. The second names a 5-second duration inside the literal only; no timing is enforced
// in this file.
QString StringsStkEn::rangeExp() const { return QStringLiteral("Make sure Neutral Adjustment is done first.\nThen rotate the stick fully in all directions for 5 seconds."); }
QString StringsStkEn::rangeCalibrate() const { return QStringLiteral("Calibrate"); }
QString StringsStkEn::rangeStatusCalibrated() const { return QStringLiteral("Status: Calibrated"); }
QString StringsStkEn::rangeStatusNotCalibrated() const { return QStringLiteral("Status: Not calibrated"); }
QString StringsStkEn::rangeRotateNow() const { return QStringLiteral("Rotate the stick fully in all directions..."); }
QString StringsStkEn::rangeApplied() const { return QStringLiteral("Stick range calibration has been saved."); }
QString StringsStkEn::errRange() const { return QStringLiteral("Error:\nCommunication failed. Please try again."); }
// Index 139, the last stk entry.
QString StringsStkEn::errRangeInsufficient() const { return QStringLiteral("Error:\nMeasured amplitude is too small.\nRotate the stick more fully and try again."); }

// StringsStkJa overrides all 24 stk accessors.
QString StringsStkJa::title() const { return QStringLiteral("スティック調整"); }
QString StringsStkJa::defaultApplied() const { return QStringLiteral("デフォルト設定を適用しました。"); }
QString StringsStkJa::errCali() const { return QStringLiteral("エラー:\n補正に失敗しました。"); }
QString StringsStkJa::errNotNeutral() const { return QStringLiteral("エラー:\nスティックが入力状態もしくは故障が疑われます。"); }
QString StringsStkJa::errAngle() const { return QStringLiteral("エラー:\n角度の検出に失敗しました。\n前方向にスティックを倒して、角度調整をクリックして下さい。"); }
QString StringsStkJa::errAngleRange() const { return QStringLiteral("操作角度が不適切です。"); }
QString StringsStkJa::neutralApplied() const { return QStringLiteral("中立補正が完了しました。"); }
QString StringsStkJa::angleAdjusted() const { return QStringLiteral("角度調整が完了しました。"); }
QString StringsStkJa::neutralAdjustment() const { return QStringLiteral("中立補正"); }
QString StringsStkJa::removeFinger() const { return QStringLiteral("スティックから指を離し、\n中立補正をクリックして下さい。"); }
// Returns exactly the same text as StringsStkJa::neutralAdjustment, so in Japanese the section
// title and the button read alike while the keys remain different.
QString StringsStkJa::calibration() const { return QStringLiteral("中立補正"); }
QString StringsStkJa::angleAdjustment() const { return QStringLiteral("角度調整"); }
QString StringsStkJa::inputFwd() const { return QStringLiteral("スティックを前方向に入力し、保持して下さい。\nその状態で、角度調整をクリックして下さい。"); }
// Identical to StringsStkJa::angleAdjustment, the same pairing as neutralAdjustment and
// calibration above.
QString StringsStkJa::setAngle() const { return QStringLiteral("角度調整"); }
QString StringsStkJa::setDefault() const { return QStringLiteral("デフォルトに戻す"); }
QString StringsStkJa::rangeAdjustment() const { return QStringLiteral("スティック補正"); }
// The number of seconds appears in this literal as well as in the English rangeExp. The two
// literals are independent, so a change of duration has to be made in both.
QString StringsStkJa::rangeExp() const { return QStringLiteral("先に中立補正を済ませてください。\nその後、5秒間スティックを全方向に大きく回してください。"); }
QString StringsStkJa::rangeCalibrate() const { return QStringLiteral("補正を実行"); }
QString StringsStkJa::rangeStatusCalibrated() const { return QStringLiteral("状態: 補正済み"); }
QString StringsStkJa::rangeStatusNotCalibrated() const { return QStringLiteral("状態: 未補正"); }
QString StringsStkJa::rangeRotateNow() const { return QStringLiteral("スティックを全方向に大きく回してください…"); }
QString StringsStkJa::rangeApplied() const { return QStringLiteral("スティック補正を保存しました。"); }
QString StringsStkJa::errRange() const { return QStringLiteral("エラー:\n通信に失敗しました。もう一度お試しください。"); }
QString StringsStkJa::errRangeInsufficient() const { return QStringLiteral("エラー:\n計測された振幅が小さすぎます。\nスティックをしっかり回して再試行してください。"); }

// ---- macro ----

QString StringsMacroEn::inputMacroNum(int macroNum) const { return inputMacroNumWith(QString::number(macroNum)); }
// The macro section runs from index 140 ("macro.title") to 180 ("macro.write"). inputMacroNum(int)
// above follows the same pattern as the other int overloads and formats its argument with
// QString::number.
QString StringsMacroEn::title() const { return QStringLiteral("Macro Editor"); }
QString StringsMacroEn::inputTimeSec() const { return QStringLiteral("Input wait time(sec)"); }
QString StringsMacroEn::inputTimemSec() const { return QStringLiteral("Input wait time(msec)"); }
// Builds a range prompt. For example, inputMacroNum(8) passes "8" and returns "Input target Macro
// number.(1 - 8)". The lower bound 1 is fixed in the literal; only the upper bound comes from the
// caller.
QString StringsMacroEn::inputMacroNumWith(const QString &macroNum) const { return QStringLiteral("Input target Macro number.(1 - ") + macroNum + QStringLiteral(")"); }
QString StringsMacroEn::errSelectCommand() const { return QStringLiteral("Error:\nSelect target command."); }
QString StringsMacroEn::errDevice() const { return QStringLiteral("Error:\nThe Macro file is not for this device."); }
QString StringsMacroEn::errCommand() const { return QStringLiteral("Error:\nInput Macro commands."); }
QString StringsMacroEn::errFile() const { return QStringLiteral("Error:\nSelect target file."); }
// The limit of 15 appears only in this text. No command count is checked in this file.
QString StringsMacroEn::errCommandLess15() const { return QStringLiteral("Error:\nMacro commands must be less than 15."); }
QString StringsMacroEn::errCommandLess2() const { return QStringLiteral("Error:\nMust be 1 Press Write & 1 Release write."); }
QString StringsMacroEn::errCommandDualTrigger1() const { return QStringLiteral("Error:\nFirst item must be Press Write."); }
QString StringsMacroEn::errCommandDualTrigger2() const { return QStringLiteral("Error:\nSecond item must be Release write."); }
QString StringsMacroEn::errCommandTapHold1() const { return QStringLiteral("Error:\nFirst item must be Hold Write."); }
QString StringsMacroEn::errCommandTapHold2() const { return QStringLiteral("Error:\nSecond item must be Tap Write."); }
QString StringsMacroEn::errCommandDoubleTap1() const { return QStringLiteral("Error:\nFirst item must be SingleTap Write."); }
QString StringsMacroEn::errCommandDoubleTap2() const { return QStringLiteral("Error:\nSecond item must be DoubleTap Write."); }
// errCommandUnmatched1 and errCommandUnmatched2 state opposite restrictions and sit at indices 156
// and 157. Which applies is chosen by the code that looks them up, not here.
QString StringsMacroEn::errCommandUnmatched1() const { return QStringLiteral("Error:\nOnly Press Write & Release write can be used."); }
QString StringsMacroEn::errCommandUnmatched2() const { return QStringLiteral("Error:\nPress Write & Release write cannot be used."); }
QString StringsMacroEn::errIterationMust1() const { return QStringLiteral("Error:\nIteration must be 1."); }
QString StringsMacroEn::errIterationLess255() const { return QStringLiteral("Error:\nIteration must be less than 255."); }
QString StringsMacroEn::errIterationMore0() const { return QStringLiteral("Error:\nIteration must be larger than 0."); }
QString StringsMacroEn::errWaitless255() const { return QStringLiteral("Error:\nRelease Wait must be less than 255."); }
QString StringsMacroEn::errWaitMore0() const { return QStringLiteral("Error:\nRelease Wait must be larger than 0."); }
QString StringsMacroEn::deleted() const { return QStringLiteral("Macro file deleted."); }
QString StringsMacroEn::loaded() const { return QStringLiteral("Macro file loaded."); }
QString StringsMacroEn::inputFile() const { return QStringLiteral("Input File name"); }
QString StringsMacroEn::saved() const { return QStringLiteral("Macro file saved."); }
QString StringsMacroEn::written() const { return QStringLiteral("Macro has been written."); }
QString StringsMacroEn::files() const { return QStringLiteral("Macro Files"); }
QString StringsMacroEn::loadConfig() const { return QStringLiteral("*Double click to load config."); }
QString StringsMacroEn::commands() const { return QStringLiteral("Commands"); }
QString StringsMacroEn::addCommand() const { return QStringLiteral("*Double click to add command."); }
QString StringsMacroEn::addPosition() const { return QStringLiteral("Position to add"); }
QString StringsMacroEn::config() const { return QStringLiteral("Configuration"); }
QString StringsMacroEn::deleteCommand() const { return QStringLiteral("Delete Command"); }
QString StringsMacroEn::iteration() const { return QStringLiteral("Iteration"); }
// The rule that 0 means unbounded repetition is stated only as user text here.
QString StringsMacroEn::zeroIteration() const { return QStringLiteral("*0 is infinite iteration."); }
QString StringsMacroEn::mode() const { return QStringLiteral("Mode"); }
QString StringsMacroEn::waitTime() const { return QStringLiteral("Release wait of Write key(msec)"); }
// Same English text as StringsMain2En::enterNumber, but the Japanese overrides of the two differ
// in wording. The keys are "macro.enterNumber" at 179 and "main2.enterNumber" at 52.
QString StringsMacroEn::enterNumber() const { return QStringLiteral("Enter the number."); }
QString StringsMacroEn::write() const { return QStringLiteral("Macro Write to Device"); }

// StringsMacroJa overrides every QString accessor of the macro section. inputMacroNum(int) is
// inherited.
QString StringsMacroJa::title() const { return QStringLiteral("マクロ編集"); }
QString StringsMacroJa::inputTimeSec() const { return QStringLiteral("ウエイト時間を入力して下さい(秒)"); }
QString StringsMacroJa::inputTimemSec() const { return QStringLiteral("ウエイト時間を入力して下さい(ミリ秒)"); }
// Keeps the "(1 - " prefix and ")" suffix of the English template, so the same argument gives the
// same range inside Japanese text.
QString StringsMacroJa::inputMacroNumWith(const QString &macroNum) const { return QStringLiteral("マクロ番号を入力して下さい。(1 - ") + macroNum + QStringLiteral(")"); }
QString StringsMacroJa::errSelectCommand() const { return QStringLiteral("エラー:\n対象のコマンドを選択してください。"); }
QString StringsMacroJa::errDevice() const { return QStringLiteral("エラー:\nこのデバイス向けのマクロではありません。"); }
QString StringsMacroJa::errCommand() const { return QStringLiteral("エラー:\nマクロコマンドを入力して下さい。"); }
QString StringsMacroJa::errFile() const { return QStringLiteral("エラー:\n対象のファイルを選択して下さい。"); }
// The Japanese texts in this section also put "\n" after the error heading, matching the English
// layout.
QString StringsMacroJa::errCommandLess15() const { return QStringLiteral("エラー:\nマクロコマンドは15以下で設定して下さい。"); }
QString StringsMacroJa::errCommandLess2() const { return QStringLiteral("エラー:\nPress WriteとRelease Writeを1つずつ設定してください。"); }
QString StringsMacroJa::errCommandDualTrigger1() const { return QStringLiteral("エラー:\n1つ目のコマンドはPress Writeを設定してください。"); }
QString StringsMacroJa::errCommandDualTrigger2() const { return QStringLiteral("エラー:\n2つ目のコマンドはRelease Writeを設定してください。"); }
QString StringsMacroJa::errCommandTapHold1() const { return QStringLiteral("エラー:\n1つ目のコマンドはHold Writeを設定してください。"); }
QString StringsMacroJa::errCommandTapHold2() const { return QStringLiteral("エラー:\n2つ目のコマンドはTap Writeを設定してください。"); }
QString StringsMacroJa::errCommandDoubleTap1() const { return QStringLiteral("エラー:\n1つ目のコマンドはSingleTap Writeを設定してください。"); }
QString StringsMacroJa::errCommandDoubleTap2() const { return QStringLiteral("エラー:\n2つ目のコマンドはDoubleTap Writeを設定してください。"); }
QString StringsMacroJa::errCommandUnmatched1() const { return QStringLiteral("エラー:\nPress WriteとRelease writeのみ使用可能です。"); }
QString StringsMacroJa::errCommandUnmatched2() const { return QStringLiteral("エラー:\nPress WriteとRelease writeは使用できません。"); }
QString StringsMacroJa::errIterationMust1() const { return QStringLiteral("エラー:\n繰り返しは1回に設定して下さい。"); }
QString StringsMacroJa::errIterationLess255() const { return QStringLiteral("エラー:\n繰り返しは255回以下で設定して下さい。"); }
QString StringsMacroJa::errIterationMore0() const { return QStringLiteral("エラー:\n繰り返しは0より大きい数値を設定して下さい。"); }
QString StringsMacroJa::errWaitless255() const { return QStringLiteral("エラー:\nリリース時間は255ミリ秒以下で設定して下さい。"); }
QString StringsMacroJa::errWaitMore0() const { return QStringLiteral("エラー:\nリリース時間は0以上で設定して下さい。"); }
QString StringsMacroJa::deleted() const { return QStringLiteral("マクロを削除しました。"); }
QString StringsMacroJa::loaded() const { return QStringLiteral("マクロを読み込みました。"); }
QString StringsMacroJa::inputFile() const { return QStringLiteral("ファイル名を入力して下さい。"); }
QString StringsMacroJa::saved() const { return QStringLiteral("マクロを保存しました。"); }
QString StringsMacroJa::written() const { return QStringLiteral("マクロを書き込みました。"); }
QString StringsMacroJa::files() const { return QStringLiteral("マクロファイル"); }
QString StringsMacroJa::loadConfig() const { return QStringLiteral("*ダブルクリックで設定を読み込み"); }
QString StringsMacroJa::commands() const { return QStringLiteral("コマンド"); }
QString StringsMacroJa::addCommand() const { return QStringLiteral("*ダブルクリックでコマンド追加"); }
QString StringsMacroJa::addPosition() const { return QStringLiteral("追加位置"); }
QString StringsMacroJa::config() const { return QStringLiteral("設定中コマンド"); }
QString StringsMacroJa::deleteCommand() const { return QStringLiteral("コマンド削除"); }
QString StringsMacroJa::iteration() const { return QStringLiteral("繰り返し"); }
QString StringsMacroJa::zeroIteration() const { return QStringLiteral("*0 で永続繰り返し"); }
QString StringsMacroJa::mode() const { return QStringLiteral("モード"); }
QString StringsMacroJa::waitTime() const { return QStringLiteral("Write keyのリリース時間(ミリ秒)"); }
QString StringsMacroJa::enterNumber() const { return QStringLiteral("数値を入力して下さい。"); }
QString StringsMacroJa::write() const { return QStringLiteral("デバイスへマクロ書き込み"); }

// ---- input ----

QString StringsInputEn::title() const { return QStringLiteral("Key Select"); }
// The input section runs from index 181 ("input.title") to 198 ("input.dualTriggerMacroCaution").
// keyboard is 182.
QString StringsInputEn::keyboard() const { return QStringLiteral("Keyboard"); }
QString StringsInputEn::nmf() const { return QStringLiteral("Num Pad, Mouse & Functions"); }
QString StringsInputEn::pad() const { return QStringLiteral("Pad(Direct-Input)"); }
QString StringsInputEn::macro() const { return QStringLiteral("Macro"); }
QString StringsInputEn::selectKey() const { return QStringLiteral("Select Key that you want to assign."); }
QString StringsInputEn::source() const { return QStringLiteral("Input Source"); }
QString StringsInputEn::altMac() const { return QStringLiteral("*Alt corresponds to Option in Mac"); }
QString StringsInputEn::commandWin() const { return QStringLiteral("*Command corresponds to Win Key in Windows"); }
QString StringsInputEn::numKey() const { return QStringLiteral("Numeric Key"); }
QString StringsInputEn::mouse() const { return QStringLiteral("Mouse"); }
QString StringsInputEn::volControl() const { return QStringLiteral("Media Control(Win, Mac)"); }
QString StringsInputEn::deviceControl() const { return QStringLiteral("Device Control"); }
QString StringsInputEn::combiKey() const { return QStringLiteral("Combination Key"); }
// The accessor name xinput and the key "input.xinput" are fixed identifiers. Only the returned
// text may change freely.
QString StringsInputEn::xinput() const { return QStringLiteral("If you would like to use X-Input, you need to use Tavrik-Nubrel.\nPlease check following YouTube."); }
// The method and key keep the name x360ce while the text names another tool. Callers find it by
// the key "input.x360ce", index 196, so changing the text needs no change to callers.
QString StringsInputEn::x360ce() const { return QStringLiteral("How to set up Tavrik-Nubrel"); }
QString StringsInputEn::stickChange() const { return QStringLiteral("Stick Emulation Change"); }
// A two-line caution. The quoted mode word is part of the literal and is not compared against any
// mode value in this file.
QString StringsInputEn::dualTriggerMacroCaution() const { return QStringLiteral("*Macro for Dual trigger must be 'momentaly' mode.\nIteration is one time dispite the configuration."); }

// StringsInputJa overrides all 18 input accessors.
QString StringsInputJa::title() const { return QStringLiteral("キーの選択"); }
QString StringsInputJa::keyboard() const { return QStringLiteral("キーボード"); }
QString StringsInputJa::nmf() const { return QStringLiteral("テンキー, マウス & デバイス制御"); }
QString StringsInputJa::pad() const { return QStringLiteral("ゲームパッド(Direct-Input)"); }
QString StringsInputJa::macro() const { return QStringLiteral("マクロ"); }
QString StringsInputJa::selectKey() const { return QStringLiteral("設定するキーを選択して下さい。"); }
QString StringsInputJa::source() const { return QStringLiteral("入力"); }
QString StringsInputJa::altMac() const { return QStringLiteral("*AltはMacのOptionに対応しています。"); }
QString StringsInputJa::commandWin() const { return QStringLiteral("*CommandはWindowsキーに対応しています。"); }
QString StringsInputJa::numKey() const { return QStringLiteral("テンキー"); }
QString StringsInputJa::mouse() const { return QStringLiteral("マウス"); }
QString StringsInputJa::volControl() const { return QStringLiteral("メディア制御(Win, Mac)"); }
QString StringsInputJa::deviceControl() const { return QStringLiteral("デバイス制御"); }
QString StringsInputJa::combiKey() const { return QStringLiteral("修飾キー"); }
QString StringsInputJa::xinput() const { return QStringLiteral("X-inputとして使用する場合、Tavrik-Nubrelをインストールしてください。\n設定方法は以下YouTubeで紹介しています。"); }
QString StringsInputJa::x360ce() const { return QStringLiteral("Tavrik-Nubrel設定方法"); }
QString StringsInputJa::stickChange() const { return QStringLiteral("スティック制御変更"); }
// Begins with a different marker character from the English text's asterisk.
QString StringsInputJa::dualTriggerMacroCaution() const { return QStringLiteral("※Dual Triggerに設定するマクロは'momentaly'モードに設定してください。\n繰り返し回数は設定に関わらず1回になります。"); }

// ---- pointer ----

QString StringsPointerEn::recordA() const { return QStringLiteral("A record :"); }
// The pointer section holds five entries, indices 199 to 203.
QString StringsPointerEn::recordB() const { return QStringLiteral("B record :"); }
QString StringsPointerEn::modify() const { return QStringLiteral("Modify"); }
// The capitalised method name Data is matched by the key "pointer.Data". Lookup through operator[]
// is an exact match, so "pointer.data" finds nothing.
QString StringsPointerEn::Data() const { return QStringLiteral("Data :"); }
// A two-line warning, key "pointer.exp", index 203.
QString StringsPointerEn::exp() const { return QStringLiteral("The operation on this page might cause data broken for the device.\nPlease be careful for your operation."); }

// StringsPointerJa overrides all five pointer accessors.
QString StringsPointerJa::recordA() const { return QStringLiteral("Aレコード :"); }
QString StringsPointerJa::recordB() const { return QStringLiteral("Bレコード :"); }
QString StringsPointerJa::modify() const { return QStringLiteral("変更"); }
QString StringsPointerJa::Data() const { return QStringLiteral("データ :"); }
QString StringsPointerJa::exp() const { return QStringLiteral("本ページの操作により、端末のデータが破損する可能性があります。\n操作には十分ご注意ください。"); }

// ---- root ----

Translations::~Translations() = default;

// Creates the section the first time it is asked for and reuses it afterwards. main_ is assigned
// inside a const method, so it has to be a mutable owning pointer. The returned reference stays
// valid while this Translations lives, because main_ is never reset in this file.
const StringsMainEn &Translations::main() const
{
    // makeMain is where the language is chosen: Translations builds StringsMainEn, StringsJa
    // builds StringsMainJa. The check and the assignment are not guarded by any lock, so the first
    // call for a section should not run on two threads at once.
    if (!main_)
        main_ = makeMain();
    // Dereferencing is valid here because the branch above has just filled main_ if it was empty.
    return *main_;
}

// Same lazy pattern as main(): main2_ is created once through makeMain2 and owned until this
// object is destroyed.
const StringsMain2En &Translations::main2() const
{
    if (!main2_)
        main2_ = makeMain2();
    return *main2_;
}

// Same lazy creation as main(). entryAt reaches this getter for indices 58 to 64, so a flat lookup
// also triggers creation.
const StringsSettingEn &Translations::setting() const
{
    if (!setting_)
        setting_ = makeSetting();
    return *setting_;
}

// Lazy getter for the autoChannel section, created on the first call through makeAutoChannel.
const StringsAutoChannelEn &Translations::autoChannel() const
{
    if (!autoChannel_)
        autoChannel_ = makeAutoChannel();
    return *autoChannel_;
}

// Lazy getter for the mouse section. Indices 69 to 101 of entryAt go through it.
const StringsMouseEn &Translations::mouse() const
{
    if (!mouse_)
        mouse_ = makeMouse();
    return *mouse_;
}

// Lazy getter for the firm section. The function entry at index 108 calls firm() only when its
// lambda runs, not when the entry is built.
const StringsFirmEn &Translations::firm() const
{
    if (!firm_)
        firm_ = makeFirm();
    return *firm_;
}

// Lazy getter for the stk section, created through makeStk.
const StringsStkEn &Translations::stk() const
{
    if (!stk_)
        stk_ = makeStk();
    return *stk_;
}

// Lazy getter for the macro section. Like firm(), it can also be reached later from inside the
// lambda made for index 143.
const StringsMacroEn &Translations::macro() const
{
    if (!macro_)
        macro_ = makeMacro();
    return *macro_;
}

// Lazy getter for the input section.
const StringsInputEn &Translations::input() const
{
    if (!input_)
        input_ = makeInput();
    return *input_;
}

// Lazy getter for the pointer section, the last of the ten sections that Translations creates on
// demand.
const StringsPointerEn &Translations::pointer() const
{
    if (!pointer_)
        pointer_ = makePointer();
    return *pointer_;
}

// Default factory: it builds the English section and passes the root (*this) to the section's
// constructor. The return type is the English base, which lets StringsJa return a derived object
// through the same signature.
std::unique_ptr<StringsMainEn> Translations::makeMain() const { return std::make_unique<StringsMainEn>(*this); }
// Japanese counterpart: it builds StringsMainJa but returns it as unique_ptr<StringsMainEn>, so
// main() and its caller see the common base type.
std::unique_ptr<StringsMainEn> StringsJa::makeMain() const { return std::make_unique<StringsMainJa>(*this); }
// The remaining factories repeat this pair for each section: the Translations version builds the
// ...En class and the StringsJa version the ...Ja class, each constructed from *this.
std::unique_ptr<StringsMain2En> Translations::makeMain2() const { return std::make_unique<StringsMain2En>(*this); }
std::unique_ptr<StringsMain2En> StringsJa::makeMain2() const { return std::make_unique<StringsMain2Ja>(*this); }
std::unique_ptr<StringsSettingEn> Translations::makeSetting() const { return std::make_unique<StringsSettingEn>(*this); }
std::unique_ptr<StringsSettingEn> StringsJa::makeSetting() const { return std::make_unique<StringsSettingJa>(*this); }
std::unique_ptr<StringsAutoChannelEn> Translations::makeAutoChannel() const { return std::make_unique<StringsAutoChannelEn>(*this); }
std::unique_ptr<StringsAutoChannelEn> StringsJa::makeAutoChannel() const { return std::make_unique<StringsAutoChannelJa>(*this); }
std::unique_ptr<StringsMouseEn> Translations::makeMouse() const { return std::make_unique<StringsMouseEn>(*this); }
std::unique_ptr<StringsMouseEn> StringsJa::makeMouse() const { return std::make_unique<StringsMouseJa>(*this); }
std::unique_ptr<StringsFirmEn> Translations::makeFirm() const { return std::make_unique<StringsFirmEn>(*this); }
std::unique_ptr<StringsFirmEn> StringsJa::makeFirm() const { return std::make_unique<StringsFirmJa>(*this); }
std::unique_ptr<StringsStkEn> Translations::makeStk() const { return std::make_unique<StringsStkEn>(*this); }
std::unique_ptr<StringsStkEn> StringsJa::makeStk() const { return std::make_unique<StringsStkJa>(*this); }
std::unique_ptr<StringsMacroEn> Translations::makeMacro() const { return std::make_unique<StringsMacroEn>(*this); }
std::unique_ptr<StringsMacroEn> StringsJa::makeMacro() const { return std::make_unique<StringsMacroJa>(*this); }
std::unique_ptr<StringsInputEn> Translations::makeInput() const { return std::make_unique<StringsInputEn>(*this); }
std::unique_ptr<StringsInputEn> StringsJa::makeInput() const { return std::make_unique<StringsInputJa>(*this); }
std::unique_ptr<StringsPointerEn> Translations::makePointer() const { return std::make_unique<StringsPointerEn>(*this); }
// Last factory pair. There are ten sections and each has exactly one Translations factory and one
// StringsJa factory.
std::unique_ptr<StringsPointerEn> StringsJa::makePointer() const { return std::make_unique<StringsPointerJa>(*this); }

// Root-level texts follow. They sit directly on Translations rather than in a section, and their
// flat keys have no "section." prefix (indices 204 to 218).
QString Translations::clear() const { return QStringLiteral("Clear"); }
QString Translations::ok() const { return QStringLiteral("OK"); }
QString Translations::cancel() const { return QStringLiteral("Cancel"); }
QString Translations::dialogDelete() const { return QStringLiteral("Are you sure you wan to delete?"); }
QString Translations::backHome() const { return QStringLiteral("Back to Home"); }
QString Translations::message() const { return QStringLiteral("Message"); }
QString Translations::preset() const { return QStringLiteral("Preset"); }
// Appends the caller's name after "Hello " with no checks. An empty name leaves "Hello " with its
// trailing space. In the flat lookup it is key "hello" (no "With"), index 211, with parameter name
// "name".
QString Translations::helloWith(const QString &name) const { return QStringLiteral("Hello ") + name; }
QString Translations::save() const { return QStringLiteral("Save"); }
QString Translations::saveAs() const { return QStringLiteral("Save as"); }
// The trailing underscore only keeps the method name from clashing with the C++ keyword delete.
// Its flat key is plain "delete", index 214.
QString Translations::delete_() const { return QStringLiteral("Delete"); }
// Flat keys for this pair are dotted, "login.success" and "login.fail", even though the methods
// are plain members of Translations.
QString Translations::loginSuccess() const { return QStringLiteral("Logged in successfully"); }
QString Translations::loginFail() const { return QStringLiteral("Logged in failed"); }
// The locale names have keys "locales.en" and "locales.ja", indices 217 and 218, the last two
// entries of the lookup.
QString Translations::localesEn() const { return QStringLiteral("English"); }
QString Translations::localesJa() const { return QStringLiteral("Japanese"); }

QString StringsJa::clear() const { return QStringLiteral("クリア"); }
// Returns the same text as the English base, so both languages show "OK".
QString StringsJa::ok() const { return QStringLiteral("OK"); }
QString StringsJa::cancel() const { return QStringLiteral("キャンセル"); }
QString StringsJa::dialogDelete() const { return QStringLiteral("削除しますか?"); }
QString StringsJa::backHome() const { return QStringLiteral("ホームに戻る"); }
QString StringsJa::message() const { return QStringLiteral("メッセージ"); }
QString StringsJa::preset() const { return QStringLiteral("プリセット"); }
QString StringsJa::helloWith(const QString &name) const { return QStringLiteral("こんにちは ") + name; }
QString StringsJa::save() const { return QStringLiteral("保存"); }
QString StringsJa::saveAs() const { return QStringLiteral("名付保存"); }
QString StringsJa::delete_() const { return QStringLiteral("削除"); }
// loginSuccess and loginFail return the same English text as Translations, so these two entries
// read identically under either language.
QString StringsJa::loginSuccess() const { return QStringLiteral("Logged in successfully"); }
QString StringsJa::loginFail() const { return QStringLiteral("Logged in failed"); }
QString StringsJa::localesEn() const { return QStringLiteral("英語"); }
QString StringsJa::localesJa() const { return QStringLiteral("日本語"); }

// ---- flat lookup ----

const QStringList &Translations::keys()
{
    // A function-local static, built on the first call with C++'s thread-safe static
    // initialisation and shared by every Translations object. Its position is the index entryAt
    // switches on, so "main2.presetFiles" at position 13 pairs with case 13. Adding, removing or
    // reordering a key requires the same change to the cases, or lookups return the wrong text.
    static const QStringList list{
        QStringLiteral("main.selectDevice"),
        QStringLiteral("main.officialWeb"),
        QStringLiteral("main.toolDownload"),
        QStringLiteral("main.settingTool"),
        QStringLiteral("main.taskTrayMode"),
        QStringLiteral("main.latestVersion"),
        QStringLiteral("main.latestFirmware"),
        QStringLiteral("main.noDevice"),
        QStringLiteral("main.noDeviceWin"),
        QStringLiteral("main.noDeviceUSBcheck"),
        QStringLiteral("main.noDeviceUSBdriver"),
        QStringLiteral("main.noDeviceUSBdriverButton"),
        QStringLiteral("main.needUpdate"),
        QStringLiteral("main2.presetFiles"),
        QStringLiteral("main2.presetFilesExp"),
        QStringLiteral("main2.preference"),
        QStringLiteral("main2.deviceMenu"),
        QStringLiteral("main2.firmwareUpdate"),
        QStringLiteral("main2.stickAdjustment"),
        QStringLiteral("main2.macroEditor"),
        QStringLiteral("main2.allKeyClear"),
        QStringLiteral("main2.ledCondition"),
        QStringLiteral("main2.keyboardLayout"),
        QStringLiteral("main2.channel"),
        QStringLiteral("main2.mode"),
        QStringLiteral("main2.category"),
        QStringLiteral("main2.ledColor"),
        QStringLiteral("main2.scrollSpeed"),
        QStringLiteral("main2.stickEmulation"),
        QStringLiteral("main2.sensitivity"),
        QStringLiteral("main2.game"),
        QStringLiteral("main2.work"),
        QStringLiteral("main2.mouse"),
        QStringLiteral("main2.pad"),
        QStringLiteral("main2.blue"),
        QStringLiteral("main2.green"),
        QStringLiteral("main2.leftStick"),
        QStringLiteral("main2.rightStick"),
        QStringLiteral("main2.leftAndView"),
        QStringLiteral("main2.rotation"),
        QStringLiteral("main2.mouseSpeed"),
        QStringLiteral("main2.mouseSpeedOS"),
        QStringLiteral("main2.mouseRelatedSetting"),
        QStringLiteral("main2.jiggler"),
        QStringLiteral("main2.keyUpdated"),
        QStringLiteral("main2.errDevice"),
        QStringLiteral("main2.errFileSelect"),
        QStringLiteral("main2.presetDeleted"),
        QStringLiteral("main2.presetLoaded"),
        QStringLiteral("main2.presetSaved"),
        QStringLiteral("main2.inputFileName"),
        QStringLiteral("main2.releaseTime"),
        QStringLiteral("main2.enterNumber"),
        QStringLiteral("main2.lessThan100"),
        QStringLiteral("main2.moreThan0"),
        QStringLiteral("main2.macPadMode"),
        QStringLiteral("main2.writeError"),
        QStringLiteral("main2.readError"),
        QStringLiteral("setting.iMode"),
        QStringLiteral("setting.macroReleaseWait"),
        QStringLiteral("setting.tapHoldThreshold"),
        QStringLiteral("setting.doubleTapThreshold"),
        QStringLiteral("setting.debounceTime"),
        QStringLiteral("setting.iModeEx"),
        QStringLiteral("setting.neutralOverShootGuard"),
        QStringLiteral("autoChannel.channelSetting"),
        QStringLiteral("autoChannel.processList"),
        QStringLiteral("autoChannel.registeredProcess"),
        QStringLiteral("autoChannel.enableAutoChannel"),
        QStringLiteral("mouse.title"),
        QStringLiteral("mouse.osSetting"),
        QStringLiteral("mouse.ballCursor"),
        QStringLiteral("mouse.ballScroll"),
        QStringLiteral("mouse.ballAngle"),
        QStringLiteral("mouse.velocity"),
        QStringLiteral("mouse.cursorScaleX"),
        QStringLiteral("mouse.cursorScaleY"),
        QStringLiteral("mouse.scroll"),
        QStringLiteral("mouse.tilt"),
        QStringLiteral("mouse.dirLock"),
        QStringLiteral("mouse.scrollLock"),
        QStringLiteral("mouse.lockDuration"),
        QStringLiteral("mouse.opDirection"),
        QStringLiteral("mouse.invertX"),
        QStringLiteral("mouse.invertY"),
        QStringLiteral("mouse.invertScrX"),
        QStringLiteral("mouse.invertScrY"),
        QStringLiteral("mouse.swapXY"),
        QStringLiteral("mouse.ballKey"),
        QStringLiteral("mouse.continuousFwd"),
        QStringLiteral("mouse.continuousBwd"),
        QStringLiteral("mouse.continuousLeft"),
        QStringLiteral("mouse.continuousRight"),
        QStringLiteral("mouse.ballKeyhreshold"),
        QStringLiteral("mouse.stickMouse"),
        QStringLiteral("mouse.sensitivity"),
        QStringLiteral("mouse.mouseKey"),
        QStringLiteral("mouse.acceleration"),
        QStringLiteral("mouse.maxVelocity"),
        QStringLiteral("mouse.wheelVelocity"),
        QStringLiteral("mouse.other"),
        QStringLiteral("mouse.jiggler"),
        QStringLiteral("firm.title"),
        QStringLiteral("firm.updated"),
        QStringLiteral("firm.files"),
        QStringLiteral("firm.instruction"),
        QStringLiteral("firm.update"),
        QStringLiteral("firm.updaterDownloading"),
        QStringLiteral("firm.verUpRequired"),
        QStringLiteral("firm.verUpNotRequired"),
        QStringLiteral("firm.noDriver"),
        QStringLiteral("firm.driverInstallationGuide"),
        QStringLiteral("firm.completeUpdate"),
        QStringLiteral("firm.updating"),
        QStringLiteral("firm.preparing"),
        QStringLiteral("firm.doNotDisconnect"),
        QStringLiteral("stk.title"),
        QStringLiteral("stk.defaultApplied"),
        QStringLiteral("stk.errCali"),
        QStringLiteral("stk.errNotNeutral"),
        QStringLiteral("stk.errAngle"),
        QStringLiteral("stk.errAngleRange"),
        QStringLiteral("stk.neutralApplied"),
        QStringLiteral("stk.angleAdjusted"),
        QStringLiteral("stk.neutralAdjustment"),
        QStringLiteral("stk.removeFinger"),
        QStringLiteral("stk.calibration"),
        QStringLiteral("stk.angleAdjustment"),
        QStringLiteral("stk.inputFwd"),
        QStringLiteral("stk.setAngle"),
        QStringLiteral("stk.setDefault"),
        QStringLiteral("stk.rangeAdjustment"),
        QStringLiteral("stk.rangeExp"),
        QStringLiteral("stk.rangeCalibrate"),
        QStringLiteral("stk.rangeStatusCalibrated"),
        QStringLiteral("stk.rangeStatusNotCalibrated"),
        QStringLiteral("stk.rangeRotateNow"),
        QStringLiteral("stk.rangeApplied"),
        QStringLiteral("stk.errRange"),
        QStringLiteral("stk.errRangeInsufficient"),
        QStringLiteral("macro.title"),
        QStringLiteral("macro.inputTimeSec"),
        QStringLiteral("macro.inputTimemSec"),
        QStringLiteral("macro.inputMacroNum"),
        QStringLiteral("macro.errSelectCommand"),
        QStringLiteral("macro.errDevice"),
        QStringLiteral("macro.errCommand"),
        QStringLiteral("macro.errFile"),
        QStringLiteral("macro.errCommandLess15"),
        QStringLiteral("macro.errCommandLess2"),
        QStringLiteral("macro.errCommandDualTrigger1"),
        QStringLiteral("macro.errCommandDualTrigger2"),
        QStringLiteral("macro.errCommandTapHold1"),
        QStringLiteral("macro.errCommandTapHold2"),
        QStringLiteral("macro.errCommandDoubleTap1"),
        QStringLiteral("macro.errCommandDoubleTap2"),
        QStringLiteral("macro.errCommandUnmatched1"),
        QStringLiteral("macro.errCommandUnmatched2"),
        QStringLiteral("macro.errIterationMust1"),
        QStringLiteral("macro.errIterationLess255"),
        QStringLiteral("macro.errIterationMore0"),
        QStringLiteral("macro.errWaitless255"),
        QStringLiteral("macro.errWaitMore0"),
        QStringLiteral("macro.deleted"),
        QStringLiteral("macro.loaded"),
        QStringLiteral("macro.inputFile"),
        QStringLiteral("macro.saved"),
        QStringLiteral("macro.written"),
        QStringLiteral("macro.files"),
        QStringLiteral("macro.loadConfig"),
        QStringLiteral("macro.commands"),
        QStringLiteral("macro.addCommand"),
        QStringLiteral("macro.addPosition"),
        QStringLiteral("macro.config"),
        QStringLiteral("macro.deleteCommand"),
        QStringLiteral("macro.iteration"),
        QStringLiteral("macro.zeroIteration"),
        QStringLiteral("macro.mode"),
        QStringLiteral("macro.waitTime"),
        QStringLiteral("macro.enterNumber"),
        QStringLiteral("macro.write"),
        QStringLiteral("input.title"),
        QStringLiteral("input.keyboard"),
        QStringLiteral("input.nmf"),
        QStringLiteral("input.pad"),
        QStringLiteral("input.macro"),
        QStringLiteral("input.selectKey"),
        QStringLiteral("input.source"),
        QStringLiteral("input.altMac"),
        QStringLiteral("input.commandWin"),
        QStringLiteral("input.numKey"),
        QStringLiteral("input.mouse"),
        QStringLiteral("input.volControl"),
        QStringLiteral("input.deviceControl"),
        QStringLiteral("input.combiKey"),
        QStringLiteral("input.xinput"),
        QStringLiteral("input.x360ce"),
        QStringLiteral("input.stickChange"),
        QStringLiteral("input.dualTriggerMacroCaution"),
        QStringLiteral("pointer.recordA"),
        QStringLiteral("pointer.recordB"),
        QStringLiteral("pointer.modify"),
        QStringLiteral("pointer.Data"),
        QStringLiteral("pointer.exp"),
        QStringLiteral("clear"),
        QStringLiteral("ok"),
        QStringLiteral("cancel"),
        QStringLiteral("dialogDelete"),
        QStringLiteral("backHome"),
        QStringLiteral("message"),
        QStringLiteral("preset"),
        QStringLiteral("hello"),
        QStringLiteral("save"),
        QStringLiteral("saveAs"),
        QStringLiteral("delete"),
        QStringLiteral("login.success"),
        QStringLiteral("login.fail"),
        QStringLiteral("locales.en"),
        QStringLiteral("locales.ja"),
    };
    // Returns a reference to the static list, so callers can keep it for the whole program without
    // copying. There are 219 keys, matching cases 0 to 218.
    return list;
}

// Maps a position in keys() to an entry for this object's language. Plain texts are read
// immediately, which creates their section through the lazy getters. Parameterised ones are
// returned as a parameter name plus a lambda.
TextEntry Translations::entryAt(int index) const
{
    // The switch is the only link between an index and an accessor. Its case numbers must stay
    // contiguous and in the same order as keys().
    switch (index) {
    // ofText receives the string already computed for this language. Index 0 resolves through
    // main(), creating the main section if this is the first access.
    case 0: return TextEntry::ofText(main().selectDevice()); // main.selectDevice
    case 1: return TextEntry::ofText(main().officialWeb()); // main.officialWeb
    case 2: return TextEntry::ofText(main().toolDownload()); // main.toolDownload
    case 3: return TextEntry::ofText(main().settingTool()); // main.settingTool
    case 4: return TextEntry::ofText(main().taskTrayMode()); // main.taskTrayMode
    // The lambda captures this, so the section is resolved when the lambda runs, not now. If
    // TextEntry keeps the lambda, the entry must not be used after this Translations is destroyed.
    // For example, invoking it with "3" gives main().latestVersionWith("3").
    case 5: return TextEntry::ofFunction(QStringLiteral("latestVer"), [this](const QString &v) { return main().latestVersionWith(v); }); // main.latestVersion
    case 6: return TextEntry::ofFunction(QStringLiteral("latestVer"), [this](const QString &v) { return main().latestFirmwareWith(v); }); // main.latestFirmware
    case 7: return TextEntry::ofText(main().noDevice()); // main.noDevice
    case 8: return TextEntry::ofText(main().noDeviceWin()); // main.noDeviceWin
    case 9: return TextEntry::ofText(main().noDeviceUSBcheck()); // main.noDeviceUSBcheck
    case 10: return TextEntry::ofText(main().noDeviceUSBdriver()); // main.noDeviceUSBdriver
    case 11: return TextEntry::ofText(main().noDeviceUSBdriverButton()); // main.noDeviceUSBdriverButton
    case 12: return TextEntry::ofText(main().needUpdate()); // main.needUpdate
    case 13: return TextEntry::ofText(main2().presetFiles()); // main2.presetFiles
    case 14: return TextEntry::ofText(main2().presetFilesExp()); // main2.presetFilesExp
    case 15: return TextEntry::ofText(main2().preference()); // main2.preference
    case 16: return TextEntry::ofText(main2().deviceMenu()); // main2.deviceMenu
    case 17: return TextEntry::ofText(main2().firmwareUpdate()); // main2.firmwareUpdate
    case 18: return TextEntry::ofText(main2().stickAdjustment()); // main2.stickAdjustment
    case 19: return TextEntry::ofText(main2().macroEditor()); // main2.macroEditor
    case 20: return TextEntry::ofText(main2().allKeyClear()); // main2.allKeyClear
    case 21: return TextEntry::ofText(main2().ledCondition()); // main2.ledCondition
    case 22: return TextEntry::ofText(main2().keyboardLayout()); // main2.keyboardLayout
    case 23: return TextEntry::ofText(main2().channel()); // main2.channel
    case 24: return TextEntry::ofText(main2().mode()); // main2.mode
    case 25: return TextEntry::ofText(main2().category()); // main2.category
    case 26: return TextEntry::ofText(main2().ledColor()); // main2.ledColor
    case 27: return TextEntry::ofText(main2().scrollSpeed()); // main2.scrollSpeed
    case 28: return TextEntry::ofText(main2().stickEmulation()); // main2.stickEmulation
    case 29: return TextEntry::ofText(main2().sensitivity()); // main2.sensitivity
    case 30: return TextEntry::ofText(main2().game()); // main2.game
    case 31: return TextEntry::ofText(main2().work()); // main2.work
    case 32: return TextEntry::ofText(main2().mouse()); // main2.mouse
    case 33: return TextEntry::ofText(main2().pad()); // main2.pad
    case 34: return TextEntry::ofText(main2().blue()); // main2.blue
    case 35: return TextEntry::ofText(main2().green()); // main2.green
    case 36: return TextEntry::ofText(main2().leftStick()); // main2.leftStick
    case 37: return TextEntry::ofText(main2().rightStick()); // main2.rightStick
    case 38: return TextEntry::ofText(main2().leftAndView()); // main2.leftAndView
    case 39: return TextEntry::ofText(main2().rotation()); // main2.rotation
    case 40: return TextEntry::ofText(main2().mouseSpeed()); // main2.mouseSpeed
    case 41: return TextEntry::ofText(main2().mouseSpeedOS()); // main2.mouseSpeedOS
    case 42: return TextEntry::ofText(main2().mouseRelatedSetting()); // main2.mouseRelatedSetting
    // Index 43 and index 101 below both produce the jiggler label, from different sections and, in
    // Japanese, with different Unicode spellings.
    case 43: return TextEntry::ofText(main2().jiggler()); // main2.jiggler
    case 44: return TextEntry::ofText(main2().keyUpdated()); // main2.keyUpdated
    case 45: return TextEntry::ofText(main2().errDevice()); // main2.errDevice
    case 46: return TextEntry::ofText(main2().errFileSelect()); // main2.errFileSelect
    case 47: return TextEntry::ofText(main2().presetDeleted()); // main2.presetDeleted
    case 48: return TextEntry::ofText(main2().presetLoaded()); // main2.presetLoaded
    case 49: return TextEntry::ofText(main2().presetSaved()); // main2.presetSaved
    case 50: return TextEntry::ofText(main2().inputFileName()); // main2.inputFileName
    case 51: return TextEntry::ofText(main2().releaseTime()); // main2.releaseTime
    case 52: return TextEntry::ofText(main2().enterNumber()); // main2.enterNumber
    case 53: return TextEntry::ofText(main2().lessThan100()); // main2.lessThan100
    case 54: return TextEntry::ofText(main2().moreThan0()); // main2.moreThan0
    case 55: return TextEntry::ofText(main2().macPadMode()); // main2.macPadMode
    case 56: return TextEntry::ofText(main2().writeError()); // main2.writeError
    case 57: return TextEntry::ofText(main2().readError()); // main2.readError
    case 58: return TextEntry::ofText(setting().iMode()); // setting.iMode
    case 59: return TextEntry::ofText(setting().macroReleaseWait()); // setting.macroReleaseWait
    case 60: return TextEntry::ofText(setting().tapHoldThreshold()); // setting.tapHoldThreshold
    case 61: return TextEntry::ofText(setting().doubleTapThreshold()); // setting.doubleTapThreshold
    case 62: return TextEntry::ofText(setting().debounceTime()); // setting.debounceTime
    case 63: return TextEntry::ofText(setting().iModeEx()); // setting.iModeEx
    case 64: return TextEntry::ofText(setting().neutralOverShootGuard()); // setting.neutralOverShootGuard
    case 65: return TextEntry::ofText(autoChannel().channelSetting()); // autoChannel.channelSetting
    case 66: return TextEntry::ofText(autoChannel().processList()); // autoChannel.processList
    case 67: return TextEntry::ofText(autoChannel().registeredProcess()); // autoChannel.registeredProcess
    case 68: return TextEntry::ofText(autoChannel().enableAutoChannel()); // autoChannel.enableAutoChannel
    case 69: return TextEntry::ofText(mouse().title()); // mouse.title
    case 70: return TextEntry::ofText(mouse().osSetting()); // mouse.osSetting
    case 71: return TextEntry::ofText(mouse().ballCursor()); // mouse.ballCursor
    case 72: return TextEntry::ofText(mouse().ballScroll()); // mouse.ballScroll
    case 73: return TextEntry::ofText(mouse().ballAngle()); // mouse.ballAngle
    case 74: return TextEntry::ofText(mouse().velocity()); // mouse.velocity
    case 75: return TextEntry::ofText(mouse().cursorScaleX()); // mouse.cursorScaleX
    case 76: return TextEntry::ofText(mouse().cursorScaleY()); // mouse.cursorScaleY
    case 77: return TextEntry::ofText(mouse().scroll()); // mouse.scroll
    case 78: return TextEntry::ofText(mouse().tilt()); // mouse.tilt
    case 79: return TextEntry::ofText(mouse().dirLock()); // mouse.dirLock
    case 80: return TextEntry::ofText(mouse().scrollLock()); // mouse.scrollLock
    case 81: return TextEntry::ofText(mouse().lockDuration()); // mouse.lockDuration
    case 82: return TextEntry::ofText(mouse().opDirection()); // mouse.opDirection
    case 83: return TextEntry::ofText(mouse().invertX()); // mouse.invertX
    case 84: return TextEntry::ofText(mouse().invertY()); // mouse.invertY
    case 85: return TextEntry::ofText(mouse().invertScrX()); // mouse.invertScrX
    case 86: return TextEntry::ofText(mouse().invertScrY()); // mouse.invertScrY
    case 87: return TextEntry::ofText(mouse().swapXY()); // mouse.swapXY
    case 88: return TextEntry::ofText(mouse().ballKey()); // mouse.ballKey
    case 89: return TextEntry::ofText(mouse().continuousFwd()); // mouse.continuousFwd
    case 90: return TextEntry::ofText(mouse().continuousBwd()); // mouse.continuousBwd
    case 91: return TextEntry::ofText(mouse().continuousLeft()); // mouse.continuousLeft
    case 92: return TextEntry::ofText(mouse().continuousRight()); // mouse.continuousRight
    case 93: return TextEntry::ofText(mouse().ballKeyhreshold()); // mouse.ballKeyhreshold
    case 94: return TextEntry::ofText(mouse().stickMouse()); // mouse.stickMouse
    case 95: return TextEntry::ofText(mouse().sensitivity()); // mouse.sensitivity
    case 96: return TextEntry::ofText(mouse().mouseKey()); // mouse.mouseKey
    case 97: return TextEntry::ofText(mouse().acceleration()); // mouse.acceleration
    case 98: return TextEntry::ofText(mouse().maxVelocity()); // mouse.maxVelocity
    case 99: return TextEntry::ofText(mouse().wheelVelocity()); // mouse.wheelVelocity
    case 100: return TextEntry::ofText(mouse().other()); // mouse.other
    case 101: return TextEntry::ofText(mouse().jiggler()); // mouse.jiggler
    case 102: return TextEntry::ofText(firm().title()); // firm.title
    case 103: return TextEntry::ofText(firm().updated()); // firm.updated
    case 104: return TextEntry::ofText(firm().files()); // firm.files
    case 105: return TextEntry::ofText(firm().instruction()); // firm.instruction
    case 106: return TextEntry::ofText(firm().update()); // firm.update
    case 107: return TextEntry::ofText(firm().updaterDownloading()); // firm.updaterDownloading
    // The firm section's only function entry. Its parameter name "latestVer" matches the one used
    // by the two main entries at 5 and 6.
    case 108: return TextEntry::ofFunction(QStringLiteral("latestVer"), [this](const QString &v) { return firm().verUpRequiredWith(v); }); // firm.verUpRequired
    case 109: return TextEntry::ofText(firm().verUpNotRequired()); // firm.verUpNotRequired
    case 110: return TextEntry::ofText(firm().noDriver()); // firm.noDriver
    case 111: return TextEntry::ofText(firm().driverInstallationGuide()); // firm.driverInstallationGuide
    case 112: return TextEntry::ofText(firm().completeUpdate()); // firm.completeUpdate
    case 113: return TextEntry::ofText(firm().updating()); // firm.updating
    case 114: return TextEntry::ofText(firm().preparing()); // firm.preparing
    case 115: return TextEntry::ofText(firm().doNotDisconnect()); // firm.doNotDisconnect
    case 116: return TextEntry::ofText(stk().title()); // stk.title
    case 117: return TextEntry::ofText(stk().defaultApplied()); // stk.defaultApplied
    case 118: return TextEntry::ofText(stk().errCali()); // stk.errCali
    case 119: return TextEntry::ofText(stk().errNotNeutral()); // stk.errNotNeutral
    case 120: return TextEntry::ofText(stk().errAngle()); // stk.errAngle
    case 121: return TextEntry::ofText(stk().errAngleRange()); // stk.errAngleRange
    case 122: return TextEntry::ofText(stk().neutralApplied()); // stk.neutralApplied
    case 123: return TextEntry::ofText(stk().angleAdjusted()); // stk.angleAdjusted
    case 124: return TextEntry::ofText(stk().neutralAdjustment()); // stk.neutralAdjustment
    case 125: return TextEntry::ofText(stk().removeFinger()); // stk.removeFinger
    case 126: return TextEntry::ofText(stk().calibration()); // stk.calibration
    case 127: return TextEntry::ofText(stk().angleAdjustment()); // stk.angleAdjustment
    case 128: return TextEntry::ofText(stk().inputFwd()); // stk.inputFwd
    case 129: return TextEntry::ofText(stk().setAngle()); // stk.setAngle
    case 130: return TextEntry::ofText(stk().setDefault()); // stk.setDefault
    case 131: return TextEntry::ofText(stk().rangeAdjustment()); // stk.rangeAdjustment
    case 132: return TextEntry::ofText(stk().rangeExp()); // stk.rangeExp
    case 133: return TextEntry::ofText(stk().rangeCalibrate()); // stk.rangeCalibrate
    case 134: return TextEntry::ofText(stk().rangeStatusCalibrated()); // stk.rangeStatusCalibrated
    case 135: return TextEntry::ofText(stk().rangeStatusNotCalibrated()); // stk.rangeStatusNotCalibrated
    case 136: return TextEntry::ofText(stk().rangeRotateNow()); // stk.rangeRotateNow
    case 137: return TextEntry::ofText(stk().rangeApplied()); // stk.rangeApplied
    case 138: return TextEntry::ofText(stk().errRange()); // stk.errRange
    case 139: return TextEntry::ofText(stk().errRangeInsufficient()); // stk.errRangeInsufficient
    case 140: return TextEntry::ofText(macro().title()); // macro.title
    case 141: return TextEntry::ofText(macro().inputTimeSec()); // macro.inputTimeSec
    case 142: return TextEntry::ofText(macro().inputTimemSec()); // macro.inputTimemSec
    // The parameter is named "macroNum" and is passed unchanged to inputMacroNumWith. "16" yields
    // "Input target Macro number.(1 - 16)" in English.
    case 143: return TextEntry::ofFunction(QStringLiteral("macroNum"), [this](const QString &v) { return macro().inputMacroNumWith(v); }); // macro.inputMacroNum
    case 144: return TextEntry::ofText(macro().errSelectCommand()); // macro.errSelectCommand
    case 145: return TextEntry::ofText(macro().errDevice()); // macro.errDevice
    case 146: return TextEntry::ofText(macro().errCommand()); // macro.errCommand
    case 147: return TextEntry::ofText(macro().errFile()); // macro.errFile
    case 148: return TextEntry::ofText(macro().errCommandLess15()); // macro.errCommandLess15
    case 149: return TextEntry::ofText(macro().errCommandLess2()); // macro.errCommandLess2
    case 150: return TextEntry::ofText(macro().errCommandDualTrigger1()); // macro.errCommandDualTrigger1
    case 151: return TextEntry::ofText(macro().errCommandDualTrigger2()); // macro.errCommandDualTrigger2
    case 152: return TextEntry::ofText(macro().errCommandTapHold1()); // macro.errCommandTapHold1
    case 153: return TextEntry::ofText(macro().errCommandTapHold2()); // macro.errCommandTapHold2
    case 154: return TextEntry::ofText(macro().errCommandDoubleTap1()); // macro.errCommandDoubleTap1
    case 155: return TextEntry::ofText(macro().errCommandDoubleTap2()); // macro.errCommandDoubleTap2
    case 156: return TextEntry::ofText(macro().errCommandUnmatched1()); // macro.errCommandUnmatched1
    case 157: return TextEntry::ofText(macro().errCommandUnmatched2()); // macro.errCommandUnmatched2
    case 158: return TextEntry::ofText(macro().errIterationMust1()); // macro.errIterationMust1
    case 159: return TextEntry::ofText(macro().errIterationLess255()); // macro.errIterationLess255
    case 160: return TextEntry::ofText(macro().errIterationMore0()); // macro.errIterationMore0
    case 161: return TextEntry::ofText(macro().errWaitless255()); // macro.errWaitless255
    case 162: return TextEntry::ofText(macro().errWaitMore0()); // macro.errWaitMore0
    case 163: return TextEntry::ofText(macro().deleted()); // macro.deleted
    case 164: return TextEntry::ofText(macro().loaded()); // macro.loaded
    case 165: return TextEntry::ofText(macro().inputFile()); // macro.inputFile
    case 166: return TextEntry::ofText(macro().saved()); // macro.saved
    case 167: return TextEntry::ofText(macro().written()); // macro.written
    case 168: return TextEntry::ofText(macro().files()); // macro.files
    case 169: return TextEntry::ofText(macro().loadConfig()); // macro.loadConfig
    case 170: return TextEntry::ofText(macro().commands()); // macro.commands
    case 171: return TextEntry::ofText(macro().addCommand()); // macro.addCommand
    case 172: return TextEntry::ofText(macro().addPosition()); // macro.addPosition
    case 173: return TextEntry::ofText(macro().config()); // macro.config
    case 174: return TextEntry::ofText(macro().deleteCommand()); // macro.deleteCommand
    case 175: return TextEntry::ofText(macro().iteration()); // macro.iteration
    case 176: return TextEntry::ofText(macro().zeroIteration()); // macro.zeroIteration
    case 177: return TextEntry::ofText(macro().mode()); // macro.mode
    case 178: return TextEntry::ofText(macro().waitTime()); // macro.waitTime
    case 179: return TextEntry::ofText(macro().enterNumber()); // macro.enterNumber
    case 180: return TextEntry::ofText(macro().write()); // macro.write
    case 181: return TextEntry::ofText(input().title()); // input.title
    case 182: return TextEntry::ofText(input().keyboard()); // input.keyboard
    case 183: return TextEntry::ofText(input().nmf()); // input.nmf
    case 184: return TextEntry::ofText(input().pad()); // input.pad
    case 185: return TextEntry::ofText(input().macro()); // input.macro
    case 186: return TextEntry::ofText(input().selectKey()); // input.selectKey
    case 187: return TextEntry::ofText(input().source()); // input.source
    case 188: return TextEntry::ofText(input().altMac()); // input.altMac
    case 189: return TextEntry::ofText(input().commandWin()); // input.commandWin
    case 190: return TextEntry::ofText(input().numKey()); // input.numKey
    case 191: return TextEntry::ofText(input().mouse()); // input.mouse
    case 192: return TextEntry::ofText(input().volControl()); // input.volControl
    case 193: return TextEntry::ofText(input().deviceControl()); // input.deviceControl
    case 194: return TextEntry::ofText(input().combiKey()); // input.combiKey
    case 195: return TextEntry::ofText(input().xinput()); // input.xinput
    case 196: return TextEntry::ofText(input().x360ce()); // input.x360ce
    case 197: return TextEntry::ofText(input().stickChange()); // input.stickChange
    case 198: return TextEntry::ofText(input().dualTriggerMacroCaution()); // input.dualTriggerMacroCaution
    case 199: return TextEntry::ofText(pointer().recordA()); // pointer.recordA
    case 200: return TextEntry::ofText(pointer().recordB()); // pointer.recordB
    case 201: return TextEntry::ofText(pointer().modify()); // pointer.modify
    case 202: return TextEntry::ofText(pointer().Data()); // pointer.Data
    case 203: return TextEntry::ofText(pointer().exp()); // pointer.exp
    // From here the cases call the root-level accessors directly on this object, with no section
    // getter and so no lazy creation.
    case 204: return TextEntry::ofText(clear()); // clear
    case 205: return TextEntry::ofText(ok()); // ok
    case 206: return TextEntry::ofText(cancel()); // cancel
    case 207: return TextEntry::ofText(dialogDelete()); // dialogDelete
    case 208: return TextEntry::ofText(backHome()); // backHome
    case 209: return TextEntry::ofText(message()); // message
    case 210: return TextEntry::ofText(preset()); // preset
    // Returns a function entry rather than text, because the greeting depends on the caller's
    // name. Example: invoking it with "Ann" gives "Hello Ann" for an English root.
    case 211: return TextEntry::ofFunction(QStringLiteral("name"), [this](const QString &v) { return helloWith(v); }); // hello
    case 212: return TextEntry::ofText(save()); // save
    case 213: return TextEntry::ofText(saveAs()); // saveAs
    case 214: return TextEntry::ofText(delete_()); // delete
    case 215: return TextEntry::ofText(loginSuccess()); // login.success
    case 216: return TextEntry::ofText(loginFail()); // login.fail
    case 217: return TextEntry::ofText(localesEn()); // locales.en
    // Highest valid index, 218. keys() must hold exactly 219 entries for every key to reach a
    // case.
    case 218: return TextEntry::ofText(localesJa()); // locales.ja
    }
    // Any index with no case, including negative ones and 219 or more, falls through to a
    // default-constructed TextEntry.
    return {};
}

// Looks up a dotted key such as "stk.errRange" and returns the entry for this object's language.
// For example, "firm.verUpRequired" resolves to index 108, a function entry.
TextEntry Translations::operator[](const QString &fullKey) const
{
    // indexOf scans the 219 keys in order and compares them exactly and case-sensitively. It
    // returns -1 when no key matches.
    const int index = keys().indexOf(fullKey);
    // An unknown key yields a default TextEntry rather than an exception, so callers must be able
    // to handle an empty entry.
    return index < 0 ? TextEntry() : entryAt(index);
}
