/*
 * Builds the game pad panel from top to bottom: a caution line, the pad picture with buttons laid
 * over it, optional additional buttons and a second hat switch beside the picture, then optional
 * stick-emulation keys and a note with a tutorial-video button. Each pad button comes from padKey
 * with the pad colour, the select callback and the "Pad" prefix. The video button calls the opener
 * kept in a function-local static, which setTutorialVideoOpener replaces and which starts as
 * openInBrowser. KeyGrid::install runs after all buttons, including those parented to the picture,
 * exist.
 */
#include "input/pad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async.h"
#include "common/func.h"
#include "common/widget/tn.h"
#include "device/device_profile.h"
#include "device/picture_paths.h"
#include "i18n/locale_settings.h"
#include "input/key_grid.h"
#include "input/panel_parts.h"

namespace {
using keybutton::outerMargin;

// Size of the buttons laid over the picture; the hat-switch arrows use kHatKeyWidth instead.
constexpr int kPadKeyWidth = 32;
constexpr int kPadKeyHeight = 26;
constexpr int kHatKeyWidth = 44;
// The picture label's fixed size. The image is scaled into it, and every position given to place
// and caption is in this label's coordinates.
constexpr QSize kPictureSize(560, 320);

// Nobody waits for the launch; a failure is only logged.
void openInBrowser(const QString &address) { tavrik::startDetached(webAccess(address), QStringLiteral("webAccess")); }

// A function-local static, so the opener exists on first use and setTutorialVideoOpener and the
// video button share the same instance.
BrowserOpener &tutorialVideoOpener()
{
    static BrowserOpener opener = openInBrowser;
    return opener;
}

// Caption colour for text drawn on the picture, used in place of the theme's text colour.
QColor captionOnPicture() { return QColor(0x26, 0x32, 0x38); }

} // namespace

void setTutorialVideoOpener(BrowserOpener opener)
{
    // Calling an empty std::function throws std::bad_function_call on click, so an empty argument
    // restores openInBrowser instead.
    tutorialVideoOpener() = opener ? std::move(opener) : BrowserOpener(openInBrowser);
}

InputPad::InputPad(KeySelectCallback onSelect, SharedParamMap params, QString deviceName, QWidget *parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), params_(std::move(params)), deviceName_(std::move(deviceName))
{
    setObjectName(QStringLiteral("InputPad"));
    const DeviceProfile *profile = inputpanel::profileOf(deviceName_);
    auto *col = panelparts::column();
    setLayout(col);

    col->addWidget(panelparts::caution(QStringLiteral("!!! ") + currentStrings().main2().macPadMode() +
                                       QStringLiteral("!!!")));
    col->addSpacing(8);

    auto *top = panelparts::row();
    top->addWidget(padPicture());
    if (InputPadState::offersAdditionalButtons(profile)) {
        top->addSpacing(32);
        top->addWidget(additionalButtons());
    }
    col->addLayout(top);

    auto *foot = panelparts::row();
    if (InputPadState::offersStickEmulation(profile)) {
        foot->addWidget(stickEmulation());
        foot->addSpacing(48);
    }
    foot->addWidget(xinputNote());
    col->addSpacing(8);
    col->addLayout(foot);
    KeyGrid::install(this, QStringLiteral("pad"));
}

KBP *InputPad::padKey(const QString &label, int width, int height, QWidget *parent) const
{
    auto *b = new KBP(label, keybutton::padColor(), width, height, onSelect_, QStringLiteral("Pad"));
    // Buttons placed on the picture become children of the label, so move() positions them in its
    // coordinates; buttons meant for layouts get their parent when they are added.
    if (parent)
        b->setParent(parent);
    return b;
}

