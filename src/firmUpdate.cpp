/*
 * Builds the firmware update page of one device and keeps it in step with its FirmUpdateState. The
 * constructor lays out a two-pane stack, connects the list and buttons to the state, and starts
 * the state once the page has drawn itself. render then reads every shown value from the state; it
 * runs again on each changed signal and on each display mode change. The amber warning lives on
 * the loading overlay and is placed again whenever the overlay resizes or shows. The destructor
 * and returnToMainScreen both hand the state its dispose call.
 */
#include "firmUpdate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/async.h"
#include "common/theme.h"
#include "common/widget/busy_area.h"
#include "common/widget/list_activation.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "example_app.h"
#include "firm_update_state.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"

namespace {

// ARGB values with full alpha: red is used for the Update button, error messages and the
// version-required line, green for the up-to-date line, amber for the warning.
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kAmber = 0xFFFFC107;

// Called on every render, so a button takes the theme's colours again after a display mode change.
void styleButton(QPushButton *b, const QColor &colour)
{
    b->setFixedSize(FirmUpdate::buttonSize);
    b->setFont(TN::standardFont(14, 500));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(filledButtonStyle(colour, 4));
}

} // namespace

// The page is made without a parent: whoever receives it must place it on a page stack or parent
// it.
QWidget *makeFirmUpdatePage(const QString &address, const QString &deviceName)
{
    return new FirmUpdate(address, deviceName);
}

// state_ is made from address_ and deviceName_ after they were moved in; this holds only because
// the header declares those two members before state_.
FirmUpdate::FirmUpdate(QString address, QString deviceName, QWidget *parent)
    : BaseFrame(QString(), nullptr, nullptr, {}, parent), address_(std::move(address)),
      deviceName_(std::move(deviceName)), state_(FirmUpdateState::create(address_, deviceName_))
{
    setObjectName(QStringLiteral("FirmUpdate"));
    auto *body = new QWidget;
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(24, 24, 24, 24);
    content_ = new QStackedWidget(body);
    outer->addWidget(content_);
    outer->addStretch(1);

    auto *toolPane = new QWidget;
    auto *toolLayout = new QVBoxLayout(toolPane);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolText_ = new TN(QString(), 12, 400, AppTheme::textColor(), toolPane);
    toolLayout->addWidget(toolText_);
    toolLayout->addStretch(1);
    // The tool pane is index 0 and the columns index 1; render shows pane 0 only while the updater
    // is downloading.
    content_->addWidget(toolPane);

    columns_ = new QWidget;
    auto *row = new QHBoxLayout(columns_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(50);
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    heading_ = new TN(QString(), 16, 400, AppTheme::textColor(), columns_);
    instruction_ = new TN(QString(), 14, 400, AppTheme::textColor(), columns_);
    list_ = new QListWidget(columns_);
    list_->setFixedSize(listSize, listSize);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFont(TN::standardFont(14, 400));
    status_ = new StatusLine(16, 400, QColor::fromRgba(kRed), columns_);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    update_ = new QPushButton(columns_);
    backHome_ = new QPushButton(columns_);
    buttons->addWidget(update_);
    buttons->addWidget(backHome_);
    buttons->addStretch(1);
    left->addWidget(heading_);
    left->addWidget(instruction_);
    left->addWidget(list_);
    left->addWidget(status_);
    left->addLayout(buttons);
    left->addStretch(1);
    row->addLayout(left);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 20, 0, 0);
    version_ = new TN(QString(), 18, 500, QColor::fromRgba(kGreen), columns_);
    right->addWidget(version_);
    right->addStretch(1);
    row->addLayout(right);
    row->addStretch(1);
    content_->addWidget(columns_);
    setBody(body);

    // Row -1 comes while the list is emptied or has no current row, and the state's own row needs
    // no second selectFile call.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != state_->selectedFile())
            state_->selectFile(row);
    });
    listactivation::enterWithoutChoosing(list_);
    connect(update_, &QPushButton::clicked, this,
            [this] { tavrik::startDetached(state_->update(), QStringLiteral("firmware update")); });
    connect(backHome_, &QPushButton::clicked, this, [this] { PageStack::closePage(this); });
    connect(state_.get(), &FirmUpdateState::changed, this, &FirmUpdate::render);
    connect(state_.get(), &FirmUpdateState::returnToMainScreen, this, &FirmUpdate::returnToMainScreen);
    onDisplayModeChanged(this, [this] { render(); });

    OverlayLoading *layer = overlay();
    warning_ = new TN(QString(), 16, 600, QColor::fromRgba(kAmber), layer);
    warning_->setAlignment(Qt::AlignCenter);
    warning_->hide();
    // The warning is a child of the overlay, so its place depends on the overlay's size and is
    // worked out in eventFilter.
    layer->installEventFilter(this);

    render();
    // Rendering first gives every widget its text before the state starts and emits changed.
    state_->initState();
}

FirmUpdate::~FirmUpdate() { state_->dispose(); }

