/*
 * Runs the key selection page in two layers: KeySelectionState holds the initial text, the
 * assignment being built and the shown tab, and emits changed on each setKey or selectTab, while
 * KeySelection builds the widgets from it. Each change queues one rebuild, which updates the
 * selection text and replaces the shown panel, carrying over each key grid's Tab stop and the
 * focused control by object name. Panels report picked keys through setKey, and OK or Cancel
 * closes the page through PageStack with or without the selection.
 */
#include "keySelection.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/const/key_catalogue.h"
#include "common/theme.h"
#include "common/widget/focus_in_view.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "input/key_grid.h"
#include "input/keyboard.h"
#include "input/macro.h"
#include "input/numPad.h"
#include "input/pad.h"

// ---- KeySelectionState ----

KeySelectionState::KeySelectionState(QString initialText, SharedParamMap params, QString deviceName, int fromMacro,
                                     QStringList keyList, QObject *parent)
    : QObject(parent), initialText_(std::move(initialText)), params_(std::move(params)),
      deviceName_(std::move(deviceName)), fromMacro_(fromMacro), keyList_(std::move(keyList))
{
    // The panels read the map; a screen without one lends an empty map.
    if (!params_)
        params_ = std::make_shared<ParamMap>();
    // Tab labels are taken once, in the language current at construction; selectTab matches
    // against this list and build draws its tabs from it, so a label and its index stay in step.
    const auto &input = currentStrings().input();
    tabLabels_ = {input.keyboard(), input.nmf(), input.pad(), input.macro()};
}

SharedParamMap KeySelectionState::panelParams() const
{
    // "keyboard" may name a layout the screen's labels are not (a value
    // outside the four, or a layout write that failed): a key is offered
    // under the label that its write will encode. The list itself tells its
    // catalogue: "keyboardLength" does not always say it (the Sundra2's map
    // holds 0 while its screen encodes with the extended lists).
    if (keyList_.isEmpty())
        return params_;
    // Legacy is tried before Extended: the first catalogue whose labels match keyList decides the
    // layout, and a list that neither recognises leaves the map as it is.
    for (const KeyCatalogue catalogue : {KeyCatalogue::Legacy, KeyCatalogue::Extended}) {
        const std::optional<int> layout = keycat::layoutOfLabels(catalogue, keyList_);
        if (!layout)
            continue;
        // keyboardLength is 0 for the legacy catalogue and 1 for the extended one; if the map
        // already holds both values, it is handed on unchanged.
        const int length = catalogue == KeyCatalogue::Legacy ? 0 : 1;
        if (params_->value(QStringLiteral("keyboard")) == layout &&
            params_->value(QStringLiteral("keyboardLength")) == length)
            return params_;
        // The change goes into a copy, so the screen's shared map is never rewritten: a map
        // holding keyboardLength 0 whose keyList matches only the extended labels yields a copy
        // with keyboardLength 1 and the layout found.
        auto shown = std::make_shared<ParamMap>(*params_);
        shown->insert(QStringLiteral("keyboard"), *layout);
        shown->insert(QStringLiteral("keyboardLength"), length);
        return shown;
    }
    return params_;
}

void KeySelectionState::start() { setKey(initialText_); }

void KeySelectionState::setKey(const QString &text)
{
    selection_ = text;
    emit changed();
}

void KeySelectionState::selectTab(const QString &label)
{
    // indexOf gives -1 for a label not in tabLabels, which panel() maps to None.
    tabIndex_ = int(tabLabels_.indexOf(label));
    emit changed();
}

KeySelectionState::Panel KeySelectionState::panel() const
{
    switch (tabIndex_) {
    case 0: return Panel::Keyboard;
    case 1: return Panel::NumPad;
    case 2: return Panel::Pad;
    case 3: return Panel::Macro;
    default: return Panel::None;
    }
}

// ---- KeySelection ----

namespace {
constexpr int kPageMargin = 20;
QColor clearColor() { return QColor(0xE5, 0x39, 0x35); }
QColor tabColor() { return QColor::fromRgba(themecolor::blue); }
} // namespace

