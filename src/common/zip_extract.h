#pragma once
// Unpacks a ZIP archive into one folder, and only into it.
#include <QSet>
#include <QString>
#include <QtGlobal>

// Streams every entry into a fresh temporary folder beside `folder`, makes the
// archive's links last and checks that each resolves inside that temporary
// folder; only when every entry succeeded are its top-level names moved into
// `folder`, each replacing what had that name there (never followed). Names
// in `keep` are left as the folder has them. Refused as a whole: more than
// 10000 entries (counted in the file itself, wherever its directory lies),
// names that make more than 10000 folders together, a name over 4096 bytes
// or more than 256 folders deep, absolute or ".." names, two entries of one
// name, a name that is both a file and a folder, a link target over 4096
// bytes, entries whose stated sizes add up to more than `maxBytes`, an entry
// longer than it states, a damaged entry. The survey before any write costs
// one read of the file and in proportion to the archive's directory. On any
// failure `folder` is left as it was. Temporary folders that killed unpacks
// left beside `folder` are removed; those of unpacks still running are
// locked, and stay. Blocks: run it in a worker. Raises std::runtime_error
// with the reason.
void extractZip(const QString &zipPath, const QString &folder, const QSet<QString> &keep, qint64 maxBytes);