void FirmUpdate::returnToMainScreen()
{
    // Only while this page is still on its stack: a closed page opens nothing.
    PageStack *stack = PageStack::of(this);
    // A page already gone from its stack, or never on one, returns without disposing the state or
    // opening a main window.
    if (!stack || stack->indexOf(this) < 0)
        return;
    state_->dispose();
    stack->replace(this, new ExampleApp);
}

bool FirmUpdate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == overlay() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeWarning();
    return BaseFrame::eventFilter(watched, event);
}

void FirmUpdate::placeWarning()
{
    if (!warning_)
        return;
    QWidget *layer = overlay();
    warning_->adjustSize();
    // The label's width is its hint plus 20, capped at the overlay's width; with a hint of 300 on
    // an 800-wide overlay, w is 320 and x is 240. Its bottom edge sits 60 px above the overlay's
    // bottom.
    const int w = std::min(layer->width(), warning_->sizeHint().width() + 20);
    warning_->setGeometry((layer->width() - w) / 2, layer->height() - 60 - warning_->sizeHint().height(), w,
                          warning_->sizeHint().height());
    warning_->raise();
}

void FirmUpdate::render()
{
    const FirmUpdateState &s = *state_;
    const Translations &t = currentStrings();
    const QColor text = AppTheme::textColor();
    setTitle(t.firm().title());

    toolText_->set(t.firm().updaterDownloading(), 12, 400, text);
    content_->setCurrentIndex(s.updaterDownloading() ? 0 : 1);

    heading_->set(t.firm().files(), 16, 400, text);
    instruction_->set(t.firm().instruction(), 14, 400, text);
    const QColor primary = AppTheme::primaryButtonColor();
    list_->setStyleSheet(QStringLiteral("QListWidget { color: %1; background: transparent; outline: 0; }"
                                        "QListWidget::item { padding: 4px; border: none; }"
                                        "QListWidget::item:selected { padding: 4px; border: none; background: %2; "
                                        "color: white; }")
                             .arg(cssColor(text), cssColor(primary)) +
                         framedListStyle(QStringLiteral("QListWidget"), AppTheme::dividerColor()));
    list_->setAccessibleName(t.firm().files());
    {
        // With signals blocked, clear and setCurrentRow do not reach the currentRowChanged
        // handler, so render never calls back into selectFile.
        const QSignalBlocker block(list_);
        QStringList shown;
        for (int i = 0; i < list_->count(); ++i)
            shown << list_->item(i)->text();
        // The items are rebuilt only when their names differ, so an unchanged list keeps its
        // scroll position.
        if (shown != s.firmwareFileNames()) {
            list_->clear();
            list_->addItems(s.firmwareFileNames());
        }
        list_->setCurrentRow(s.selectedFile());
        // clearSelection removes any highlight left when the state holds no selected file.
        if (s.selectedFile() < 0)
            list_->clearSelection();
    }
    // Every message of a run is a failure but the completion.
    const auto &done = LocaleSettings::instance();
    // The status is checked against the completion text of both languages, so a message written
    // before a language switch still shows as a status and not as an error.
    const bool completed = s.statusText() == done.translations(AppLocale::en).firm().completeUpdate()
                           || s.statusText() == done.translations(AppLocale::ja).firm().completeUpdate();
    status_->showMessage(s.statusText(), completed ? StatusLine::Kind::Status : StatusLine::Kind::Error);
    update_->setText(t.firm().update());
    styleButton(update_, QColor::fromRgba(kRed));
    backHome_->setText(t.backHome());
    styleButton(backHome_, AppTheme::secondaryButtonColor());

    // This value is checked before updateRequired, so it gives an empty line whatever
    // updateRequired says.
    if (s.latestVersion() == 65535)
        version_->set(QString(), 18, 500, text);
    else if (s.updateRequired())
        version_->set(t.firm().verUpRequired(s.latestVersion()), 18, 500, QColor::fromRgba(kRed));
    else
        version_->set(t.firm().verUpNotRequired(), 18, 500, QColor::fromRgba(kGreen));

    OverlayLoading *layer = overlay();
    // What the overlay covers cannot be reached by keyboard either: no second
    // run starts from a focused button.
    setAreaBusy(content_, s.isUpdating() || s.isLoading());
    if (s.isUpdating()) {
        // A negative progress value gives the overlay no percentage, and an empty progress message
        // gives it no message.
        const std::optional<double> percent =
            s.progressPercent() >= 0 ? std::optional<double>(s.progressPercent()) : std::nullopt;
        const std::optional<QString> message =
            s.progressMessage().isEmpty() ? std::nullopt : std::optional<QString>(s.progressMessage());
        layer->setState(true, percent, s.elapsed(), message);
        warning_->set(t.firm().doNotDisconnect(), 16, 600, QColor::fromRgba(kAmber));
        warning_->show();
        // The warning's text and size may have changed, so it is placed again right after it is
        // shown.
        placeWarning();
    } else {
        layer->setState(s.isLoading());
        warning_->hide();
    }
}
