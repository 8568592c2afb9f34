/*
 * The state behind the macro editor page: it holds the device's macro addresses and command
 * palette, the file listing, the program's steps, iteration count and wait, and acts on the page's
 * gestures. Every change emits changed() so the page redraws, and messages go through textUpdate
 * for a number of seconds. Questions go to the prompts_ answerers as coroutines; each coroutine
 * that awaits one takes a weak_ptr first and, on resuming, stops when the state is gone or no
 * longer shown, so a closed page gets no edits. initState must run after create, since the
 * profile, palette and file listing come from it. flashMacro encodes the program, sends it over
 * the serial address, then keeps a numbered copy as a file.
 */
#include "macro_editor_state.h"

#include <QDir>
#include <QTimer>

#include "common/async.h"
#include "common/const/option_lists.h"
#include "device/preset_store.h"
#include "common/func.h"
#include "common/kept_file.h"
#include "common/list_selection.h"
#include "device/device_profile.h"
#include "device/device_registry.h"
#include "i18n/locale_settings.h"

namespace {

// The prefix of every "Macro" step built here, from the macro kind and the step separator.
const QString kMacroKindPrefix = macro::macroKind + macro::stepSeparator; // "Macro => "

} // namespace

// Each question runs on a copy of the page's answerer, which thus lives as
// long as the question, even when the page goes meanwhile.
QCoro::Task<std::optional<QString>> MacroEditorState::selectKey(QString initialText, int fromMacro)
{
    const auto ask = prompts_.selectKey;
    // With no answerer set, the question reads as cancelled.
    if (!ask)
        co_return std::nullopt;
    co_return co_await ask(initialText, fromMacro);
}

QCoro::Task<std::optional<QString>> MacroEditorState::askText(QString label, QString initialText)
{
    const auto ask = prompts_.askText;
    if (!ask)
        co_return std::nullopt;
    co_return co_await ask(label, initialText);
}

QCoro::Task<bool> MacroEditorState::confirmDelete()
{
    const auto ask = prompts_.confirm;
    if (!ask)
        co_return false;
    const QString message = currentStrings().dialogDelete();
    const std::optional<bool> answer = co_await ask(message);
    // Only an explicit yes counts; a dismissed question (nullopt) or a missing answerer is a no.
    co_return answer == std::optional<bool>(true);
}

// The state must be owned by a shared_ptr: the coroutines take weak_from_this and flashMacro takes
// shared_from_this, which need such an owner.
std::shared_ptr<MacroEditorState> MacroEditorState::create(QString address, QString deviceName, QStringList keyList,
                                                           SharedParamMap params)
{
    return std::make_shared<MacroEditorState>(std::move(address), std::move(deviceName), std::move(keyList),
                                              std::move(params));
}

MacroEditorState::MacroEditorState(QString address, QString deviceName, QStringList keyList, SharedParamMap params)
    : address_(std::move(address)), deviceName_(std::move(deviceName)), keyList_(std::move(keyList)),
      params_(std::move(params))
{
}

void MacroEditorState::initState()
{
    // With an unknown device name the profile is null: palette, addresses and file list stay
    // empty, yet the iteration field still gets "1".
    profile_ = DeviceRegistry::get(deviceName_.toLower());
    if (profile_) {
        macroAddresses_ = profile_->macroAddresses;
        commandPalette_ = profile_->macroCommands;
        keyCodes_ = profile_->keyCodes;
        modeNames_ = macro::modeNames(*profile_);
        // Rows of ten buttons, rounded up: 25 macro addresses give (25 + 9) / 10 = 3 rows.
        buttonRows_ = int((macroAddresses_.size() + 9) / 10);
        tavrik::startDetached(loadFiles(), QStringLiteral("macro file listing"));
    }
    iterationText_ = QStringLiteral("1");
    iterationValid_ = true;
    emit iterationTextSet(iterationText_);
    emit changed();
}

// Only a short-form profile has a release wait; no profile has none.
bool MacroEditorState::hasReleaseWait() const { return profile_ && macro::isShortForm(*profile_); }

// ---- gestures

void MacroEditorState::selectFile(int row)
{
    selectedFile_ = row;
    emit changed();
}

void MacroEditorState::selectCommand(int row)
{
    selectedCommand_ = row;
    emit changed();
}

void MacroEditorState::selectStep(int row)
{
    selectedStep_ = row;
    emit changed();
}