KeySelection::KeySelection(QString initialText, SharedParamMap params, QString deviceName, int fromMacro,
                           QStringList keyList, QWidget *parent)
    : BaseFrame(currentStrings().input().title(), nullptr, nullptr, {}, parent),
      state_(new KeySelectionState(std::move(initialText), std::move(params), std::move(deviceName), fromMacro,
                                   std::move(keyList), this))
{
    setObjectName(QStringLiteral("KeySelection"));
    // start runs before changed is connected, so its emit queues no rebuild; build then shows the
    // initial text directly.
    state_->start();
    build();
    // From here on every changed signal goes through scheduleRebuild.
    connect(state_, &KeySelectionState::changed, this, &KeySelection::scheduleRebuild);
    // A display mode change builds the whole page anew with colours read again; build clears
    // rebuildPending_, so a rebuild already queued then does nothing.
    onDisplayModeChanged(this, [this] { build(); });
}

QCoro::Task<std::optional<QString>> KeySelection::open(PageStack &stack, QString initialText, SharedParamMap params,
                                                       QString deviceName, int fromMacro, QStringList keyList)
{
    auto *page = new KeySelection(std::move(initialText), std::move(params), std::move(deviceName), fromMacro,
                                  std::move(keyList));
    // Only the result is used after the wait: the page is gone by then.
    co_return co_await stack.pushFor<QString>(page);
}

QPushButton *KeySelection::button(const QString &text, const QColor &color, const QString &name)
{
    // "&" is shown as it is ("Num Pad, Mouse & Functions"), not as a shortcut mark.
    auto *b = new QPushButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    b->setObjectName(name);
    b->setFont(TN::standardFont(14, 500));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    b->setStyleSheet(filledButtonStyle(color, 5, QStringLiteral("padding: 6px 18px;")));
    return b;
}

void KeySelection::build()
{
    const auto &strings = currentStrings();
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("keySelectionBody"));
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    col->setSpacing(12);
    col->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // 1. The instruction.
    col->addWidget(new TN(strings.input().selectKey(), 16, 500, AppTheme::textColor()));

    // 2. The assignment being built, Clear, OK and Cancel.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->setAlignment(Qt::AlignLeft);
    selectionBox_ = new QFrame;
    selectionBox_->setObjectName(QStringLiteral("selectionBox"));
    selectionBox_->setMinimumSize(360, 48);
    // Box colours are read from the display mode at build time and change only when the page is
    // built again.
    const QColor boxBackground = isDarkMode() ? QColor(0x21, 0x21, 0x21) : QColor(Qt::white);
    const QColor boxText = isDarkMode() ? QColor(Qt::white) : QColor::fromRgba(themecolor::black87);
    selectionBox_->setStyleSheet(QStringLiteral("QFrame#selectionBox { background: %1; border: 1px solid %2;"
                                                " border-radius: 4px; }")
                                     .arg(cssColor(boxBackground), cssColor(QColor::fromRgba(themecolor::grey))));
    auto *boxLayout = new QHBoxLayout(selectionBox_);
    boxLayout->setContentsMargins(12, 4, 12, 4);
    selectionText_ = new TN(state_->selection(), 18, 700, boxText);
    selectionText_->setObjectName(QStringLiteral("selectionText"));
    boxLayout->addWidget(selectionText_);
    actions->addWidget(selectionBox_);
    auto *clear = button(strings.clear(), clearColor(), QStringLiteral("clearButton"));
    // Clear goes through setKey like a panel's report, so the box and the panel are redrawn from
    // the empty selection.
    connect(clear, &QPushButton::clicked, this, [this] { state_->setKey(QString()); });
    auto *ok = button(strings.ok(), AppTheme::successButtonColor(), QStringLiteral("okButton"));
    // OK closes with the selection as the result even when it is empty; Cancel below closes with
    // no result.
    connect(ok, &QPushButton::clicked, this, [this] { PageStack::closePage(this, QVariant(state_->selection())); });
    auto *cancel = button(strings.cancel(), AppTheme::secondaryButtonColor(), QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, [this] { PageStack::closePage(this); });
    actions->addWidget(clear);
    actions->addWidget(ok);
    actions->addWidget(cancel);
    col->addLayout(actions);

    // 3. The tabs, all alike.
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(10);
    tabs->setAlignment(Qt::AlignLeft);
    tabs->addWidget(new TN(strings.input().source(), 16, 500, AppTheme::textColor()));
    tabs->addSpacing(6);
    const QStringList labels = state_->tabLabels();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto *tab = button(labels[i], tabColor(), QStringLiteral("tabButton%1").arg(i));
        // Each tab button carries its own label, and selectTab finds the index by that label.
        connect(tab, &QPushButton::clicked, this, [this, label = labels[i]] { state_->selectTab(label); });
        tabs->addWidget(tab);
    }
    col->addLayout(tabs);

    // 4. The panel of the shown tab.
    panelHolder_ = new QWidget;
    panelLayout_ = new QVBoxLayout(panelHolder_);
    panelLayout_->setContentsMargins(0, 8, 0, 0);
    col->addWidget(panelHolder_);
    placePanel(QString());

    // Clearing the flag makes a rebuild queued before this build return at once, as the new body
    // already shows the state.
    rebuildPending_ = false;
    setBody(body);
}

