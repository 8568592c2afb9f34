/*
 * Keeps one screen's preset folder, its file listing and the selected index, and runs the save and
 * delete actions on them. The constructor is private, so every store comes from create and is
 * owned by a shared_ptr; that lets each coroutine take shared_from_this and stay alive across its
 * awaits. loadFiles rebuilds folder_ from the current folder and refills names_. The save and
 * delete actions read the selection, write or remove a file, show a message and then call relist,
 * which starts a new loadFiles that ends in the host's rebuild.
 */
#include "device/preset_store.h"

#include "common/async.h"
#include "common/func.h"
#include "common/kept_file.h"
#include "common/list_selection.h"
#include "i18n/locale_settings.h"

std::shared_ptr<PresetStore> PresetStore::create(QString deviceName, Host host)
{
    return std::shared_ptr<PresetStore>(new PresetStore(std::move(deviceName), std::move(host)));
}

PresetStore::PresetStore(QString deviceName, Host host) : deviceName_(std::move(deviceName)), host_(std::move(host)) {}

std::optional<QString> PresetStore::selectedName() const
{
    // select keeps any index, so -1, or 5 with three names listed, lands here and gives nothing.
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
    // The checks short-circuit in order: "" fails at once, and "a/b" and ".." fail before
    // isReplacingTempName is asked.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
        && name != QLatin1String(".") && name != QLatin1String("..") && !tavrik::isReplacingTempName(name);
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
    // The listing task is not awaited here, so the caller returns before names_ changes.
    tavrik::startDetached(loadFiles(), QStringLiteral("preset listing"));
}

QCoro::Task<> PresetStore::loadFiles()
{
    // Holds the store alive while the await below is suspended, even if the screen drops its
    // pointer in the meantime.
    const auto keep = shared_from_this();
    const QString base = co_await getCurrentFolder();
    // Rebuilt on every listing: base "/d" and deviceName "Gallix" give "/d/user/preset/Gallix".
    folder_ = base + separator_ + QStringLiteral("user") + separator_ + QStringLiteral("preset") + separator_
        + deviceName_;
    // The selection stays on its file, wherever the new listing puts it, so
    // a later "Save" writes the file the user picked.
    tavrik::relistKeepingSelection(folder_, names_, selected_);
    rebuild();
}

bool PresetStore::writeContent(const QString &path, const QString &content) const
{
    return tavrik::writeWholeFile(path, content.toUtf8()).isEmpty();
}

void PresetStore::saveTo(const QString &path)
{
    // A missing callback and a callback that returns nothing both end in the write error, and no
    // relist follows.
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
    // Nothing (a cancelled dialog) and an empty name both end quietly, with no message.
    if (!name || name->isEmpty())
        co_return;
    if (!safeName(*name)) {
        show(QStringLiteral("main2.writeError"));
        co_return;
    }
    // The typed name is not compared with names_ before the write.
    saveTo(folder_ + separator_ + *name);
}

QCoro::Task<> PresetStore::deletePresetFile()
{
    const auto keep = shared_from_this();
    if (!selectedPath()) {
        show(QStringLiteral("main2.errFileSelect"));
        co_return;
    }
    // The check before the dialog keeps it from opening with nothing selected; declining the
    // dialog ends without a message.
    if (!co_await services().confirmed(textOf(QStringLiteral("dialogDelete"))))
        co_return;
    // The list may have been refilled while the dialog was open.
    const auto name = selectedName();
    if (!name) {
        show(QStringLiteral("main2.errFileSelect"));
        co_return;
    }
    const QString path = folder_ + separator_ + *name;
    // A file or a link, never a folder.
    if (!tavrik::removeFileOrLink(path)) {
        show(QStringLiteral("main2.writeError"));
        co_return;
    }
    // Removing the entry locally and moving the index keep the list usable until the relist below
    // replaces names_ from the folder.
    names_.removeAt(selected_);
    selected_ = listsel::afterDelete(selected_, int(names_.size()));
    show(QStringLiteral("main2.presetDeleted"));
    relist();
}