void MacroEditorState::activateFile(int row)
{
    // Selecting first matters: readMacroFile reads the file at selectedFile_.
    selectFile(row);
    tavrik::startDetached(readMacroFile(), QStringLiteral("macro file load"));
}

void MacroEditorState::activateCommand(int row)
{
    selectCommand(row);
    // A row out of range, such as -1 for no row, only selects; the new step goes next to the
    // selected step.
    if (row >= 0 && row < commandPalette_.size())
        tavrik::startDetached(addCommand(commandPalette_[row], selectedStep_), QStringLiteral("macro step add"));
}

void MacroEditorState::activateStep(int row)
{
    selectStep(row);
    if (row >= 0 && row < steps_.size())
        tavrik::startDetached(editCommand(steps_[row], row), QStringLiteral("macro step edit"));
}

// ---- modes and palette

void MacroEditorState::applyMode(int mode)
{
    macroMode_ = mode;
    // Modes 0 and 1 share the device's macro commands; 2 to 4 swap in their own palettes; any
    // other number sets the mode but keeps the palette. The steps are kept in every case.
    switch (mode) {
    case 0:
    case 1: listMacroItemUpdate(); break;
    case 2: listDualTriggerItemUpdate(); break;
    case 3: listTapHoldItemUpdate(); break;
    case 4: listDoubleTapItemUpdate(); break;
    default: break;
    }
}

void MacroEditorState::changeIterationMode(const QString &, const QString &modeName)
{
    // The mode number is the name's index in modeNames_; an unknown name changes nothing.
    const qsizetype mode = modeNames_.indexOf(modeName);
    if (mode < 0)
        return;
    applyMode(int(mode));
    emit changed();
}

void MacroEditorState::changeAddPosition(const QString &, const QString &positionName)
{
    // The first entry of positionAdding gives 0; any other name gives 1, which addCommand takes as
    // "above".
    addPosition_ = positionName == positionAdding().value(0) ? 0 : 1;
    emit changed();
}

// Without a profile the palette is empty.
void MacroEditorState::listMacroItemUpdate() { commandPalette_ = profile_ ? profile_->macroCommands : QStringList(); }
void MacroEditorState::listDualTriggerItemUpdate() { commandPalette_ = dualTriggerItem(); }
void MacroEditorState::listTapHoldItemUpdate() { commandPalette_ = tapHoldItem(); }
void MacroEditorState::listDoubleTapItemUpdate() { commandPalette_ = doubleTapItem(); }

// ---- steps

// The step a key kind makes of the key selection's answer: only the key of a
// combination, and a macro number answered from the macro panel becomes a
// "Macro" step.
QString MacroEditorState::stepFromKey(const QString &kind, QString result) const
{
    // A combination keeps only its key: "Shift + A" becomes "A", as mid(plus + 3) skips the " + ".
    const qsizetype plus = result.indexOf(QStringLiteral(" + "));
    if (plus >= 0)
        result = result.mid(plus + 3);
    if (result.isEmpty())
        return {};
    if (result.contains(macro::macroPrefix))
        return kMacroKindPrefix + result;
    return macro::joinStep(kind, result);
}

// Asks for the argument of a step of the kind and gives the step, or "" when
// the answer makes none. `current` is the argument of the step being edited.
QCoro::Task<QString> MacroEditorState::askStep(QString kind, std::optional<QString> current)
{
    // Every awaited call takes named values only: g++ 12 mishandles
    // temporaries of a conditional inside a co_await.
    const auto &texts = currentStrings().macro();
    const int macroCount = int(macroAddresses_.size());
    const QString argument = current.value_or(QString());
    QString step;
    // Key kinds ask with 1 as fromMacro, trigger kinds with 0.
    if (macro::isKeyKind(kind)) {
        const std::optional<QString> answer = co_await selectKey(argument, 1);
        step = stepFromKey(kind, answer.value_or(QString()));
    } else if (macro::isTriggerKind(kind)) {
        // The dual trigger's kinds start from nothing even when edited.
        QString initial = argument;
        if (kind == QLatin1String("Press Write") || kind == QLatin1String("Release Write"))
            initial.clear();
        const std::optional<QString> answer = co_await selectKey(initial, 0);
        // A cancelled or empty answer makes no step.
        if (answer && !answer->isEmpty())
            step = macro::joinStep(kind, *answer);
    } else if (macro::isWaitKind(kind)) {
        QString label = texts.inputTimeSec();
        if (kind == QLatin1String("Wait msec"))
            label = texts.inputTimemSec();
        QString initial = QStringLiteral("0");
        int fallback = 0;
        if (current) {
            // An edit answered with no number keeps the wait it had.
            initial = *current;
            fallback = macro::parseDecimal(*current).value_or(0);
        }
        const std::optional<QString> answer = co_await askText(label, initial);
        // Editing a "Wait msec" of 250 and answering "abc" gives 250 again; a new wait answered
        // "abc" gives 0, and 0 or below makes no step.
        const int v = macro::parseDecimal(answer.value_or(QString())).value_or(fallback);
        if (v > 0)
            step = macro::joinStep(kind, QString::number(v));
    } else if (kind == macro::macroKind) {
        const QString label = texts.inputMacroNum(macroCount);
        QString initial = QStringLiteral("1");
        if (current)
            initial = *current;
        const std::optional<QString> answer = co_await askText(label, initial);
        const int v = macro::parseDecimal(answer.value_or(QString())).value_or(0);
        // The number must lie in 1 to the count of macro addresses: with 4 addresses, "5" makes no
        // step.
        if (v >= 1 && v <= macroCount)
            step = kMacroKindPrefix + macro::macroPrefix + QString::number(v);
    }
    co_return step;
}

