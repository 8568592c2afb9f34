/*
 * Lays out the macro editor page over a MacroEditorState that holds the files, command palette,
 * steps, iteration settings and write status. The page hands the state three prompts (key
 * selection, text entry, confirmation) that check a guarded pointer to the page, forwards each
 * list selection, activation, drag or Alt+arrow move and field edit to the state, and redraws from
 * it on changed through one single-shot refresh. Locale and display mode changes rebuild every
 * widget; typed field text lives in members, so a rebuild keeps it.
 */
#include "macroEditor.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async.h"
#include "common/const/option_lists.h"
#include "common/list_selection.h"
#include "common/theme.h"
#include "common/widget/busy_area.h"
#include "common/widget/dialogs.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/list_activation.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "keySelection.h"
#include "later_pages.h"
#include "macro_editor_state.h"

QWidget *makeMacroEditorPage(const QString &address, const QString &deviceName, const QStringList &keyList,
                             SharedParamMap params)
{
    return new MacroEditor(address, deviceName, keyList, std::move(params));
}

// ---- MacroStepList

MacroStepList::MacroStepList(QWidget *parent) : QListWidget(parent)
{
    // InternalMove gives the drag feedback and drop indicator; dropEvent below keeps the list from
    // moving rows itself.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

void MacroStepList::dropEvent(QDropEvent *event)
{
    // The dragged row is taken to be the current one, as a drag starts by pressing on a row.
    const int from = currentRow();
    const QPoint at = event->position().toPoint();
    // to is an insertion index counted before the row leaves: a drop below every row appends, and
    // a drop on the lower half of a row goes after it, so dropping on the lower half of row 2
    // gives 3.
    int to = count();
    if (QListWidgetItem *item = itemAt(at)) {
        const QRect r = visualItemRect(item);
        to = row(item) + (at.y() >= r.center().y() ? 1 : 0);
    }
    // The state moves the step and the list is redrawn from it; the list
    // itself neither moves nor removes a row.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // With no current row there is nothing to move and the drop is only swallowed.
    if (from >= 0)
        emit moveRequested(from, to, false);
}

void MacroStepList::keyPressEvent(QKeyEvent *event)
{
    const int from = currentRow();
    // Only Alt alone counts; with other modifiers held, or at either end of the list, the keys
    // fall through to the list's own handling.
    if (event->modifiers() == Qt::AltModifier && from >= 0) {
        if (event->key() == Qt::Key_Up && from > 0) {
            emit moveRequested(from, from - 1, true);
            return;
        }
        if (event->key() == Qt::Key_Down && from + 1 < count()) {
            // As in dropEvent, to is counted before removal, so moving down one asks for from + 2:
            // from row 1, Alt+Down requests 3 and the row lands at 2, while Alt+Up requests 0.
            emit moveRequested(from, from + 2, true);
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}

// ---- MacroEditor

namespace {

// Four columns and these margins fit 1200 less a scroll bar.
constexpr int kMargin = 16;
constexpr int kColumnGap = 20;
// All three lists share this height, so their bottoms line up.
constexpr int kListHeight = 380;

QColor statusColor() { return QColor(0xE5, 0x39, 0x35); }

TN *heading(const QString &text) { return new TN(text, 18, 700, AppTheme::textColor()); }
// A hint line keeps its height when empty, so the three lists start level.
TN *hint(const QString &text)
{
    auto *t = new TN(text, 12, 400, AppTheme::textColor());
    t->setMinimumHeight(t->fontMetrics().height());
    return t;
}

QListWidget *styledList(QListWidget *list, const QString &name, const QString &heading, int width)
{
    list->setObjectName(name);
    list->setAccessibleName(heading);
    list->setFixedSize(width, kListHeight);
    list->setFont(TN::standardFont(14, 400));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    const QColor text = isDarkMode() ? QColor(Qt::white) : QColor::fromRgba(themecolor::black87);
    const QColor background = isDarkMode() ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white);
    list->setStyleSheet(QStringLiteral("QListWidget { color: %1; background: %2; }"
                                       "QListWidget::item { padding: 4px; }"
                                       "QListWidget::item:selected { background: %3; color: white; padding: 4px; }")
                            .arg(cssColor(text), cssColor(background), cssColor(QColor::fromRgba(themecolor::blue))) +
                        framedListStyle(QStringLiteral("QListWidget"), QColor::fromRgba(themecolor::grey)));
    return list;
}

// Puts the rows and the highlighted row into a list without telling its owner.
void showRows(QListWidget *list, const QStringList &rows, int selected)
{
    // Blocked so the rows and current row set here do not come back as currentRowChanged and call
    // selectFile, selectCommand or selectStep.
    const QSignalBlocker block(list);
    QStringList current;
    for (int i = 0; i < list->count(); ++i)
        current << list->item(i)->text();
    // Items are replaced only when the texts differ, so a refresh that changes just the highlight
    // leaves the items in place.
    if (current != rows) {
        list->clear();
        list->addItems(rows);
    }
    // An index outside the rows, such as -1, leaves no current row and no highlight.
    if (selected >= 0 && selected < rows.size()) {
        list->setCurrentRow(selected);
    } else {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

QLineEdit *numberField(const QString &name, const QString &text)
{
    auto *f = new QLineEdit(text);
    f->setObjectName(name);
    // The accessible name starts as the object name; numberRow replaces it with the shown label.
    f->setAccessibleName(name);
    f->setAlignment(Qt::AlignRight);
    f->setFixedWidth(120);
    f->setFont(TN::standardFont(14, 400));
    const QColor color = isDarkMode() ? QColor(Qt::white) : QColor::fromRgba(themecolor::black87);
    f->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none;"
                                    " border-bottom: 1px solid %2; }")
                         .arg(cssColor(color), cssColor(AppTheme::fieldUnderlineColor())));
    return f;
}

} // namespace

MacroEditor::MacroEditor(QString address, QString deviceName, QStringList keyList, SharedParamMap params,
                         QWidget *parent)
    : BaseFrame(currentStrings().macro().title(), nullptr, nullptr, {}, parent),
      state_(MacroEditorState::create(std::move(address), std::move(deviceName), std::move(keyList),
                                      std::move(params)))
{
    setObjectName(QStringLiteral("MacroEditor"));
    // Prompts may run after the page is gone, so each checks a guarded pointer and answers nullopt
    // once the page is destroyed.
    const QPointer<MacroEditor> self(this);
    MacroEditorState::Prompts prompts;
    prompts.selectKey = [self](QString initial, int fromMacro) -> QCoro::Task<std::optional<QString>> {
        // With no page stack above the page there is nowhere to push KeySelection, so the prompt
        // answers nothing.
        PageStack *stack = self ? PageStack::of(self) : nullptr;
        if (!stack)
            co_return std::nullopt;
        const auto &state = self->state();
        // The page offers the labels that the steps are encoded with.
        const QStringList keyList = state.keyList();
        co_return co_await KeySelection::open(*stack, initial, state.params(), state.deviceName(), fromMacro,
                                              keyList);
    };
    prompts.askText = [self](QString label, QString initial) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await DialogUtils::showEditingDialog(self, label, initial);
    };
    prompts.confirm = [self](QString message) -> QCoro::Task<std::optional<bool>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await DialogUtilsGeneral::showEditingDialog(self, message);
    };
    state_->setPrompts(std::move(prompts));

    // Both connections are made before initState, so an iteration text set during it already
    // reaches iterationText_; the field is still null then and is skipped.
    connect(state_.get(), &MacroEditorState::changed, this, &MacroEditor::scheduleRefresh);
    connect(state_.get(), &MacroEditorState::iterationTextSet, this, [this](const QString &text) {
        iterationText_ = text;
        if (iterationField_)
            iterationField_->setText(text);
    });
    state_->initState();
    // The wait field starts from the state's wait time; after that waitText_ follows only what is
    // typed.
    waitText_ = QString::number(state_->waitTime());
    build();
    onLocaleChanged(this, [this] { build(); });
    onDisplayModeChanged(this, [this] { build(); });
}