QWidget *InputPad::padPicture() const
{
    auto *area = new QLabel;
    area->setObjectName(QStringLiteral("padPicture"));
    area->setFixedSize(kPictureSize);
    // KeepAspectRatio means an image whose ratio differs from 560 by 320 leaves part of the label
    // uncovered.
    area->setPixmap(QPixmap(tavrik::pictures::resource(tavrik::pictures::pad))
                        .scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // Buttons and captions sit on the places drawn for them in the picture.
    auto place = [&](const QString &label, QPointF centre, int width = kPadKeyWidth) {
        KBP *b = padKey(label, width, kPadKeyHeight, area);
        // The button's visible part lies right of its left margin, above its bottom margin.
        const QSize s = b->size();
        // For a button of size w by h, the visible part is w - outerMargin wide and h -
        // outerMargin tall. Its left edge lies outerMargin in from the widget's left edge, so
        // these offsets centre the visible part on the given point.
        b->move(int(centre.x() - outerMargin - (s.width() - outerMargin) / 2.0),
                int(centre.y() - (s.height() - outerMargin) / 2.0));
    };
    auto caption = [&](const QString &text, QPointF centre) {
        auto *t = new TN(text, 13, 700, captionOnPicture(), area);
        // adjustSize runs first so width() and height() give the text's own size before the box is
        // centred on the point.
        t->adjustSize();
        t->move(int(centre.x() - t->width() / 2.0), int(centre.y() - t->height() / 2.0));
    };

    // Each caption shares its button's y and sits outside it: LT at x 56 beside button 7 at x 94,
    // and RT at x 504 beside button 8 at x 466.
    place("7", {94, 22});
    caption("LT", {56, 22});
    place("8", {466, 22});
    caption("RT", {504, 22});
    place("5", {94, 54});
    caption("LB", {56, 54});
    place("6", {466, 54});
    caption("RB", {504, 54});

    // The hat arrows form a cross around (140, 148): Up and Down 36 above and below, Left and
    // Right 40 to either side.
    caption("HatSwitch1", {140, 84});
    place("Up", {140, 112}, kHatKeyWidth);
    place("Left", {100, 148}, kHatKeyWidth);
    place("Right", {180, 148}, kHatKeyWidth);
    place("Down", {140, 184}, kHatKeyWidth);

    caption("Back", {235, 96});
    caption("Start", {325, 96});
    place("11", {235, 118});
    place("12", {325, 118});
    place("13", {235, 160});
    place("14", {280, 160});
    place("15", {325, 160});

    caption("L-Stick", {210, 190});
    caption("R-Stick", {350, 190});
    place("9", {210, 236});
    place("10", {350, 236});

    caption("X", {420, 86});
    place("2", {420, 112});
    caption("Y", {356, 148});
    place("1", {384, 148});
    place("4", {456, 148});
    caption("A", {484, 148});
    place("3", {420, 184});
    caption("B", {420, 210});
    return area;
}

QWidget *InputPad::additionalButtons() const
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("additionalButtons"));
    auto *col = panelparts::column();
    box->setLayout(col);
    col->addWidget(panelparts::heading(QStringLiteral("Additional Buttons")));
    auto *g = panelparts::grid();
    // Buttons 16 to 32 make seventeen keys, five per line. For n = 23, i = 7 gives row 1, column
    // 2, and the last line holds only 31 and 32.
    for (int n = 16; n <= 32; ++n) {
        const int i = n - 16;
        g->addWidget(padKey(QString::number(n), keybutton::keyWidth, keybutton::keyHeight), i / 5, i % 5);
    }
    col->addLayout(g);
    col->addWidget(panelparts::heading(QStringLiteral("HatSwitch2")));
    auto *hat = panelparts::grid();
    // The second hat switch is a cross in a three-by-three grid with an empty centre cell; each
    // arrow is 56 wide.
    hat->addWidget(padKey("Up2", 56, keybutton::keyHeight), 0, 1);
    hat->addWidget(padKey("Left2", 56, keybutton::keyHeight), 1, 0);
    hat->addWidget(padKey("Right2", 56, keybutton::keyHeight), 1, 2);
    hat->addWidget(padKey("Down2", 56, keybutton::keyHeight), 2, 1);
    col->addLayout(hat);
    return box;
}

QWidget *InputPad::stickEmulation() const
{
    auto *r = panelparts::row();
    for (const char *label : {"STK-L", "STK-R", "STK-L-and-V"})
        r->addWidget(padKey(label, 80, keybutton::keyHeight));
    // The object name is set on the titled box that titled() returns, not on the row inside it.
    QWidget *box = panelparts::titled(currentStrings().input().stickChange(), r);
    box->setObjectName(QStringLiteral("stickEmulation"));
    return box;
}

QWidget *InputPad::xinputNote() const
{
    const auto &input = currentStrings().input();
    auto *box = new QWidget;
    auto *col = panelparts::column();
    col->setSpacing(6);
    box->setLayout(col);
    col->addSpacing(10);
    col->addWidget(new TN(input.xinput(), 14, 400, AppTheme::textColor()));
    // The click handler looks up the stored opener each time it runs, so an opener set after the
    // panel is built still takes effect.
    auto *video = new QPushButton(input.x360ce());
    video->setObjectName(QStringLiteral("tutorialVideoButton"));
    video->setFont(TN::standardFont(14, 500));
    video->setCursor(Qt::PointingHandCursor);
    video->setStyleSheet(filledButtonStyle(AppTheme::primaryButtonColor(), 5, QStringLiteral("padding: 6px 14px;")));
    // Reports nothing to the page; the launch is not waited for.
    connect(video, &QPushButton::clicked, video, [] { tutorialVideoOpener()(kNubrelTutorialVideoUrl); });
    col->addWidget(video, 0, Qt::AlignLeft);
    return box;
}
