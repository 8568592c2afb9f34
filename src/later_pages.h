#pragma once
// The pages that the main window, the device cards and the settings screens
// open and that other parts of the program provide. Each maker lives in its
// page's own file; until a page is built, its maker gives a plain page naming
// it.
#include <QString>
#include <QStringList>

#include "common/ordered_map.h"

#include "common/widget/base_frame.h"

class TN;

// A plain page with a page's name as its title and body. It keeps what it was
// given as the properties "address" and "deviceName".
class PlaceholderPage : public BaseFrame {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &pageName, const QString &address = {},
                             const QString &deviceName = {}, QWidget *parent = nullptr);
    QString pageName() const { return pageName_; }

private:
    QString pageName_;
};

// `FirmUpdate` (address, deviceName).
QWidget *makeFirmUpdatePage(const QString &address, const QString &deviceName);
// `DeviceControl` (address, deviceName).
QWidget *makeDeviceControlPage(const QString &address, const QString &deviceName);
// `ChannelList` (address, deviceName).
QWidget *makeChannelListPage(const QString &address, const QString &deviceName);
// `PointerEdit`, the raw record page.
QWidget *makePointerEditPage();

// The editor pages a settings screen opens; each borrows the screen's live
// parameter map for as long as it is shown. Pushed without waiting.
// `MacroEditor` (address, deviceName, keyList, params).
QWidget *makeMacroEditorPage(const QString &address, const QString &deviceName, const QStringList &keyList,
                             SharedParamMap params);
// `StickAdjust` (address, deviceName, params).
QWidget *makeStickAdjustPage(const QString &address, const QString &deviceName, SharedParamMap params);
// `MouseCursorSetting` (address, params, deviceName).
QWidget *makeMouseCursorSettingPage(const QString &address, SharedParamMap params, const QString &deviceName);
// `Preference` (address, params, deviceName).
QWidget *makePreferencePage(const QString &address, SharedParamMap params, const QString &deviceName);