MacroEditor::~MacroEditor()
{
    // A write that still runs finishes without this page.
    state_->setShown(false);
    // Emptied so the state keeps no prompt built for this page.
    state_->setPrompts({});
}

QPushButton *MacroEditor::button(const QString &text, const QColor &color, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setFont(TN::standardFont(14, 500));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(36);
    // The padding gives way to the ring's room: the button keeps its size.
    b->setStyleSheet(filledButtonStyle(color, 5, QStringLiteral("padding: 4px 12px;")));
    return b;
}

QPushButton *MacroEditor::MB(const QString &label)
{
    // Each write button's object name ends with its macro number, such as macroButton3.
    auto *mb = button(label, AppTheme::primaryButtonColor(), QStringLiteral("macroButton") + label);
    mb->setFixedWidth(38);
    // At the 38-pixel width there is no room for side padding, so the stylesheet set by button is
    // replaced with one without it.
    mb->setStyleSheet(filledButtonStyle(AppTheme::primaryButtonColor(), 5, QStringLiteral("padding: 4px 0px;")));
    connect(mb, &QPushButton::clicked, this, [this, label] {
        // The write is started and not awaited; its progress reaches the page only through the
        // state, which refresh reads.
        tavrik::startDetached(state_->flashMacro(label), QStringLiteral("macro write"));
    });
    return mb;
}