QCoro::Task<> MacroEditorState::addCommand(QString kind, int selected)
{
    // Taken before the question, so that after it a page closed meanwhile is noticed instead of
    // edited.
    const std::weak_ptr<MacroEditorState> weak = weak_from_this();
    const std::optional<QString> none;
    const QString step = co_await askStep(kind, none);
    const auto self = weak.lock();
    if (!self || !shown_ || step.isEmpty())
        co_return;
    const bool above = addPosition_ == 1;
    // The place comes from listsel::insertPosition, given the selected row, the step count and
    // whether the add position is above.
    steps_.insert(listsel::insertPosition(selected, int(steps_.size()), above), step);
    emit changed();
}

QCoro::Task<> MacroEditorState::editCommand(QString text, int index)
{
    const std::weak_ptr<MacroEditorState> weak = weak_from_this();
    const macro::StepParts parts = macro::splitStep(text);
    const std::optional<QString> current = parts.argument;
    const QString step = co_await askStep(parts.kind, current);
    const auto self = weak.lock();
    // The index is checked again after the question, since a load or a delete may have changed the
    // steps meanwhile.
    if (!self || !shown_ || step.isEmpty() || index < 0 || index >= steps_.size())
        co_return;
    steps_[index] = step;
    emit changed();
}

QCoro::Task<> MacroEditorState::deleteCommand()
{
    const std::weak_ptr<MacroEditorState> weak = weak_from_this();
    // With no step selected, an error shows and no question is asked.
    if (listsel::effective(selectedStep_, int(steps_.size())) < 0) {
        textUpdate(currentStrings().macro().errSelectCommand(), 5);
        co_return;
    }
    const bool yes = co_await confirmDelete();
    const auto self = weak.lock();
    if (!self || !shown_ || !yes)
        co_return;
    // Looked up again, since the steps may have changed during the question; the selection then
    // moves as listsel::afterDelete gives.
    const int at = listsel::effective(selectedStep_, int(steps_.size()));
    if (at < 0)
        co_return;
    steps_.removeAt(at);
    selectedStep_ = listsel::afterDelete(at, int(steps_.size()));
    emit changed();
}

void MacroEditorState::moveStep(int from, int to)
{
    const int count = int(steps_.size());
    // `to` may equal the count, which means after the last step; other values out of range change
    // nothing.
    if (from < 0 || from >= count || to < 0 || to > count)
        return;
    const QString step = steps_.takeAt(from);
    steps_.insert(listsel::movedTo(from, to), step);
    emit changed();
}

// ---- fields

namespace {
// A field's text taken as typed: an integer replaces the value at once.
bool takeInteger(const QString &text, int &value)
{
    // A text that is no integer leaves the value at its last good number, so program() keeps using
    // that while the error shows.
    const auto v = macro::parseDecimal(text);
    if (v)
        value = *v;
    return v.has_value();
}
} // namespace

void MacroEditorState::setIterationText(const QString &text)
{
    iterationValid_ = takeInteger(text, iterationCount_);
    emit changed();
}

void MacroEditorState::setWaitText(const QString &text)
{
    waitValid_ = takeInteger(text, waitTime_);
    emit changed();
}

// The iteration field's message is fixed: it reads the same in both languages.
QString MacroEditorState::iterationError() const
{
    return iterationValid_ ? QString() : QStringLiteral("Enter the number.");
}

