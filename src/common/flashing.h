#pragma once
// The routines that drive the boards' boot modes and the flashing tools:
// dfu-util's progress, the DFU path behind a serial port, the 1200-baud
// reset, the boot drives and the UF2 copy. Diagnostics go to the console.
#include "common/process_runner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// A new parser of dfu-util's output lines; each remembers its own total.
LineParser makeDfuProgressParser();

// The paths in a "dfu-util -l" listing, in order, repeats kept.
QStringList dfuPaths(const QString &listing);

// The DFU path of the device on the serial port: the first device listed
// before "sreset;" reached the port and no longer listed 200 ms after it.
// Raises std::runtime_error("No DFU device found.") when there is none.
QCoro::Task<QString> selectMPU(QString address);

// The 1200-baud touch that sends a board to its boot loader; true when it
// was applied.
QCoro::Task<bool> avrFirmUpdate(QString address);

// The mounted volumes, in listing order.
QCoro::Task<QStringList> getAvailableDrives();

// The boot drive that appears within 10 s: the first new drive that holds
// "INFO_UF2.TXT"; nothing when none came.
QCoro::Task<std::optional<QString>> waitForNewDrive(QStringList before);

// Whether the bytes are a well-formed UF2 image.
bool isUf2Image(const QByteArray &bytes);

// Copies the firmware file onto the drive under its own name; false when
// the file is missing, not UF2, or cannot be copied.
QCoro::Task<bool> uploadUF2(QString drive, QString firmwarePath);
