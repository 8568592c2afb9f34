/*
 * Builds the main window page: a fixed-width side panel with logo, version, web links, choosers
 * and licence link, beside a scroll area holding one DeviceCheck card per state card.
 * ExampleAppState owns the data. Its changed signal and any locale or display mode change all call
 * render, which retranslates and restyles every part and then syncs the cards with the state's
 * list. fitBody pins the body to the page's viewport so the device area scrolls on its own, and
 * runs again on each resize and show.
 */
#include "example_app.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/async.h"
#include "common/const/option_lists.h"
#include "common/fonts.h"
#include "common/func.h"
#include "common/theme.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/focus_in_view.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_parts.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "device/picture_paths.h"
#include "device_check.h"
#include "device_check_state.h"
#include "i18n/control_names.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"
#include "licence.h"

namespace {
constexpr QRgb kYellow = 0xFFFFEB3B;
const QColor kWhite = Qt::white;

// The maker's pages on the video and social services.
const QString kYouTube = QStringLiteral("https://www.youtube.com/@tavrik-device");
const QString kX = QStringLiteral("https://x.com/tavrik_device");
} // namespace

TavrikLogo::TavrikLogo(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("tavrikLogo"));
    setFixedSize(180, 30);
    setAlignment(Qt::AlignCenter);
    const QPixmap logo = tavrik::pictures::picture(tavrik::pictures::makerLogo);
    // A null picture leaves the label empty; otherwise the picture is scaled to the label's size
    // times the pixel ratio, keeping its aspect.
    if (!logo.isNull())
        setPixmap(logo.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TavrikLogo::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a left-button release that ends inside the logo counts as a tap, so pressing and then
    // dragging off it does nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // tap() decides whether this tap opens the page; with no PageStack above the logo nothing
    // opens.
    if (state_.tap()) {
        if (PageStack *stack = PageStack::of(this))
            stack->open(makePointerEditPage());
    }
}

