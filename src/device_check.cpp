/*
 * Shows one connected device as a card: its picture, heading, optional firmware notice and error
 * line, port and action buttons, all read from a shared DeviceCheckState. The card rebuilds its
 * whole content on every state, locale or display mode change, deletes the old build later and
 * carries over its tab position and accessible names. Buttons open pages on the nearest page stack
 * or pass manual, notice and settings requests to the state; a click elsewhere on the card opens
 * the settings as well. DeviceSetting is that settings page, its body made by the registry's view
 * builder for the device name.
 */
#include "device_check.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "common/theme.h"
#include "common/widget/accessible_role.h"
#include "common/widget/focus_in_view.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "device/device_profile.h"
#include "device/device_registry.h"
#include "device/picture_paths.h"
#include "device_check_state.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"

namespace {
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kRed = 0xFFF44336;

// Both colours follow dark mode, which is why every render reads them again.
QColor greyText() { return QColor::fromRgba(isDarkMode() ? themecolor::white70 : themecolor::black54); }
QColor warningRed() { return QColor::fromRgba(isDarkMode() ? 0xFFEF5350 : 0xFFE57373); }
// The nearest widget that Tab stops at before the build's first button.
QWidget *focusableBefore(QWidget *first, QWidget *build)
{
    // Walks the focus chain backwards from the first button and skips the build's own widgets; if
    // the chain comes back round to the first button, the result is null.
    for (QWidget *w = first->previousInFocusChain(); w && w != first; w = w->previousInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && !build->isAncestorOf(w))
            return w;
    }
    return nullptr;
}

// The card's picture at its shown size. Every build of a card shows it again:
// it is read and scaled once per asset.
QPixmap cardPicture(const QString &assetPath, qreal pixelRatio)
{
    // The key includes the pixel ratio, so each screen scale gets its own copy; e.g. ratio 2
    // caches a copy fitted into 200 by 200.
    const QString key = QStringLiteral("deviceCard:%1@%2").arg(assetPath).arg(pixelRatio);
    QPixmap scaled;
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    QPixmap pixmap = tavrik::pictures::picture(assetPath);
    // A model without its own icon shows the placeholder, never an empty area.
    if (pixmap.isNull())
        pixmap = tavrik::pictures::picture(tavrik::pictures::noImage);
    // Null only when the placeholder cannot be read either; nothing is cached then and the label
    // stays blank.
    if (pixmap.isNull())
        return {};
    scaled = pixmap.scaled(QSize(100, 100) * pixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The cache may drop entries when it reaches its size limit; a miss only means reading and
    // scaling the picture again.
    QPixmapCache::insert(key, scaled);
    return scaled;
}
} // namespace

DeviceCheck::DeviceCheck(std::shared_ptr<DeviceCheckState> state, QWidget *parent)
    : QFrame(parent), state_(std::move(state))
{
    setObjectName(QStringLiteral("deviceCheck"));
    // A group of controls, not a window of its own; named by its heading below.
    setAccessibleRole(this, QAccessible::Pane);
    keepTogetherInView(this);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each of these three triggers replaces the whole content, so pointers held to the old
    // children must be fetched again afterwards.
    connect(state_.get(), &DeviceCheckState::changed, this, &DeviceCheck::render);
    onLocaleChanged(this, [this] { render(); });
    onDisplayModeChanged(this, [this] { render(); });
    render();
}

QPushButton *DeviceCheck::button(const QString &label) const
{
    // Buttons are matched by their shown text, so the firmware button's label follows the current
    // language.
    for (QPushButton *b : buttons_)
        if (b->text() == label)
            return b;
    return nullptr;
}

QStringList DeviceCheck::buttonLabels() const
{
    QStringList labels;
    for (QPushButton *b : buttons_)
        labels << b->text();
    return labels;
}