void MacroEditor::build()
{
    const auto &strings = currentStrings();
    const auto &texts = strings.macro();
    MacroEditorState &s = *state_;
    setTitle(texts.title());

    auto *body = new QWidget;
    // Every call makes a fresh body and reassigns all widget pointers; setBody at the end installs
    // it.
    body->setObjectName(QStringLiteral("macroEditorBody"));
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    columns->setSpacing(kColumnGap);
    columns->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QList<QVBoxLayout *> made;
    // Each column made is kept so a stretch can be added to all of them at the end.
    auto column = [columns, &made] {
        auto *c = new QVBoxLayout;
        c->setSpacing(8);
        columns->addLayout(c);
        made.append(c);
        return c;
    };

    // 1. Files.
    auto *files = column();
    files->addWidget(heading(texts.files()));
    files->addWidget(hint(texts.loadConfig()));
    fileList_ = styledList(new QListWidget, QStringLiteral("fileList"), texts.files(), 200);
    files->addWidget(fileList_);
    auto *saveRow = new QHBoxLayout;
    auto *save = button(strings.save(), AppTheme::primaryButtonColor(), QStringLiteral("saveButton"));
    auto *saveAs = button(strings.saveAs(), AppTheme::primaryButtonColor(), QStringLiteral("saveAsButton"));
    saveRow->addWidget(save);
    saveRow->addWidget(saveAs);
    files->addLayout(saveRow);
    auto *deleteFile = button(strings.delete_(), AppTheme::secondaryButtonColor(), QStringLiteral("deleteButton"));
    files->addWidget(deleteFile);
    // Row -1 (no current row) is not passed to the state.
    connect(fileList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            state_->selectFile(row);
    });
    // Activation goes to activateFile, apart from plain selection.
    listactivation::onActivate(fileList_, [this](int row) { state_->activateFile(row); });
    connect(save, &QPushButton::clicked, this,
            [this] { tavrik::startDetached(state_->saveMacrofile(), QStringLiteral("macro file save")); });
    connect(saveAs, &QPushButton::clicked, this,
            [this] { tavrik::startDetached(state_->saveAsMacrofile(), QStringLiteral("macro file save as")); });
    connect(deleteFile, &QPushButton::clicked, this,
            [this] { tavrik::startDetached(state_->deleteMacrofile(), QStringLiteral("macro file delete")); });

    // 2. Commands.
    auto *commands = column();
    commands->addWidget(heading(texts.commands()));
    commands->addWidget(hint(texts.addCommand()));
    paletteList_ = styledList(new QListWidget, QStringLiteral("paletteList"), texts.commands(), 200);
    commands->addWidget(paletteList_);
    auto *positionRow = new QHBoxLayout;
    auto *positionLabel = new TN(texts.addPosition(), 14, 400, AppTheme::textColor());
    positionRow->addWidget(positionLabel);
    // The dropdown starts at the label positionAdding gives for the state's add position, and each
    // choice goes back through changeAddPosition.
    positionDropdown_ = new DropdownItem(
        [this](const QString &name, const QString &text) { state_->changeAddPosition(name, text); },
        QStringLiteral("addPosition"), positionAdding(), positionAdding().value(s.addPosition()), true);
    positionDropdown_->setObjectName(QStringLiteral("addPosition"));
    positionDropdown_->setLabel(positionLabel);
    positionRow->addWidget(positionDropdown_);
    positionRow->addStretch();
    commands->addLayout(positionRow);
    connect(paletteList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            state_->selectCommand(row);
    });
    // Return, Enter or Space adds the command, as a double click does.
    listactivation::onActivate(
        paletteList_, [this](int row) { state_->activateCommand(row); }, listactivation::Keys::ReturnOrSpace);

    // 3. Configuration.
    auto *config = column();
    config->addWidget(heading(texts.config()));
    config->addWidget(hint(QString()));
    stepList_ = new MacroStepList;
    styledList(stepList_, QStringLiteral("stepList"), texts.config(), 280);
    config->addWidget(stepList_);
    auto *deleteStep =
        button(texts.deleteCommand(), AppTheme::secondaryButtonColor(), QStringLiteral("deleteCommandButton"));
    config->addWidget(deleteStep, 0, Qt::AlignLeft);
    connect(stepList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            state_->selectStep(row);
    });
    listactivation::onActivate(stepList_, [this](int row) { state_->activateStep(row); });
    // A drag and an Alt+arrow both arrive here; the state moves the step and its changed signal
    // redraws the list.
    connect(stepList_, &MacroStepList::moveRequested, this, [this](int from, int to, bool byKeyboard) {
        state_->moveStep(from, to);
        // A dragged row leaves the selection where it was; a row moved by
        // keys takes it along, so that it can be moved on at once.
        if (byKeyboard) {
            state_->selectStep(listsel::movedTo(from, to));
            // refresh runs at once rather than waiting for the queued one, so the moved row is
            // current before the next key press is handled.
            refresh();
        }
    });
    connect(deleteStep, &QPushButton::clicked, this,
            [this] { tavrik::startDetached(state_->deleteCommand(), QStringLiteral("macro step delete")); });

    // 4. Settings and write.
    auto *settings = column();
    auto label = [](const QString &text) { return new TN(text + QStringLiteral(" :"), 14, 500, AppTheme::textColor()); };
    // A labelled number field with its error line; each edit goes to the state.
    auto numberRow = [&](const QString &text, const QString &name, QString *typed,
                         void (MacroEditorState::*take)(const QString &), QPointer<StatusLine> *error) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(text));
        // The field starts from *typed, a member that outlives each build, so a rebuilt field
        // shows the text last typed; take is the state setter each edit is passed to.
        QLineEdit *field = numberField(name + QStringLiteral("Field"), *typed);
        field->setAccessibleName(text);
        row->addWidget(field);
        row->addStretch();
        settings->addLayout(row);
        *error = new StatusLine(12, 400, statusColor());
        (*error)->setObjectName(name + QStringLiteral("Error"));
        settings->addWidget(*error);
        // textEdited fires only for user edits, so setting the field's text from the state does
        // not call the setter back.
        connect(field, &QLineEdit::textEdited, this, [this, typed, take](const QString &t) {
            *typed = t;
            (state_.get()->*take)(t);
        });
        return field;
    };
    iterationField_ = numberRow(texts.iteration(), QStringLiteral("iteration"), &iterationText_,
                                &MacroEditorState::setIterationText, &iterationError_);
    settings->addWidget(hint(texts.zeroIteration()));

    auto *modeRow = new QHBoxLayout;
    auto *modeLabel = label(texts.mode());
    modeRow->addWidget(modeLabel);
    // The dropdown shows the name at index macroMode in modeNames; an index out of range gives an
    // empty value.
    modeDropdown_ = new DropdownItem(
        [this](const QString &name, const QString &text) { state_->changeIterationMode(name, text); },
        QStringLiteral("iterationMode"), s.modeNames(), s.modeNames().value(s.macroMode()), true);
    modeDropdown_->setObjectName(QStringLiteral("iterationMode"));
    modeDropdown_->setLabel(modeLabel);
    modeRow->addWidget(modeDropdown_);
    modeRow->addStretch();
    settings->addLayout(modeRow);

    // Reset each build: on a device without release wait the field and its error line do not
    // exist, and refresh checks waitError_ before using it.
    waitField_ = nullptr;
    waitError_ = nullptr;
    if (s.hasReleaseWait())
        waitField_ = numberRow(texts.waitTime(), QStringLiteral("wait"), &waitText_, &MacroEditorState::setWaitText,
                               &waitError_);

    settings->addSpacing(8);
    settings->addWidget(heading(texts.write()));
    macroButtons_.clear();
    const int macroCount = int(s.macroAddresses().size());
    // One row per buttonRows, up to ten buttons each, numbered from 1 and capped by the address
    // count: with 23 addresses, row 2 holds buttons 21 to 23.
    for (int r = 0; r < s.buttonRows(); ++r) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        for (int n = 10 * r + 1; n <= std::min(10 * r + 10, macroCount); ++n) {
            auto *mb = MB(QString::number(n));
            // "1" alone tells a reader nothing: the heading says what it writes.
            mb->setAccessibleDescription(texts.write());
            row->addWidget(mb);
            macroButtons_.append(mb);
        }
        row->addStretch();
        settings->addLayout(row);
    }
    status_ = new StatusLine(14, 500, statusColor());
    status_->setObjectName(QStringLiteral("statusText"));
    status_->setWordWrap(true);
    status_->setMinimumHeight(44);
    settings->addWidget(status_);
    auto *home = button(strings.backHome(), AppTheme::secondaryButtonColor(), QStringLiteral("backHomeButton"));
    connect(home, &QPushButton::clicked, this, [this] { PageStack::closePage(this); });
    settings->addWidget(home, 0, Qt::AlignLeft);

    // Each column keeps its rows at the top.
    for (QVBoxLayout *c : made)
        c->addStretch();
    setBody(body);
    // refresh at the end fills the new lists and fields from the state at once, without waiting
    // for a changed signal.
    applyTheme();
    refresh();
}