ExampleApp::ExampleApp(QWidget *parent) : BaseFrame(QString(), nullptr, nullptr, {}, parent)
{
    setObjectName(QStringLiteral("ExampleApp"));
    // Parented to this page, so the state lives and dies with it.
    state_ = new ExampleAppState(this);

    bodyWidget_ = new QWidget;
    bodyWidget_->setObjectName(QStringLiteral("mainBody"));
    auto *row = new QHBoxLayout(bodyWidget_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The side panel.
    side_ = new QWidget(bodyWidget_);
    side_->setObjectName(QStringLiteral("sidePanel"));
    // The panel keeps sidePanelWidth, 250 pixels, which fitBody adds to the device area's minimum
    // width.
    side_->setFixedWidth(sidePanelWidth);
    side_->setAutoFillBackground(true);
    auto *panel = new QVBoxLayout(side_);
    panel->setContentsMargins(25, 24, 25, 24);
    panel->setSpacing(10);
    panel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    logo_ = new TavrikLogo(side_);
    panel->addWidget(logo_, 0, Qt::AlignHCenter);
    settingTool_ = new TN({}, 18, 400, kWhite, side_);
    version_ = new TN(QStringLiteral("ver. ") + QString::number(kToolVersion), 16, 400, kWhite, side_);
    notice_ = new TN({}, 14, 400, QColor::fromRgba(kYellow), side_);
    notice_->setObjectName(QStringLiteral("toolVersionNotice"));
    notice_->setAlignment(Qt::AlignHCenter);
    for (TN *t : {settingTool_, version_, notice_})
        panel->addWidget(t, 0, Qt::AlignHCenter);
    panel->addSpacing(8);

    struct Link {
        QString key;
        char32_t glyph;
        GlyphStyle style;
        QString address;
    };
    // Each key is stored on its button and looked up again in render; a key with no text is shown
    // as it is.
    const QList<Link> links{
        {QStringLiteral("main.officialWeb"), 61461, GlyphStyle::regular, serverUrl() + QStringLiteral("/")},
        {QStringLiteral("main.toolDownload"), 63203, GlyphStyle::solid, serverUrl() + QStringLiteral("/download/")},
        {QStringLiteral("YouTube"), 61799, GlyphStyle::brands, kYouTube},
        {QStringLiteral("X (Twitter)"), 58907, GlyphStyle::brands, kX},
    };
    for (const Link &l : links) {
        QPushButton *b = tBtn(l.key, l.glyph, int(l.style), l.address, AppTheme::subTitleButtonColor());
        panel->addWidget(b, 0, Qt::AlignHCenter);
    }
    panel->addSpacing(12);

    languageLabel_ = new TN(QStringLiteral("Language/言語"), 12, 600, kWhite, side_);
    language_ = new DropdownItem(
        [this](const QString &name, const QString &text) {
            // The state's change coroutine runs detached, so the panel doesn't wait for it; the
            // next render sets the chooser's value again from the state.
            tavrik::startDetached(state_->changeLanguage(name, text), QStringLiteral("changeLanguage"));
        },
        QStringLiteral("language"), arrayLanguage(), state_->languageValue());
    // The heading stands above the chooser's box, not beside it.
    language_->setLabel(languageLabel_->text());
    panel->addWidget(languageLabel_);
    panel->addWidget(chooserBox(language_));
    displayModeLabel_ = new TN(QStringLiteral("Display Mode"), 12, 600, kWhite, side_);
    displayMode_ = new DropdownItem(
        [this](const QString &name, const QString &text) {
            tavrik::startDetached(state_->changeDisplayMode(name, text), QStringLiteral("changeDisplayMode"));
        },
        QStringLiteral("displayMode"), arrayDisplayMode(), state_->displayModeValue());
    displayMode_->setLabel(displayModeLabel_->text());
    panel->addWidget(displayModeLabel_);
    panel->addWidget(chooserBox(displayMode_));
    panel->addSpacing(8);

    licences_ = new QPushButton(QStringLiteral("OSS Licences"), side_);
    licences_->setObjectName(QStringLiteral("ossLicences"));
    licences_->setFlat(true);
    licences_->setCursor(Qt::PointingHandCursor);
    licences_->setFont(TN::standardFont(10, 600));
    // The licence page opens only when this page sits inside a PageStack.
    connect(licences_, &QPushButton::clicked, this, [this] {
        if (PageStack *stack = PageStack::of(this))
            stack->open(new LicencePage);
    });
    panel->addWidget(licences_, 0, Qt::AlignHCenter);
    row->addWidget(side_);

    // The device area scrolls by itself; the side panel stays where it is.
    deviceArea_ = new QScrollArea(bodyWidget_);
    deviceArea_->setObjectName(QStringLiteral("deviceArea"));
    deviceArea_->setFrameShape(QFrame::NoFrame);
    // Resizable so the inner column follows the viewport's width, while the card list keeps its
    // fixed deviceListWidth.
    deviceArea_->setWidgetResizable(true);
    deviceArea_->setFocusPolicy(Qt::NoFocus);
    styleScrollBars(deviceArea_);
    keepFocusInView(deviceArea_);
    auto *area = new QWidget;
    auto *areaColumn = new QVBoxLayout(area);
    areaColumn->setContentsMargins(24, 24, 24, 24);
    areaColumn->setSpacing(8);
    cardList_ = new QWidget(area);
    cardList_->setObjectName(QStringLiteral("deviceList"));
    cardList_->setFixedWidth(deviceListWidth);
    cardLayout_ = new QVBoxLayout(cardList_);
    cardLayout_->setContentsMargins(0, 0, 0, 0);
    cardLayout_->setSpacing(12);
    areaColumn->addWidget(cardList_);
    // Shown in place of the card list when the state finds no device; render sets their texts and
    // colours.
    noDevice_ = new TN({}, 14, 400, AppTheme::textColor(), area);
    noDevice_->setObjectName(QStringLiteral("noDevice"));
    noDeviceHint_ = new TN({}, 14, 400, AppTheme::textColor(), area);
    noDeviceHint_->setObjectName(QStringLiteral("noDeviceUSBcheck"));
    areaColumn->addWidget(noDevice_);
    areaColumn->addWidget(noDeviceHint_);
    areaColumn->addStretch(1);
    deviceArea_->setWidget(area);
    row->addWidget(deviceArea_, 1);

    setBody(bodyWidget_);
    refresh_ = new FloatingButton(glyph::rotate, GlyphStyle::solid, AppTheme::primaryButtonColor());
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh_, &QPushButton::clicked, this,
            [this] { tavrik::startDetached(state_->refresh(), QStringLiteral("refresh")); });
    setFloatingActionButton(refresh_);

    connect(state_, &ExampleAppState::changed, this, &ExampleApp::render);
    onLocaleChanged(this, [this] { render(); });
    onDisplayModeChanged(this, [this] { render(); });
    // The first render runs before state_->start(), so the page shows its starting state before
    // any change signal.
    render();
    state_->start();
}

