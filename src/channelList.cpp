/*
 * Builds the channel table page of one port from a ChannelListState that the page owns. The
 * widgets never hold the data: the state's changed signal, a locale change and a display-mode
 * change all call render, which rewrites titles, colours, the running list and the table rows from
 * the state. User actions go straight to the state, which then signals a new render. The
 * rendering_ flag stops the signals raised by render's own setChecked and setCurrentRow from
 * flowing back into the state. Table row widgets are kept across renders, and rows are only added
 * or removed to match the state's entry count.
 */
#include "channelList.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "channel_list_state.h"
#include "common/async.h"
#include "common/theme.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/focus_in_view.h"
#include "common/widget/list_activation.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/tn.h"
#include "i18n/control_names.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"

namespace {
constexpr char32_t kReloadGlyph = 0xF021;
constexpr char32_t kDeleteGlyph = 0xF1F8;
constexpr int kNameWidth = 250;
constexpr int kRowHeight = 44;
constexpr int kHeadingHeight = 40;

// The glyph is kept as a property so that paintIcon can redraw the icon in a new colour at every
// render when the theme changes.
QToolButton *iconButton(char32_t glyph, const QString &objectName, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setFixedSize(36, 36);
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("glyph", uint(glyph));
    return b;
}

// The icon in the text colour; under the pointer a faint wash of that colour
// (the style's own light panel would swallow a white icon), and a ring while
// it has the keyboard focus.
void paintIcon(QToolButton *b, const QColor &colour)
{
    b->setIcon(glyphIcon(char32_t(b->property("glyph").toUInt()), GlyphStyle::solid, 18, colour));
    QColor wash = AppTheme::textColor();
    // Hover uses the text colour at alpha 36 and pressed uses it at 72, so the wash follows both
    // light and dark themes.
    wash.setAlpha(36);
    restyle(b, QStringLiteral("QToolButton { background: transparent; }"
                              "QToolButton:hover { background: %1; }"
                              "QToolButton:pressed { background: %2; }")
                       .arg(cssColor(wash), cssColor(QColor(wash.red(), wash.green(), wash.blue(), 72))) +
                   focusRingStyle(QStringLiteral("QToolButton"), 6));
}

QString listStyle()
{
    // The frame colour is read at each call, so the panel follows theme changes when render
    // restyles it.
    return QStringLiteral("border: 1px solid %1; border-radius: 4px; background: transparent;")
        .arg(cssColor(AppTheme::dividerColor()));
}
} // namespace

