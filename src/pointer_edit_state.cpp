/*
 * Finds the matching serial ports once, keeps the chosen port and the two typed records, and
 * writes them joined over serial.
 */
#include "pointer_edit_state.h"

#include "common/func.h"
#include "common/logger.h"
#include "common/serial.h"
#include "i18n/locale_settings.h"

std::shared_ptr<PointerEditState> PointerEditState::create() { return make<PointerEditState>(); }

void PointerEditState::initState()
{
    std::vector<PortInfo> listed;
    try {
        // A listing error is logged, and the page continues with no ports.
        listed = listPorts();
    } catch (const SerialException &e) {
        AppLogger::log(QStringLiteral("Error:") + e.stackTrace());
    }
    QStringList seen;
    for (const PortInfo &info : listed) {
        if (seen.contains(info.name))
            continue;
        seen << info.name;
        if (info.usbManufacturer && info.usbManufacturer->contains(QStringLiteral("Arduino")))
            arduinoPorts_ << info.name;
    }
    // The first match is the default; with none the address is empty, so canModify() is false.
    address_ = arduinoPorts_.isEmpty() ? QString() : arduinoPorts_.first();
    rebuild();
}

void PointerEditState::changeAddress(const QString &, const QString &port)
{
    address_ = port;
    rebuild();
}

QCoro::Task<> PointerEditState::flashEEPROM()
{
    auto keep = self(this);
    // The address is copied before the await, so a port change during the write does not affect
    // this write.
    const QString address = address_;
    // Example: A "12" and B "34" send "1234;".
    if (co_await SerialWriteCheck(0, address, recordA_ + recordB_ + QStringLiteral(";"))) {
        co_await SerialWrite(address, QStringLiteral("complete;"));
        textUpdate(QStringLiteral("Done."), 3);
    } else {
        textUpdate(currentStrings().main2().writeError(), 5);
    }
}

void PointerEditState::textUpdate(const QString &text, int seconds)
{
    if (!shown())
        return;
    setStatusText(QString());
    PageState::textUpdate(text, seconds * 1000);
}
