#pragma once
// The pages that the main window and the device cards open and that other
// parts of the program provide: the firmware update, the device control, the
// automatic channel page and the raw record page. Until a page is built, its
// maker gives a plain page naming it; replace the body of the maker then.
#include <QString>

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