ChannelList::ChannelList(const QString &address, const QString &deviceName, QWidget *parent)
    : BaseFrame(QString(), nullptr, nullptr, {}, parent), state_(new ChannelListState(address, deviceName, this))
{
    setObjectName(QStringLiteral("ChannelList"));
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(32);

    auto *left = new QVBoxLayout;
    // Both heading rows are as high as the reload button, so the two lists line up.
    auto *leftHeading = new QHBoxLayout;
    runningHeading_ = new TN(QString(), 16, 500, AppTheme::textColor(), body);
    reload_ = iconButton(kReloadGlyph, QStringLiteral("reload"), controlnames::reload(), body);
    leftHeading->addWidget(runningHeading_);
    leftHeading->addWidget(reload_);
    leftHeading->addStretch(1);
    auto *leftHeadingRow = new QWidget(body);
    leftHeadingRow->setFixedHeight(kHeadingHeight);
    leftHeadingRow->setLayout(leftHeading);
    leftHeading->setContentsMargins(0, 0, 0, 0);
    left->addWidget(leftHeadingRow);
    running_ = new QListWidget(body);
    running_->setObjectName(QStringLiteral("runningApps"));
    // Both columns use columnWidth by listHeight, so the running list and the table panel have the
    // same size.
    running_->setFixedSize(columnWidth, listHeight);
    running_->setSelectionMode(QAbstractItemView::SingleSelection);
    running_->setFont(TN::standardFont(14, 400));
    left->addWidget(running_);
    left->addStretch(1);
    columns->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *rightHeading = new QHBoxLayout;
    tableHeading_ = new TN(QString(), 16, 500, AppTheme::textColor(), body);
    enabled_ = new QCheckBox(body);
    enabled_->setObjectName(QStringLiteral("enableAutoChannel"));
    enabled_->setFont(TN::standardFont(14, 400));
    rightHeading->addWidget(tableHeading_);
    rightHeading->addSpacing(16);
    rightHeading->addWidget(enabled_);
    rightHeading->addStretch(1);
    auto *rightHeadingRow = new QWidget(body);
    rightHeadingRow->setFixedHeight(kHeadingHeight);
    rightHeadingRow->setLayout(rightHeading);
    rightHeading->setContentsMargins(0, 0, 0, 0);
    right->addWidget(rightHeadingRow);
    auto *tableScroll = tableScroll_ = new QScrollArea(body);
    tableScroll->setObjectName(QStringLiteral("registeredApps"));
    tableScroll->setFixedSize(columnWidth, listHeight);
    // Resizable, so the rows host takes the panel's width and scrolls once its rows grow past
    // listHeight.
    tableScroll->setWidgetResizable(true);
    // The rows' controls are the Tab stops; the panel around them is none.
    tableScroll->setFocusPolicy(Qt::NoFocus);
    keepFocusInView(tableScroll);
    rowsHost_ = new QWidget;
    rowsHost_->setObjectName(QStringLiteral("rows"));
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(8, 4, 8, 4);
    rowsLayout_->setSpacing(0);
    // The trailing stretch keeps rows packed at the top; renderRows inserts each new row just
    // before it.
    rowsLayout_->addStretch(1);
    tableScroll->setWidget(rowsHost_);
    right->addWidget(tableScroll);
    right->addStretch(1);
    columns->addLayout(right);
    columns->addStretch(1);
    setBody(body);

    connect(reload_, &QToolButton::clicked, this, [this] {
        // The load runs detached, and its result arrives through the state's changed signal.
        tavrik::startDetached(state_->loadProcessList(), QStringLiteral("loadProcessList"));
    });
    connect(running_, &QListWidget::currentRowChanged, this, [this](int row) {
        // render's clear and setCurrentRow also fire this signal, and rendering_ keeps them from
        // selecting anything; row is -1 after a clear, and the bound check keeps it inside the
        // state's list.
        if (!rendering_ && row >= 0 && row < state_->runningApps().size())
            state_->selectApp(state_->runningApps().at(row));
    });
    // A double click, or Return on the current row, registers the application.
    listactivation::onActivate(running_, [this](int row) {
        // Uses the item's text, which renderRunning keeps equal to the state's list; the state
        // ignores a name already in the table.
        if (QListWidgetItem *item = running_->item(row))
            state_->addToListB(item->text());
    });
    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) {
        // Without this guard, render's setChecked would rewrite the file at every render.
        if (!rendering_)
            state_->setEnabled(on);
    });

    connect(state_, &ChannelListState::changed, this, &ChannelList::render);
    onLocaleChanged(this, [this] { render(); });
    onDisplayModeChanged(this, [this] { render(); });
    // The first render runs before initState, so the page shows the state's defaults while the
    // loads start.
    render();
    state_->initState();
}

void ChannelList::render()
{
    const Translations &t = currentStrings();
    const ChannelListState &s = *state_;
    // Set before any widget is updated and cleared only after the rows are rebuilt, so it covers
    // every signal that render can set off.
    rendering_ = true;
    setTitle(t.autoChannel().channelSetting() + QStringLiteral(" - ") + s.address());
    const QColor text = AppTheme::textColor();
    runningHeading_->set(t.autoChannel().processList(), 16, 500, text);
    tableHeading_->set(t.autoChannel().registeredProcess(), 16, 500, text);
    // Both lists take the focus: each is named by its heading.
    running_->setAccessibleName(runningHeading_->text());
    tableScroll_->setAccessibleName(tableHeading_->text());
    paintIcon(reload_, text);
    reload_->setAccessibleName(controlnames::reload());
    reload_->setToolTip(controlnames::reload());
    enabled_->setText(t.autoChannel().enableAutoChannel());
    // This fires toggled, which the rendering_ flag ignores.
    enabled_->setChecked(s.enabled());
    // The style draws the box in Base, its mark in Text and its edge a shade
    // darker than Window: a white mark in a dark box, a near-black one in a
    // white box, each box with an edge that stands out from the page.
    QPalette p = enabled_->palette();
    const bool dark = isDarkMode();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, dark ? QColor(Qt::white) : QColor::fromRgb(0x212121));
    p.setColor(QPalette::Base, dark ? AppTheme::pageBackgroundColor() : QColor(Qt::white));
    p.setColor(QPalette::Window, QColor::fromRgb(dark ? 0xC8C8C8 : 0x9E9E9E));
    enabled_->setPalette(p);
    // The shared ring in place of the style's faint dotted frame.
    restyle(enabled_, focusRingStyle(QStringLiteral("QCheckBox")) + QStringLiteral("QCheckBox { padding: 2px 4px; }"));
    // Restyled at each render because the text colour changes with the display mode.
    restyle(running_, QStringLiteral("QListWidget { color: %1; background: transparent; }"
                                     "QListWidget::item { padding: 4px; }")
                              .arg(cssColor(text)) +
                          framedListStyle(QStringLiteral("QListWidget"), AppTheme::dividerColor(), 4, 4));
    restyle(tableScroll_,
            QStringLiteral("QScrollArea#registeredApps { %1 } QWidget#rows { background: transparent; }")
                .arg(listStyle()));
    renderRunning();
    renderRows();
    overlay()->setState(s.isLoading());
    rendering_ = false;
}

