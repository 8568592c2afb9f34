#include "common/zip_extract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace {

[[noreturn]] void fail(const QString &why) { throw std::runtime_error(why.toStdString()); }

struct Entry {
    zip_uint64_t index;
    QString name;     // as stored, without a trailing "/"
    bool folder = false;
    bool link = false;
    unsigned mode = 0; // unix permission bits, 0 when the archive gives none
};

// The name parts, or a failure for a name that could leave the folder.
QStringList safeParts(const QString &raw)
{
    QString name = raw;
    if (name.isEmpty())
        fail(QStringLiteral("an entry has no name"));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        fail(QStringLiteral("an entry has an absolute name: ") + raw);
    if (name.contains(QChar(0)))
        fail(QStringLiteral("an entry's name holds a NUL"));
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        fail(QStringLiteral("an entry has no name"));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            fail(QStringLiteral("an entry leaves the folder: ") + raw);
    }
    return parts;
}

// Whether a link at `parts` pointing to `target` stays inside the folder.
bool linkStaysInside(const QStringList &parts, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1Char('\\')))
        return false;
    QStringList at = parts.mid(0, parts.size() - 1);
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (at.isEmpty())
                return false;
            at.removeLast();
        } else {
            at << part;
        }
    }
    return true;
}

QByteArray readEntry(zip_t *archive, const Entry &e, zip_uint64_t size)
{
    zip_file_t *f = zip_fopen_index(archive, e.index, 0);
    if (!f)
        fail(QStringLiteral("cannot read ") + e.name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive)));
    QByteArray data;
    data.reserve(qsizetype(std::min<zip_uint64_t>(size, 64u << 20)));
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
        data.append(buffer, qsizetype(n));
    const bool bad = n < 0 || zip_uint64_t(data.size()) != size;
    zip_fclose(f);
    if (bad)
        fail(QStringLiteral("the archive is damaged at ") + e.name);
    return data;
}

} // namespace

void extractZip(const QString &zipPath, const QString &folder, const QSet<QString> &keep)
{
    int code = 0;
    zip_t *raw = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!raw) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(QStringLiteral("not a ZIP archive: ") + why);
    }
    std::unique_ptr<zip_t, void (*)(zip_t *)> archive(raw, [](zip_t *z) { zip_discard(z); });

    // Every entry is checked before anything is written.
    const zip_int64_t count = zip_get_num_entries(raw, 0);
    std::vector<Entry> entries;
    std::vector<zip_uint64_t> sizes;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(raw, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            fail(QStringLiteral("the archive is damaged"));
        Entry e{zip_uint64_t(i), QString::fromUtf8(st.name)};
        const QStringList parts = safeParts(e.name);
        e.folder = e.name.endsWith(QLatin1Char('/'));
        e.name = parts.join(QLatin1Char('/'));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(raw, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            const unsigned mode = attributes >> 16;
            e.mode = mode & 07777;
            if ((mode & S_IFMT) == S_IFLNK)
                e.link = true;
            else if ((mode & S_IFMT) == S_IFDIR)
                e.folder = true;
        }
        const zip_uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        if (e.link) {
            const QString target = QString::fromUtf8(readEntry(raw, e, size));
            if (!linkStaysInside(parts, target))
                fail(QStringLiteral("a link leaves the folder: ") + e.name + QStringLiteral(" -> ") + target);
        }
        entries.push_back(e);
        sizes.push_back(size);
    }

    const QDir root(folder);
    if (!root.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("cannot create ") + folder);
    for (size_t k = 0; k < entries.size(); ++k) {
        const Entry &e = entries[k];
        if (keep.contains(e.name.section(QLatin1Char('/'), 0, 0)))
            continue;
        const QString path = root.filePath(e.name);
        if (e.folder) {
            if (!root.mkpath(e.name))
                fail(QStringLiteral("cannot create ") + path);
            continue;
        }
        const QString parent = QFileInfo(path).path();
        if (!QDir().mkpath(parent))
            fail(QStringLiteral("cannot create ") + parent);
        const QByteArray data = readEntry(raw, e, sizes[k]);
        std::error_code ec;
        const std::filesystem::path dest = QFile::encodeName(path).toStdString();
        if (e.link) {
            const std::filesystem::path temp = dest.string() + ".unpacking";
            std::filesystem::remove(temp, ec);
            std::filesystem::create_symlink(data.toStdString(), temp, ec);
            if (!ec)
                std::filesystem::rename(temp, dest, ec);
            if (ec)
                fail(QStringLiteral("cannot make the link ") + path + QStringLiteral(": ") +
                     QString::fromStdString(ec.message()));
            continue;
        }
        // A link in the way is replaced, never written through.
        if (QFileInfo(path).isSymLink())
            std::filesystem::remove(dest, ec);
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + out.errorString());
        if (!out.commit())
            fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + out.errorString());
        if (e.mode) {
            QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
            if (e.mode & 0100)
                p |= QFile::ExeOwner;
            if (e.mode & 0040)
                p |= QFile::ReadGroup;
            if (e.mode & 0010)
                p |= QFile::ExeGroup;
            if (e.mode & 0004)
                p |= QFile::ReadOther;
            if (e.mode & 0001)
                p |= QFile::ExeOther;
            QFile::setPermissions(path, p);
        }
    }
}
