/*
 * Loads libserialport with dlopen at run time and fills the SerialPortLib function pointers from
 * it, so a missing library leaves the program without ports instead of stopping it at start. load
 * turns a setting into candidate files and tries them in order through openFile, which keeps a
 * library only when every listed function resolves. serialPortLib does this once from
 * LIBSERIALPORT_PATH, logs a failure and caches the outcome until reloadSerialPortLib clears the
 * tried flag. Each library that loads stays open from then on.
 */
#include "common/serialport_lib.h"

#include "common/logger.h"

#include <vector>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

SerialPortLib::~SerialPortLib()
{
    // A record that openFile gave up on has a handle but not all its pointers, so this also closes
    // the libraries that failed to resolve.
    if (m_handle)
        dlclose(m_handle);
}

QStringList SerialPortLib::defaultNames()
{
#ifdef Q_OS_MACOS
    return {QStringLiteral("libserialport.0.dylib"), QStringLiteral("libserialport.dylib")};
#else
    return {QStringLiteral("libserialport.so.0"), QStringLiteral("libserialport.so")};
#endif
}

QStringList SerialPortLib::folderCandidates()
{
    // The .so names are looked for on every platform, and the .dylib names are added after them on
    // macOS.
    QStringList names{QStringLiteral("libserialport.so.0"), QStringLiteral("libserialport.so")};
#ifdef Q_OS_MACOS
    names << QStringLiteral("libserialport.0.dylib") << QStringLiteral("libserialport.dylib");
#endif
    return names;
}

// Opens one file or name and resolves every function.
std::unique_ptr<SerialPortLib> SerialPortLib::openFile(const QString &file, QString &error)
{
    // RTLD_NOW makes dlopen fail at once on unresolved symbols inside the file, rather than at a
    // later call.
    void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        error = why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot be opened");
        return nullptr;
    }
    auto lib = std::make_unique<SerialPortLib>();
    lib->m_handle = handle; // adopted at once, so a failed resolve closes it
    QStringList missing;
#define TAVRIK_SP_RESOLVE(name)                                                     \
    lib->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));          \
    if (!lib->name)                                                                 \
        missing << QStringLiteral(#name);
    // Every missing function is collected, not only the first, so the error names them all.
    TAVRIK_SP_FUNCTIONS(TAVRIK_SP_RESOLVE)
#undef TAVRIK_SP_RESOLVE
    if (!missing.isEmpty()) {
        error = file + QStringLiteral(" lacks ") + missing.join(QStringLiteral(", "));
        return nullptr;
    }
    // loadedFrom is set only on success, after every pointer has resolved.
    lib->loadedFrom = file;
    return lib;
}

SerialPortLib::LoadResult SerialPortLib::load(const QString &pathSetting)
{
    LoadResult result;
    QStringList candidates;
    // An empty setting hands bare names to dlopen, which then runs the system loader's own search.
    if (pathSetting.isEmpty()) {
        candidates = defaultNames();
    } else if (QFileInfo(pathSetting).isDir()) {
        const QDir dir(pathSetting);
        for (const QString &name : folderCandidates()) {
            if (QFileInfo::exists(dir.filePath(name)))
                candidates << dir.filePath(name);
        }
        // Example: a folder /opt/sp that holds none of the names gives tried = ["/opt/sp"] and an
        // error naming every candidate, without calling dlopen.
        if (candidates.isEmpty()) {
            result.tried << dir.path();
            result.error = QStringLiteral("no ") + folderCandidates().join(QStringLiteral(", ")) +
                           QStringLiteral(" in ") + dir.path();
            return result;
        }
    } else {
        candidates << pathSetting;
    }
    QStringList errors;
    for (const QString &c : candidates) {
        result.tried << c;
        QString error;
        // The first candidate that opens wins, and the errors from earlier ones are dropped.
        if (auto lib = openFile(c, error)) {
            result.lib = std::move(lib);
            result.error.clear();
            return result;
        }
        errors << error;
    }
    result.error = errors.join(QStringLiteral("; "));
    return result;
}

namespace {
struct LoadedLibrary {
    bool tried = false;
    const SerialPortLib *current = nullptr;
    // Every library ever loaded stays loaded: handles may still point into it.
    std::vector<std::unique_ptr<SerialPortLib>> kept;
};

LoadedLibrary &loaded()
{
    // Allocated once and never deleted, so kept libraries are not closed even at exit.
    static LoadedLibrary *l = new LoadedLibrary;
    return *l;
}
} // namespace

const SerialPortLib *serialPortLib()
{
    LoadedLibrary &l = loaded();
    if (!l.tried) {
        l.tried = true;
        const QString setting = qEnvironmentVariable("LIBSERIALPORT_PATH");
        SerialPortLib::LoadResult r = SerialPortLib::load(setting);
        if (!r.lib) {
            AppLogger::log(QStringLiteral("libserialport not loaded (LIBSERIALPORT_PATH=%1; tried %2): %3")
                               .arg(setting.isEmpty() ? QStringLiteral("unset") : setting,
                                    r.tried.join(QStringLiteral(", ")), r.error));
        }
        // After a reload that fails, current becomes null, but earlier libraries stay in kept.
        l.current = r.lib.get();
        if (r.lib)
            l.kept.push_back(std::move(r.lib));
    }
    return l.current;
}

void reloadSerialPortLib() { loaded().tried = false; }