QPushButton *DeviceCheck::addButton(const QString &label, char32_t glyph, GlyphStyle style, QSize size,
                                    const QColor &colour, int fontSize, QLayout *into)
{
    // Parented to content_ so the whole build is deleted as one; the caller picks the layout the
    // button joins.
    auto *b = new QPushButton(glyphIcon(glyph, style, 14, Qt::white), label, content_);
    b->setObjectName(label);
    b->setFixedSize(size);
    b->setIconSize(QSize(14, 14));
    b->setFont(TN::standardFont(fontSize, 500));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(filledButtonStyle(colour, 4));
    into->addWidget(b);
    buttons_ << b;
    return b;
}

void DeviceCheck::render()
{
    // A new widget joins the window's tab chain at its end; the new build takes
    // the old one's place, so Tab keeps the cards' order on screen.
    QWidget *tabAnchor = buttons_.isEmpty() ? nullptr : focusableBefore(buttons_.first(), content_);
    // The old build goes on the next turn: render may run inside one of its buttons' clicks.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // Every child pointer is cleared before rebuilding, so the early returns below leave them null
    // instead of pointing into the build that is about to be deleted.
    buttons_.clear();
    picture_ = nullptr;
    heading_ = firmware_ = port_ = nullptr;
    message_ = nullptr;

    DeviceCheckState &s = *state_;
    // The guard runs on every exit, including both early returns; on the hidden card buttons_ is
    // empty, so only the name is set.
    const auto chain = qScopeGuard([this, tabAnchor, &s] {
        // Every card has the same buttons: a reader tells them apart by the
        // card, named by its heading and port.
        const QString card = s.address().isEmpty() ? s.heading() : s.heading() + QStringLiteral(", ") + s.address();
        setAccessibleName(card);
        QWidget *previous = tabAnchor;
        for (QPushButton *b : std::as_const(buttons_)) {
            b->setAccessibleDescription(card);
            if (previous)
                QWidget::setTabOrder(previous, b);
            previous = b;
        }
    });
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    if (s.showsNothing()) {
        // Quimbel and Wenlo: no frame, picture, text or button, and no room taken.
        setVisible(false);
        return;
    }
    setVisible(true);
    // The frame background is set again on every build because dark mode may have changed since
    // the last one.
    restyle(this, QStringLiteral("QFrame#deviceCheck { background: %1; border-radius: 5px; }")
                      .arg(cssColor(QColor::fromRgba(isDarkMode() ? 0xFF444444 : 0xFFF5F5F5))));

    auto *row = new QHBoxLayout(content_);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(16);

    picture_ = new QLabel(content_);
    picture_->setObjectName(QStringLiteral("devicePicture"));
    picture_->setFixedSize(100, 100);
    picture_->setAlignment(Qt::AlignCenter);
    // devicePixelRatioF selects the cached copy for this screen's scale.
    const QPixmap picture = cardPicture(s.iconPath(), devicePixelRatioF());
    if (!picture.isNull())
        picture_->setPixmap(picture);
    // Records which asset the label was asked for, even when no picture could be read.
    picture_->setProperty("assetPath", s.iconPath());
    row->addWidget(picture_, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    row->addLayout(column, 1);
    heading_ = new TN(s.heading(), 16, 500, greyText(), content_);
    heading_->setObjectName(QStringLiteral("heading"));
    column->addWidget(heading_);

    // A notice card stops here: only the heading and, on the right, the notice button; no firmware
    // text, error, port or regular buttons.
    if (s.hardwareNotice()) {
        column->addStretch(1);
        auto *right = new QVBoxLayout;
        row->addLayout(right);
        QPushButton *notice = addButton(QStringLiteral("ハードウェア改修のお知らせ"), 61601, GlyphStyle::solid,
                                        QSize(220, 40), warningRed(), 14, right);
        connect(notice, &QPushButton::clicked, this, [this] { state_->hardwareNoticeAccess(); });
        return;
    }

    const Translations &t = currentStrings();
    // newerFirmware adds both this orange line and, at the end of the build, the update button on
    // the right.
    if (s.newerFirmware()) {
        firmware_ = new TN(t.main().latestFirmware(s.latestFirmwareVersion()), 12, 600, QColor::fromRgba(kOrange),
                           content_);
        firmware_->setObjectName(QStringLiteral("latestFirmware"));
        firmware_->setWordWrap(true);
        column->addWidget(firmware_);
    }
    if (!s.errMessage().isEmpty()) {
        message_ = new StatusLine(12, 600, QColor::fromRgba(kRed), content_);
        message_->showMessage(s.errMessage(), StatusLine::Kind::Error);
        message_->setObjectName(QStringLiteral("errMessage"));
        column->addWidget(message_);
    }
    port_ = new TN(s.address(), 12, 400, greyText(), content_);
    port_->setObjectName(QStringLiteral("port"));
    column->addWidget(port_);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    column->addSpacing(4);
    column->addLayout(buttons);
    const QColor primary = AppTheme::primaryButtonColor();
    // With no profile, only Setting and Manual appear.
    const DeviceProfile *profile = s.profile();
    QPushButton *setting =
        addButton(QStringLiteral("Setting"), 61613, GlyphStyle::solid, QSize(100, 30), primary, 14, buttons);
    connect(setting, &QPushButton::clicked, this, &DeviceCheck::openSettings);
    if (profile && profile->hasControl) {
        QPushButton *control =
            addButton(QStringLiteral("Control"), 62745, GlyphStyle::solid, QSize(100, 30), primary, 14, buttons);
        connect(control, &QPushButton::clicked, this,
                [this] { open(makeDeviceControlPage(state_->address(), state_->deviceName())); });
    }
    if (profile && profile->hasAutoChannel) {
        QPushButton *channels = addButton(QStringLiteral("AutoChannel"), 61672, GlyphStyle::solid, QSize(130, 30),
                                          primary, 14, buttons);
        connect(channels, &QPushButton::clicked, this,
                [this] { open(makeChannelListPage(state_->address(), state_->deviceName())); });
    }
    QPushButton *manual =
        addButton(QStringLiteral("Manual"), 61788, GlyphStyle::regular, QSize(100, 30), primary, 14, buttons);
    connect(manual, &QPushButton::clicked, this, [this] { state_->manualAccess(state_->deviceName()); });
    // The stretch keeps the buttons packed to the left.
    buttons->addStretch(1);

    if (s.newerFirmware()) {
        auto *right = new QVBoxLayout;
        row->addLayout(right);
        QPushButton *update = addButton(t.main2().firmwareUpdate(), 62201, GlyphStyle::solid, QSize(150, 35),
                                        warningRed(), 12, right);
        connect(update, &QPushButton::clicked, this,
                [this] { open(makeFirmUpdatePage(state_->address(), state_->deviceName())); });
        // The stretch holds the update button at the top of the right column.
        right->addStretch(1);
    }
}

void DeviceCheck::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first; the check after it opens settings only for a left release
    // inside the card, so a drag that ends off the card opens nothing.
    QFrame::mouseReleaseEvent(event);
    // On the notice card a tap changes nothing that is visible.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && !state_->hardwareNotice())
        openSettings();
}

void DeviceCheck::openSettings()
{
    // requestSettings can refuse, and then no page is created.
    if (state_->requestSettings())
        open(new DeviceSetting(state_->deviceName(), state_->direction(), state_->address()));
}

void DeviceCheck::open(QWidget *page)
{
    // Without a page stack above the card the page is deleted, as nothing else would own it.
    if (PageStack *stack = PageStack::of(this))
        stack->open(page);
    else
        delete page;
}

DeviceSetting::DeviceSetting(QString deviceName, QString direction, QString address, QWidget *parent)
    : BaseFrame(deviceName.toUpper(), nullptr, nullptr, {}, parent), deviceName_(std::move(deviceName)),
      direction_(std::move(direction)), address_(std::move(address))
{
    setObjectName(QStringLiteral("DeviceSetting"));
    const DeviceProfile *profile = DeviceRegistry::get(deviceName_);
    // A name with no registered profile or no view builder gets a plain "None" body.
    QWidget *body = profile && profile->viewBuilder ? profile->viewBuilder(deviceName_, direction_, address_)
                                                    : new TN(QStringLiteral("None"));
    setBody(body);
}
