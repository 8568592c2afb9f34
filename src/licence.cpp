/*
 * Builds the about page once, with colours fixed by the display mode at that moment: a title bar
 * with a back button over a scrolling list holding the logo, the program's name, version and legal
 * notice, then one card per entry of components(). The static helpers give the texts the page
 * shows, and backButton and cards expose the widgets built.
 */
#include "licence.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/fonts.h"
#include "common/theme.h"
#include "common/widget/focus_in_view.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "device/picture_paths.h"
#include "i18n/control_names.h"
#include "i18n/locale_settings.h"
#include "example_app_state.h"
#include "title_bar.h"

const QList<ComponentLicence> &LicencePage::components()
{
    // Built on the first call and kept for the program's life; the page shows one card per entry,
    // in this order, with name, licence and notice.
    static const QList<ComponentLicence> list{
        {QStringLiteral("Qt"), QStringLiteral("GNU Lesser General Public License v3.0"),
         QStringLiteral("Copyright (C) The Qt Company Ltd. and other contributors. https://www.qt.io/licensing/")},
        {QStringLiteral("QCoro"), QStringLiteral("MIT License"),
         QStringLiteral("Copyright (C) Daniel Vrátil and contributors. https://github.com/qcoro/qcoro")},
        {QStringLiteral("libserialport"), QStringLiteral("GNU Lesser General Public License v3.0 or later"),
         QStringLiteral("Copyright (C) Martin Ling, Uwe Hermann, Aurelien Jacobs and contributors. "
                        "https://sigrok.org/wiki/Libserialport")},
        {QStringLiteral("libarchive"), QStringLiteral("BSD 2-Clause License"),
         QStringLiteral("Copyright (C) Tim Kientzle and contributors. https://www.libarchive.org/")},
        {QStringLiteral("Noto Sans CJK"), QStringLiteral("SIL Open Font License 1.1"),
         QStringLiteral("Copyright (C) Google LLC and Adobe. https://github.com/notofonts/noto-cjk")},
        {QStringLiteral("Font Awesome Free"),
         QStringLiteral("Icons: CC BY 4.0 License; fonts: SIL Open Font License 1.1; code: MIT License"),
         QStringLiteral("Copyright (C) Fonticons, Inc. https://fontawesome.com/license/free")},
        {QStringLiteral("GoogleTest"), QStringLiteral("BSD 3-Clause License"),
         QStringLiteral("Copyright (C) Google Inc. Used to test the program. https://github.com/google/googletest")},
    };
    return list;
}

// No space is put between the prefix and the number.
QString LicencePage::versionText() { return QStringLiteral("ver") + QString::number(kToolVersion); }

QString LicencePage::legalNotice()
{
    return QStringLiteral("Copyright (C) Tavrik-Device. All rights reserved.");
}

namespace {
// Blur is twice the elevation and the shadow falls half the elevation downward: the title bar at 4
// gets blur 8 and offset 2, a card at 2 gets blur 4 and offset 1.
void shadow(QWidget *w, int elevation)
{
    auto *effect = new QGraphicsDropShadowEffect(w);
    effect->setBlurRadius(elevation * 2);
    effect->setOffset(0, elevation / 2.0);
    effect->setColor(QColor(0, 0, 0, 90));
    w->setGraphicsEffect(effect);
}
} // namespace

LicencePage::LicencePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LicencePage"));
    // Colours follow the display mode when the page is built.
    const bool dark = isDarkMode();
    const QColor background = dark ? QColor::fromRgba(0xFF333333) : QColor(Qt::white);
    const QColor bar = dark ? QColor::fromRgba(0xFF1F1F1F) : QColor::fromRgba(themecolor::blue);
    const QColor card = QColor::fromRgba(dark ? 0xFF444444 : 0xFFF5F5F5);
    const QColor heading = dark ? QColor(Qt::white) : QColor::fromRgba(themecolor::black54);
    const QColor body = QColor::fromRgba(dark ? themecolor::white70 : themecolor::black54);
    fillBackground(this, background);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    back_ = makeBackButton(this);
    QWidget *titleBar = makeTitleBar(this, bar, 56, back_, QStringLiteral("Licences"), 20);
    shadow(titleBar, 4);
    column->addWidget(titleBar);
    // The scroll area, made later as a sibling, would stack above the title bar; raise puts the
    // bar on top so its shadow draws over the list.
    titleBar->raise();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("licenceList"));
    // The list takes the focus (its arrows scroll it): it is named in the current language.
    scroll->setAccessibleName(controlnames::licences());
    // The name is set again on each locale change, as the page itself is not rebuilt.
    onLocaleChanged(scroll, [scroll] { scroll->setAccessibleName(controlnames::licences()); });
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    styleScrollBars(scroll);
    keepFocusInView(scroll);
    auto *content = new QWidget;
    fillBackground(content, background);
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(24, 24, 24, 24);
    list->setSpacing(12);

    auto *logo = new QLabel(content);
    // The label is the 160 by 48 picture box plus its 8-pixel margins on each side.
    logo->setFixedSize(160 + 16, 48 + 16);
    logo->setContentsMargins(8, 8, 8, 8);
    logo->setAlignment(Qt::AlignCenter);
    // A picture that fails to load leaves the label empty but keeps its fixed size, so the texts
    // below do not move up.
    const QPixmap picture(tavrik::pictures::resource(tavrik::pictures::makerLogo));
    if (!picture.isNull())
        logo->setPixmap(picture.scaled(QSize(160, 48) * devicePixelRatioF(), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
    list->addWidget(logo, 0, Qt::AlignHCenter);
    // Name, version and legal notice as centred lines, each with its own size, weight and colour.
    for (auto [text, size, weight, colour] :
         {std::tuple{applicationName(), 22, 500, heading}, std::tuple{versionText(), 14, 400, body},
          std::tuple{legalNotice(), 12, 400, body}}) {
        auto *t = new TN(text, size, weight, colour, content);
        t->setAlignment(Qt::AlignHCenter);
        list->addWidget(t, 0, Qt::AlignHCenter);
    }
    list->addSpacing(12);

    // Each card is a rounded box styled by object name, with a thin divider under the component
    // name.
    for (const ComponentLicence &c : components()) {
        auto *frame = new QFrame(content);
        frame->setObjectName(QStringLiteral("licenceCard"));
        frame->setStyleSheet(QStringLiteral("QFrame#licenceCard { background: %1; border-radius: 4px; }")
                                 .arg(cssColor(card)));
        shadow(frame, 2);
        auto *l = new QVBoxLayout(frame);
        l->setContentsMargins(16, 12, 16, 12);
        l->setSpacing(4);
        l->addWidget(new TN(c.name, 16, 600, heading, frame));
        auto *divider = new QFrame(frame);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(AppTheme::dividerColor())));
        l->addWidget(divider);
        l->addWidget(new TN(c.licence, 13, 500, body, frame));
        auto *notice = new TN(c.notice, 12, 400, body, frame);
        notice->setWordWrap(true);
        // The notice can be selected with the mouse for copying, but not by keyboard.
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->addWidget(notice);
        list->addWidget(frame);
        // Kept in order so cards() lists them as components() does.
        cards_ << frame;
    }
    // The stretch keeps the cards at the top when the list is shorter than the view.
    list->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
}