QString MacroEditorState::waitError() const { return waitValid_ ? QString() : currentStrings().macro().enterNumber(); }

// The program uses the last good numbers even while a field shows an error.
macro::Program MacroEditorState::program() const { return {macroMode_, iterationCount_, steps_, waitTime_}; }

// ---- files

QString MacroEditorState::folderPath() const
{
    // Built from the current folder at each call; loadFiles builds macroFolder_ the same way from
    // the awaited folder.
    return currentFolderPath() + pathSeparator_ + QStringLiteral("user") + pathSeparator_ + QStringLiteral("macro") +
           pathSeparator_ + deviceName_;
}

bool MacroEditorState::writeFile(const QString &name) const
{
    const QString folder = folderPath();
    // False when the folder cannot be made; a non-empty answer from writeWholeFile counts as a
    // failed write too.
    if (!tavrik::makeFolders(folder))
        return false;
    const QByteArray bytes = macro::fileText(deviceName_, program()).toUtf8();
    return tavrik::writeWholeFile(folder + pathSeparator_ + name, bytes).isEmpty();
}

QCoro::Task<> MacroEditorState::loadFiles()
{
    const std::weak_ptr<MacroEditorState> weak = weak_from_this();
    // Without a profile the listing stays empty.
    if (!profile_)
        co_return;
    const QString base = co_await getCurrentFolder();
    const auto self = weak.lock();
    // The folder is awaited, so the state may be gone when it arrives.
    if (!self)
        co_return;
    macroFolder_ = base + pathSeparator_ + QStringLiteral("user") + pathSeparator_ + QStringLiteral("macro") +
                   pathSeparator_ + deviceName_;
    // The selection stays on its file: after the "NN" copy or a "Save as"
    // a "Save" still writes the file the user picked.
    tavrik::relistKeepingSelection(macroFolder_, macroFileNames_, selectedFile_);
    emit changed();
    emit filesListed();
}

QCoro::Task<> MacroEditorState::saveMacrofile(std::optional<int> number)
{
    if (!profile_)
        co_return;
    const auto &texts = currentStrings();
    if (number) {
        // The copy kept after a write, silently.
        writeFile((QStringLiteral("0") + QString::number(*number)).right(2));
        co_await loadFiles();
        co_return;
    }
    // An empty program is never saved by hand.
    if (steps_.isEmpty()) {
        textUpdate(texts.macro().errCommand(), 5);
        co_return;
    }
    const int selected = listsel::effective(selectedFile_, int(macroFileNames_.size()));
    if (selected < 0) {
        textUpdate(texts.macro().errFile(), 5);
        co_return;
    }
    // "Save" writes over the selected file.
    if (!writeFile(macroFileNames_[selected])) {
        textUpdate(texts.main2().writeError(), 5);
        co_return;
    }
    textUpdate(texts.macro().saved(), 5);
    co_await loadFiles();
}

QCoro::Task<> MacroEditorState::saveAsMacrofile()
{
    const std::weak_ptr<MacroEditorState> weak = weak_from_this();
    if (!profile_)
        co_return;
    if (steps_.isEmpty()) {
        textUpdate(currentStrings().macro().errCommand(), 5);
        co_return;
    }
    const QString label = currentStrings().macro().inputFile();
    const QString empty;
    const std::optional<QString> answer = co_await askText(label, empty);
    const auto self = weak.lock();
    // A cancelled or empty name saves nothing.
    if (!self || !shown_ || !answer || answer->isEmpty())
        co_return;
    const auto &texts = currentStrings();
    // The one rule for a typed file name, shared with the preset files.
    if (!PresetStore::safeName(*answer) || !writeFile(*answer)) {
        textUpdate(texts.main2().writeError(), 5);
        co_return;
    }
    textUpdate(texts.macro().saved(), 5);
    co_await loadFiles();
}