void ChannelList::renderRunning()
{
    const QStringList &apps = state_->runningApps();
    QStringList shown;
    for (int i = 0; i < running_->count(); ++i)
        shown << running_->item(i)->text();
    // Items are rebuilt only when the names differ, so an unchanged list keeps its scroll
    // position.
    if (shown != apps) {
        running_->clear();
        running_->addItems(apps);
    }
    const std::optional<QString> &selected = state_->selectedApp();
    // A selected application that is no longer running gives -1, which clears the current row.
    const int row = selected ? int(apps.indexOf(*selected)) : -1;
    if (running_->currentRow() != row)
        running_->setCurrentRow(row);
    // The selection is cleared as well as the current row.
    if (row < 0)
        running_->clearSelection();
}

ChannelList::Row ChannelList::makeRow()
{
    Row row;
    row.widget = new QWidget(rowsHost_);
    row.widget->setFixedHeight(kRowHeight);
    auto *line = new QHBoxLayout(row.widget);
    line->setContentsMargins(4, 0, 0, 0);
    line->setSpacing(8);
    row.name = new QLabel(row.widget);
    row.name->setObjectName(QStringLiteral("process"));
    row.name->setTextFormat(Qt::PlainText);
    row.name->setFixedWidth(kNameWidth);
    row.name->setFont(TN::standardFont(14, 400));
    line->addWidget(row.name);
    row.channel = new DropdownItem(
        [this](const QString &name, const QString &item) {
            // The drop-down's name is the row index as text, set by renderRows and read back here
            // with toInt; an item that channelOfItem does not know, such as a stored out-of-range
            // value, changes nothing.
            if (const std::optional<int> channel = state_->channelOfItem(item))
                state_->updateChannel(name.toInt(), *channel);
        },
        QString(), {}, std::nullopt, true, row.widget);
    row.channel->setObjectName(QStringLiteral("channel"));
    line->addWidget(row.channel);
    line->addStretch(1);
    // Its tooltip and accessible name follow the language at every render.
    row.remove = iconButton(kDeleteGlyph, QStringLiteral("delete"), currentStrings().delete_(), row.widget);
    QToolButton *remove = row.remove;
    connect(remove, &QToolButton::clicked, this,
            [this, remove] { state_->removeFromListB(remove->property("row").toInt()); });
    line->addWidget(row.remove);
    return row;
}

void ChannelList::renderRows()
{
    const ChannelListState &s = *state_;
    const int count = int(s.processes().size());
    while (rows_.size() > count) {
        // A row may go inside its own button's click.
        QWidget *gone = rows_.takeLast().widget;
        // Hidden now so the row vanishes at once; deleteLater waits until the click that led to
        // removeFromListB and this render has finished.
        gone->hide();
        gone->deleteLater();
    }
    while (rows_.size() < count) {
        rows_.append(makeRow());
        // count() - 1 is the position of the trailing stretch, so each new row goes after the
        // existing ones and above the stretch.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, rows_.last().widget);
    }
    const QColor text = AppTheme::textColor();
    const QString deleteText = currentStrings().delete_();
    for (int i = 0; i < count; ++i) {
        const Row &row = rows_[i];
        const QString name = s.processText(i);
        // The name is elided to kNameWidth so the label fits; the tooltip and accessible name
        // carry the full text.
        row.name->setText(row.name->fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth));
        row.name->setToolTip(name);
        row.name->setAccessibleName(name);
        restyle(row.name, QStringLiteral("color: %1;").arg(cssColor(text)));
        // The index used as the name is how makeRow's callback knows which entry to update.
        row.channel->setName(QString::number(i));
        // Items are reset at each render because channelItems depends on the row's stored value.
        row.channel->setItems(s.channelItems(i));
        row.channel->setValue(s.channelText(i));
        // The row's name stands beside its drop-down; it carries the whole name.
        row.channel->setLabel(row.name);
        row.remove->setProperty("row", i);
        row.remove->setToolTip(deleteText);
        row.remove->setAccessibleName(deleteText);
        // Every row's button has the same name: its application tells them apart.
        row.remove->setAccessibleDescription(name);
        // Row 0 cannot be deleted and is drawn grey, matching the state, which refuses to remove
        // index 0.
        row.remove->setEnabled(i != 0);
        paintIcon(row.remove, i == 0 ? QColor::fromRgba(themecolor::grey) : text);
    }
}

QWidget *makeChannelListPage(const QString &address, const QString &deviceName)
{
    // No parent is given, so whoever shows the page takes ownership of it.
    return new ChannelList(address, deviceName);
}