void MacroEditor::scheduleRefresh()
{
    // Changes made before the event loop turns fold into one refresh; the single shot is tied to
    // this page, so it is dropped if the page is destroyed first.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        refresh();
    });
}

void MacroEditor::refresh()
{
    const MacroEditorState &s = *state_;
    showRows(fileList_, s.macroFileNames(), s.selectedFile());
    showRows(paletteList_, s.commandPalette(), s.selectedCommand());
    showRows(stepList_, s.steps(), s.selectedStep());
    positionDropdown_->setValue(positionAdding().value(s.addPosition()));
    // The items are set from modeNames again each time, then the shown value from macroMode.
    modeDropdown_->setItems(s.modeNames());
    modeDropdown_->setValue(s.modeNames().value(s.macroMode()));
    // An error line takes room only while it shows.
    iterationError_->showMessage(s.iterationError(), StatusLine::Kind::Error);
    iterationError_->setVisible(!s.iterationError().isEmpty());
    if (waitError_) {
        waitError_->showMessage(s.waitError(), StatusLine::Kind::Error);
        waitError_->setVisible(!s.waitError().isEmpty());
    }
    // status_ uses showMessage's default kind, unlike the error lines.
    status_->showMessage(s.statusText());
    overlay()->setLoading(s.isLoading());
    // The overlay stops the pointer; this stops the keys, so that no second
    // write starts while one runs.
    setAreaBusy(body(), s.isLoading());
}
