#include "device/preset_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/async.h"
#include "common/func.h"
#include "i18n/locale_settings.h"

std::shared_ptr<PresetStore> PresetStore::create(QString deviceName, Host host)
{
    return std::shared_ptr<PresetStore>(new PresetStore(std::move(deviceName), std::move(host)));
}

PresetStore::PresetStore(QString deviceName, Host host) : deviceName_(std::move(deviceName)), host_(std::move(host)) {}

std::optional<QString> PresetStore::selectedName() const
{
    if (selected_ < 0 || selected_ >= names_.size())
        return std::nullopt;
    return names_.at(selected_);
}

std::optional<QString> PresetStore::selectedPath() const
{
    const auto name = selectedName();
    if (!name)
        return std::nullopt;
    return folder_ + separator_ + *name;
}

bool PresetStore::safeName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

const ScreenServices &PresetStore::services() const
{
    static const ScreenServices none;
    return host_.services ? host_.services() : none;
}

void PresetStore::show(const QString &key) const
{
    if (host_.show)
        host_.show(textOf(key));
}

void PresetStore::rebuild() const
{
    if (host_.rebuild)
        host_.rebuild();
}

void PresetStore::relist()
{
    tavrik::startDetached(loadFiles(), QStringLiteral("preset listing"));
}

QCoro::Task<> PresetStore::loadFiles()
{
    const auto keep = shared_from_this();
    names_ = QStringList();
    const QString base = co_await getCurrentFolder();
    folder_ = base + separator_ + QStringLiteral("user") + separator_ + QStringLiteral("preset") + separator_
        + deviceName_;
    QDir().mkpath(folder_);
    // One step: the list is never seen half-filled.
    names_ = QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Unsorted);
    rebuild();
}

bool PresetStore::writeContent(const QString &path, const QString &content) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = content.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void PresetStore::saveTo(const QString &path)
{
    const std::optional<QString> content = host_.content ? host_.content() : std::nullopt;
    if (!content || !writeContent(path, *content)) {
        show(QStringLiteral("main2.writeError"));
        return;
    }
    show(QStringLiteral("main2.presetSaved"));
    relist();
}

QCoro::Task<> PresetStore::savePresetFile()
{
    const auto keep = shared_from_this();
    const auto path = selectedPath();
    if (!path) {
        show(QStringLiteral("main2.errFileSelect"));
        co_return;
    }
    saveTo(*path);
}

QCoro::Task<> PresetStore::saveAsPresetFile()
{
    const auto keep = shared_from_this();
    const std::optional<QString> name =
        co_await services().ask(textOf(QStringLiteral("main2.inputFileName")), QString());
    if (!name || name->isEmpty())
        co_return;
    if (!safeName(*name)) {
        show(QStringLiteral("main2.writeError"));
        co_return;
    }
    saveTo(folder_ + separator_ + *name);
}

QCoro::Task<> PresetStore::deletePresetFile()
{
    const auto keep = shared_from_this();
    if (!selectedPath()) {
        show(QStringLiteral("main2.errFileSelect"));
        co_return;
    }
    if (!co_await services().confirmed(textOf(QStringLiteral("dialogDelete"))))
        co_return;
    // The list may have been refilled while the dialog was open.
    const auto name = selectedName();
    if (!name) {
        show(QStringLiteral("main2.errFileSelect"));
        co_return;
    }
    const QString path = folder_ + separator_ + *name;
    const QFileInfo info(path);
    // A file or a link, never a folder.
    const bool removed = (info.isSymLink() || !info.isDir()) && QFile::remove(path);
    if (!removed) {
        show(QStringLiteral("main2.writeError"));
        co_return;
    }
    names_.removeAt(selected_);
    if (names_.isEmpty())
        selected_ = -1;
    else if (selected_ == names_.size())
        selected_ -= 1;
    show(QStringLiteral("main2.presetDeleted"));
    relist();
}