QPushButton *ExampleApp::tBtn(const QString &label, char32_t glyph, int style, const QString &address,
                              const QColor &colour)
{
    // The text is left empty here and filled in by render from the labelKey property, so a
    // language change retranslates it.
    auto *b = new QPushButton(glyphIcon(glyph, GlyphStyle(style), 14, Qt::white), QString(), side_);
    b->setObjectName(label);
    b->setProperty("labelKey", label);
    b->setProperty("address", address);
    b->setFixedSize(200, 35);
    b->setIconSize(QSize(14, 14));
    b->setFont(TN::standardFont(14, 400));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(filledButtonStyle(colour, 4));
    connect(b, &QPushButton::clicked, this,
            [address] { tavrik::startDetached(webAccess(address), QStringLiteral("webAccess")); });
    links_ << b;
    return b;
}

QWidget *ExampleApp::chooserBox(DropdownItem *chooser)
{
    auto *box = new QFrame(side_);
    box->setObjectName(QStringLiteral("chooserBox"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(8, 2, 8, 2);
    l->addWidget(chooser);
    // The box becomes the chooser's parent; boxes are kept so render can restyle their frames for
    // dark and light mode.
    chooser->setParent(box);
    chooserBoxes_ << box;
    return box;
}

QList<DeviceCheck *> ExampleApp::deviceCards() const
{
    QList<DeviceCheck *> list;
    // Walks the layout in order; an item that is not a DeviceCheck yields null from qobject_cast
    // and is skipped.
    for (int i = 0; i < cardLayout_->count(); ++i)
        if (auto *c = qobject_cast<DeviceCheck *>(cardLayout_->itemAt(i)->widget()))
            list << c;
    return list;
}

void ExampleApp::render()
{
    const Translations &t = currentStrings();
    const bool dark = isDarkMode();
    setTitle(t.main().selectDevice());

    // The side panel gets one fixed colour in dark mode and themecolor::blue otherwise, set
    // through the palette since autoFillBackground is on.
    const QColor sideColour = QColor::fromRgba(dark ? 0xFF2C2C2C : themecolor::blue);
    QPalette sp = side_->palette();
    sp.setColor(QPalette::Window, sideColour);
    side_->setPalette(sp);
    // The ring takes the room of the padding it replaces, so the link keeps its size.
    restyle(licences_, QStringLiteral("QPushButton { color: white; background: transparent; padding: 0px 4px; }"
                                      "QPushButton:hover { background: rgba(255, 255, 255, 30); }"
                                      "QPushButton:pressed { background: rgba(255, 255, 255, 60); }") +
                           focusRingStyle(QStringLiteral("QPushButton"), 4, sideColour));
    settingTool_->setText(t.main().settingTool());
    // The notice shows only while the state reports a newer tool version, and its text then names
    // that version.
    notice_->setVisible(state_->newerToolAvailable());
    if (state_->newerToolAvailable())
        notice_->setText(t.main().latestVersion(state_->latestToolVersion()));
    for (QPushButton *b : std::as_const(links_)) {
        const QString key = b->property("labelKey").toString();
        const QString text = textOf(key);
        b->setText(text.isEmpty() ? key : text);
        restyle(b, filledButtonStyle(AppTheme::subTitleButtonColor(), 4));
    }
    for (QWidget *box : std::as_const(chooserBoxes_))
        restyle(box, QStringLiteral("QFrame#chooserBox { background: %1; border: 1px solid %2; border-radius: 4px; }")
                         .arg(cssColor(QColor::fromRgba(dark ? 0xFF2D2D2D : themecolor::white)),
                              cssColor(QColor::fromRgba(dark ? themecolor::white70 : themecolor::black87))));
    language_->setValue(state_->languageValue());
    displayMode_->setValue(state_->displayModeValue());
    refresh_->setColor(AppTheme::primaryButtonColor());
    refresh_->setAccessibleName(controlnames::reload());
    fillBackground(deviceArea_->viewport(), AppTheme::pageBackgroundColor());
    fillBackground(deviceArea_->widget(), AppTheme::pageBackgroundColor());

    // When no device is found the card list hides and the two no-device texts show, and the other
    // way round.
    syncCards();
    const bool found = state_->devicesFound();
    cardList_->setVisible(found);
    const QColor plain = QColor::fromRgba(dark ? themecolor::white : themecolor::black54);
    noDevice_->set(t.main().noDevice(), 14, 400, plain);
    noDeviceHint_->set(t.main().noDeviceUSBcheck(), 14, 400, plain);
    noDevice_->setVisible(!found);
    noDeviceHint_->setVisible(!found);

    // The loading overlay follows the state on every render. fitBody runs last because the
    // contents may have changed size.
    overlay()->setState(state_->isLoading());
    fitBody();
}

void ExampleApp::syncCards()
{
    // Cards are matched by their state pointer, so a state that stays in the list keeps its
    // widget.
    QMap<const DeviceCheckState *, QPointer<DeviceCheck>> next;
    int index = 0;
    for (const auto &card : state_->cards()) {
        // take removes the match from cards_, so whatever is left after the loop belongs to states
        // no longer listed. For example, with A and B shown and a new list of B and C, B is reused
        // at index 0, C is created at index 1, and A is left over.
        QPointer<DeviceCheck> widget = cards_.take(card.get());
        if (!widget)
            widget = new DeviceCheck(card, cardList_);
        cardLayout_->insertWidget(index++, widget);
        next.insert(card.get(), widget);
    }
    // A null QPointer means the widget was already destroyed. The others leave the layout, hide at
    // once and are deleted later from the event loop.
    for (const QPointer<DeviceCheck> &gone : std::as_const(cards_)) {
        if (gone) {
            cardLayout_->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }
    }
    cards_ = next;
}

void ExampleApp::fitBody()
{
    // The body is the page's own size: the side panel reaches down to the foot
    // of the page and only the device area scrolls.
    const QSize viewport = scrollArea()->viewport()->size();
    // Before the first layout the viewport has no size, so nothing is fixed yet; resizeEvent and
    // showEvent call this again.
    if (viewport.isEmpty())
        return;
    // For example, a 1000x600 viewport with a least size of 1100x700 gives a body of 1100x700, so
    // the page itself scrolls; a larger viewport gives the viewport's own size.
    const QSize least(sidePanelWidth + deviceArea_->widget()->minimumSizeHint().width(),
                      side_->minimumSizeHint().height());
    const QSize size = viewport.expandedTo(least);
    // Setting the same fixed size again is skipped, which avoids a needless relayout on each
    // resize.
    if (bodyWidget_->minimumSize() != size || bodyWidget_->maximumSize() != size)
        bodyWidget_->setFixedSize(size);
}

void ExampleApp::resizeEvent(QResizeEvent *event)
{
    BaseFrame::resizeEvent(event);
    fitBody();
}

void ExampleApp::showEvent(QShowEvent *event)
{
    // The body is fitted again on show, since the viewport's size before showing may have been
    // empty.
    BaseFrame::showEvent(event);
    fitBody();
}
