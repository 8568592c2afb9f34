#pragma once
// Stand-in programs for tests: shell scripts in a temporary folder that is
// put first on PATH for the rest of the test process.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testenv {

class StandIns {
public:
    StandIns()
    {
        m_dir.setAutoRemove(true);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", (m_dir.path() + QLatin1Char(':')).toUtf8() + m_oldPath);
    }
    ~StandIns() { qputenv("PATH", m_oldPath); }
    StandIns(const StandIns &) = delete;
    StandIns &operator=(const StandIns &) = delete;

    QString folder() const { return m_dir.path(); }

    // Writes an executable script named `name` in the folder (or in `where`
    // when given) with the body after a "#!/bin/sh" line; returns its path.
    QString add(const QString &name, const QString &body, const QString &where = {}) const
    {
        const QString dir = where.isEmpty() ? m_dir.path() : where;
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("#!/bin/sh\n");
        f.write(body.toUtf8());
        f.write("\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                         QFile::ExeGroup);
        return path;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace testenv
