#pragma once
// Unpacks a ZIP archive into one folder, and only into it.
#include <QSet>
#include <QString>

// Checks every entry first: an absolute name, a ".." part, an empty name or
// a link whose target leaves the folder fails the whole unpack before
// anything is written. Files go to a temporary name and are renamed into
// place, replacing files of the same names; links are made as links.
// Entries whose first name part is in `keep` are left as the folder has
// them. Raises std::runtime_error with the reason.
void extractZip(const QString &zipPath, const QString &folder, const QSet<QString> &keep = {});