QCoro::Task<> MacroEditorState::readMacroFile()
{
    const std::weak_ptr<MacroEditorState> weak = weak_from_this();
    const int selected = listsel::effective(selectedFile_, int(macroFileNames_.size()));
    // Nothing is read without a profile or a selected file.
    if (!profile_ || selected < 0)
        co_return;
    const QString path = macroFolder_ + pathSeparator_ + macroFileNames_[selected];
    QString text;
    // A folder, a pipe, a device, an oversized file or one that cannot be
    // read reads as nothing, which is no macro file.
    try {
        text = co_await ReadFile(path, macro::kFileCap);
    } catch (const std::exception &) {
        text.clear();
    }
    const auto self = weak.lock();
    if (!self || !shown_)
        co_return;
    // A file for another device or not parsable, as the empty text above is, is refused with the
    // device error.
    const auto file = macro::parseFile(text, deviceName_.toLower(), *profile_);
    if (!file) {
        textUpdate(currentStrings().macro().errDevice(), 5);
        co_return;
    }
    // The load replaces the count, its text, the mode and the steps; the wait is left as it was.
    iterationCount_ = file->iterationCount;
    iterationText_ = file->iterationText;
    iterationValid_ = true;
    emit iterationTextSet(iterationText_);
    applyMode(file->mode);
    steps_ = file->steps;
    textUpdate(currentStrings().macro().loaded(), 5);
    emit changed();
}

QCoro::Task<> MacroEditorState::deleteMacrofile()
{
    const std::weak_ptr<MacroEditorState> weak = weak_from_this();
    if (!profile_)
        co_return;
    if (listsel::effective(selectedFile_, int(macroFileNames_.size())) < 0) {
        textUpdate(currentStrings().macro().errFile(), 5);
        co_return;
    }
    const bool yes = co_await confirmDelete();
    const auto self = weak.lock();
    if (!self || !shown_ || !yes)
        co_return;
    const int selected = listsel::effective(selectedFile_, int(macroFileNames_.size()));
    // Looked up again, since the listing may have changed during the question.
    if (selected < 0)
        co_return;
    const QString path = macroFolder_ + pathSeparator_ + macroFileNames_[selected];
    // A file or a link alone is deleted; a folder in the listing stays.
    if (!tavrik::removeFileOrLink(path)) {
        textUpdate(currentStrings().main2().writeError(), 5);
        co_return;
    }
    // The row goes from the list at once, then the folder is listed again.
    macroFileNames_.removeAt(selected);
    selectedFile_ = listsel::afterDelete(selected, int(macroFileNames_.size()));
    textUpdate(currentStrings().macro().deleted(), 5);
    co_await loadFiles();
}

// ---- the write

QCoro::Task<> MacroEditorState::flashMacro(QString number)
{
    // Keeps the state alive to the end of the write, even when the page closes.
    const std::shared_ptr<MacroEditorState> self = shared_from_this();
    // flashEnded is emitted once on every path, whether the write went or not.
    if (!profile_) {
        emit flashEnded(false);
        co_return;
    }
    // The encoder may refuse the program; its refusal names the message and how long it shows.
    const macro::Encoding encoding = macro::encode(*profile_, program(), keyList_, number);
    if (!encoding.ok()) {
        textUpdate(textOf(encoding.refusal->key), encoding.refusal->seconds);
        emit flashEnded(false);
        co_return;
    }
    // isLoading_ holds for the whole serial write, and changed() lets the page show it.
    isLoading_ = true;
    emit changed();

    bool failed = false;
    // The first two cells are the header, sent with SerialWriteCheck; a failure there stops the
    // write. Later failures are only recorded.
    for (qsizetype i = 0; i < encoding.cells.size(); ++i) {
        const QString command = encoding.cells[i].command();
        if (i < 2) {
            // The header with retries: a block whose mode or count did not
            // arrive is not written on.
            const bool done = co_await SerialWriteCheck(0, address_, command);
            if (!done) {
                failed = true;
                break;
            }
        } else {
            // Every step cell and the terminator are still sent.
            const bool done = co_await SerialWrite(address_, command);
            failed = failed || !done;
        }
    }

    // The number's digits name the kept copy: "3" gives file "03"; digits that fail to parse give
    // 0, so "00".
    const int n = macro::parseDigits(number).value_or(0);
    if (!failed)
        tavrik::startDetached(saveMacrofile(n), QStringLiteral("macro file save"));
    isLoading_ = false;
    emit changed();
    const auto &texts = currentStrings();
    textUpdate(failed ? texts.main2().writeError() : texts.macro().written(), 5);
    emit flashEnded(!failed);
}

// ---- status line

void MacroEditorState::textUpdate(const QString &message, int seconds)
{
    // A message while the page is hidden is dropped and starts no timer.
    if (!shown_)
        return;
    // Cleared first, with its own changed(), so a message equal to the one shown still redraws as
    // new.
    statusText_.clear();
    emit changed();
    statusText_ = message;
    emit changed();
    emit statusShown(message, seconds);
    // Never cancelled: an older message's timer may clear a newer message.
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, this, [this] {
        if (!shown_)
            return;
        statusText_.clear();
        emit changed();
    });
}