void KeySelection::scheduleRebuild()
{
    // Runs after the handler of the pressed button has returned: the panel
    // that holds that button is replaced only then.
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    // rebuildPending_ folds several changes made before the event loop turns into one queued call.
    QMetaObject::invokeMethod(this, &KeySelection::rebuild, Qt::QueuedConnection);
}

void KeySelection::rebuild()
{
    // A build that ran after the call was queued has cleared the flag; the queued call then has
    // nothing to do.
    if (!rebuildPending_)
        return;
    rebuildPending_ = false;
    selectionText_->setText(state_->selection());
    // A key picked by keyboard keeps the focus on its place in the new panel.
    QString focused;
    if (panel_) {
        // Each grid's current button is saved by grid name before the panel goes, so placePanel
        // can put the Tab stop back on the same button of the new panel.
        for (const KeyGrid *grid : panel_->findChildren<KeyGrid *>())
            if (grid->current())
                gridStops_.insert(grid->name(), grid->current()->objectName());
        QWidget *f = QApplication::focusWidget();
        if (f && panel_->isAncestorOf(f)) {
            focused = f->objectName();
            // Held here while the panel goes, so that it does not pass on to
            // the next control; holding it scrolls nothing.
            holdFocusInPlace(panelHolder_);
        }
    }
    // panel_ is a QPointer, so with no panel (unknown tab) this deletes nothing and goes straight
    // to placePanel.
    delete panel_;
    placePanel(focused);
}

void KeySelection::placePanel(const QString &focused)
{
    panel_ = makePanel();
    if (!panel_)
        return;
    panelLayout_->addWidget(panel_);
    panel_->show();
    // When grid->button finds nothing for the saved name, the grid keeps its own current button.
    for (KeyGrid *grid : panel_->findChildren<KeyGrid *>())
        if (KeyButtonBase *stop = grid->button(gridStops_.value(grid->name())))
            grid->setCurrent(stop);
    if (focused.isEmpty())
        return;
    // The focused control is looked up by object name; if the new panel has none of that name, the
    // current button of a key grid that is a direct child of the panel takes the focus instead, so
    // keyboard users stay inside the panel.
    QWidget *w = panel_->findChild<QWidget *>(focused);
    const KeyGrid *grid = panel_->findChild<KeyGrid *>(QString(), Qt::FindDirectChildrenOnly);
    if (!w && grid)
        w = grid->current();
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

QWidget *KeySelection::makePanel()
{
    const KeySelectionState &s = *state_;
    // Panels get a guarded pointer to the state, so a report arriving after the state is destroyed
    // is dropped.
    auto onSelect = [state = QPointer<KeySelectionState>(state_)](const QString &text) {
        if (state)
            state->setKey(text);
    };
    // Panels read the map from panelParams, which may be a copy carrying the layout of the
    // screen's keyList.
    const SharedParamMap params = s.panelParams();
    switch (s.panel()) {
    case KeySelectionState::Panel::Keyboard:
        return new InputKeyboard(onSelect, s.selection(), params, s.fromMacro());
    case KeySelectionState::Panel::NumPad:
        return new InputNumPad(onSelect, s.selection(), params, s.deviceName(), s.fromMacro());
    case KeySelectionState::Panel::Pad:
        return new InputPad(onSelect, params, s.deviceName());
    case KeySelectionState::Panel::Macro:
        return new InputMacro(onSelect, params, s.deviceName(), s.fromMacro());
    case KeySelectionState::Panel::None:
        break;
    }
    return nullptr;
}
