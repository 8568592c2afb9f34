#pragma once
// A screen's preset files: the model's preset folder, its listing, the
// selected entry, and saving, saving under a new name and deleting. What a
// preset holds comes from the screen through the content callback, so the
// RP2354 image and the labelled text presets share this one store.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "device/screen_services.h"

class PresetStore : public std::enable_shared_from_this<PresetStore> {
public:
    struct Host {
        // The status line (textUpdate of the screen), given a message.
        std::function<void(const QString &message)> show;
        // A rebuild request; the host ignores it once the screen is closed.
        std::function<void()> rebuild;
        // The preset's text, or nothing when it cannot be made (a label with no code).
        std::function<std::optional<QString>()> content;
        // The dialogs.
        std::function<const ScreenServices &()> services;
    };

    // deviceName names the folder: <user data folder>/user/preset/<deviceName>.
    static std::shared_ptr<PresetStore> create(QString deviceName, Host host);

    const QString &presetFolder() const { return folder_; }
    const QStringList &presetFileNames() const { return names_; }
    int selectedPreset() const { return selected_; }
    const QString &pathSeparator() const { return separator_; }

    // A tap on an entry. Any index is kept; one outside the list counts as none.
    void select(int index) { selected_ = index; }
    // The selected entry's name and path, or nothing when no entry of the list is selected.
    std::optional<QString> selectedName() const;
    std::optional<QString> selectedPath() const;

    // Makes sure the folder exists and lists it (name order, hidden entries
    // too, without "." and ".." and the files of unfinished writes),
    // replacing the list in one step; the selection stays on the entry of its
    // name, or none when it is gone.
    QCoro::Task<> loadFiles();
    // The content over the selected preset.
    QCoro::Task<> savePresetFile();
    // The content under a name the user types.
    QCoro::Task<> saveAsPresetFile();
    // The selected preset, after confirmation.
    QCoro::Task<> deletePresetFile();

    // A name typed by the user is one file name: no "/", no NUL, not "." or
    // "..", and not of the form the writer gives its files beside (a sweep
    // would remove it).
    static bool safeName(const QString &name);

private:
    PresetStore(QString deviceName, Host host);
    // Writes the content whole (beside, then renamed into place, over a link too).
    bool writeContent(const QString &path, const QString &content) const;
    // The content to the path, with its message and a new listing.
    void saveTo(const QString &path);
    const ScreenServices &services() const;
    void show(const QString &key) const;
    void rebuild() const;
    void relist();

    QString deviceName_;
    Host host_;
    QString folder_;
    QStringList names_;
    int selected_ = -1;
    QString separator_ = QStringLiteral("/");
};
