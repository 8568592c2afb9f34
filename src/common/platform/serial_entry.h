#pragma once
// How the avrdude boot touch names serial devices on this platform: the flag
// that gives "stty" its device, and the text that marks a serial entry in
// the "ls -m /dev" listing.
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

struct SerialEntryPolicy {
    QString sttyFlag;    // "-f" on macOS, "-F" on Linux
    QString entryMarker; // "cu." on macOS, "ttyACM" on Linux

    static SerialEntryPolicy forMacOS();
    static SerialEntryPolicy forLinux();
    // This platform's policy, or the one tests put in place.
    static SerialEntryPolicy current();
    static void setCurrentForTests(const SerialEntryPolicy *policy);

    // The pieces of an "ls -m" listing (cut at ",") in which the marker first
    // occurs after the piece's first character; pieces keep their blanks.
    QStringList entries(const QString &listing) const;
    // Runs "ls -m /dev" and gives its entries.
    QCoro::Task<QStringList> listEntries() const;
};
