// The common controls: colours by display mode, the standard text, the page
// stack and frame, the drop-down and the busy overlay, driven with QTest.
#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <cmath>

#include "common/fonts.h"
#include "common/theme.h"
#include "common/widget/base_frame.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "support/test_env.h"

namespace {

// Fixture for every test here: each test starts with the fonts installed and display mode 0, which
// the colour table below treats as the light look. TearDown puts mode 0 back, so a test that
// switches the look cannot leak it into the next one.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The return value is ignored here; IconFontsDrawTheirGlyphs asserts it where the glyphs
        // depend on it.
        installFonts();
        setDisplayMode(0);
    }
    // Runs even after a failed expectation, which matters because the colour test writes
    // currentDisplayMode directly.
    void TearDown() override { setDisplayMode(0); }
};

// ---- colours ----------------------------------------------------------------

TEST_F(Controls, ButtonColoursFollowTheDisplayMode)
{
    // One colour getter with its expected value in the dark and in the light look.
    struct Row {
        QColor (*getter)();
        QRgb dark, light;
    };
    // Values are 0xAARRGGBB as returned by QColor::rgba(), so the alpha byte is compared as well
    // as the colour.
    const Row rows[] = {
        {&AppTheme::primaryButtonColor, 0xFF1976D2, 0xFF2196F3},
        {&AppTheme::secondaryButtonColor, 0xFF757575, 0xFF9E9E9E},
        {&AppTheme::successButtonColor, 0xFF388E3C, 0xFF4CAF50},
        {&AppTheme::subTitleButtonColor, 0xFF1976D2, 0xFF40C4FF},
        {&AppTheme::dividerColor, 0xFF616161, 0xFFE0E0E0},
        {&AppTheme::titleBarColor, 0xFF1F1F1F, 0xFF2196F3},
        {&AppTheme::pageBackgroundColor, 0xFF333333, 0xFFFFFFFF},
        {&AppTheme::dropdownTextColor, 0xFFFFFFFF, 0x8A000000},
        {&AppTheme::dropdownListColor, 0xFF2D2D2D, 0xFFFFFFFF},
        {&AppTheme::dropdownArrowColor, 0xB3FFFFFF, 0x8A000000},
        {&AppTheme::dropdownLineColor, 0xB3FFFFFF, 0xDD000000},
        {&AppTheme::dialogBackgroundColor, 0xFF2D2D2D, 0xFFFFFFFF},
    };
    // Modes 1, 2 and -1 all expect the dark column and only 0 expects the light one, so any
    // non-zero mode, negative included, reads as dark.
    for (int mode : {0, 1, 2, -1}) {
        // The global is written directly rather than through setDisplayMode, so only the getters
        // are exercised and no existing widget is told of the change.
        currentDisplayMode = mode;
        for (const Row &r : rows)
            EXPECT_EQ(r.getter().rgba(), mode == 0 ? r.light : r.dark) << "mode " << mode;
    }
}

// Widgets built in the light look must take the dark colours when setDisplayMode switches, without
// being rebuilt.
TEST_F(Controls, FrameAndDropdownRecolourInPlace)
{
    BaseFrame frame(QStringLiteral("T"));
    DropdownItem dd({}, QStringLiteral("mode"), {QStringLiteral("a")}, QStringLiteral("a"), true);
    // Reads all six colours afresh on each call, so one lambda serves before and after the switch.
    auto colours = [&] {
        return std::tuple{frame.titleBar()->palette().color(QPalette::Window).rgba(),
                          frame.scrollArea()->viewport()->palette().color(QPalette::Window).rgba(),
                          dd.textColor().rgba(), dd.arrowColor().rgba(), dd.lineColor().rgba(),
                          dd.listColor().rgba()};
    };
    // Same values as the light column above: title bar, page background, then drop-down text,
    // arrow, line and list.
    EXPECT_EQ(colours(), std::tuple(0xFF2196F3u, 0xFFFFFFFFu, 0x8A000000u, 0x8A000000u, 0xDD000000u, 0xFFFFFFFFu));
    // Unlike the raw global write in the previous test, this call has to reach widgets that
    // already exist.
    setDisplayMode(1);
    EXPECT_EQ(colours(), std::tuple(0xFF1F1F1Fu, 0xFF333333u, 0xFFFFFFFFu, 0xB3FFFFFFu, 0xB3FFFFFFu, 0xFF2D2D2Du));
    // The popup list is coloured by its style sheet, so the dark list colour is looked for in the
    // sheet text, formatted by cssColor.
    EXPECT_TRUE(dd.view()->styleSheet().contains(cssColor(QColor(0xFF2D2D2D))));
    // Title text is expected white in the dark look.
    EXPECT_EQ(frame.titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// The focus ring runs along the drop-down's edge: the value's first letter
// stands clear of it, with a gap, whatever the letter and the look.
TEST_F(Controls, TheDropdownsValueStandsClearOfItsRing)
{
    // Values of different widths and scripts, one of them CJK, so the first glyph's left edge
    // falls at different offsets.
    const QStringList values = {QStringLiteral("Windows"), QStringLiteral("JIS"), QStringLiteral("1"),
                                QStringLiteral("日本語")};
    for (int mode : {0, 1}) {
        setDisplayMode(mode);
        for (const QString &value : values) {
            // On the page, as shown.
            QWidget page;
            // The page is filled with the page background, so the grabbed corner pixel gives the
            // colour that counts as empty.
            QPalette palette = page.palette();
            palette.setColor(QPalette::Window, AppTheme::pageBackgroundColor());
            page.setPalette(palette);
            page.setAutoFillBackground(true);
            // Owned by page, so it is deleted with it at the end of each iteration.
            auto *dd = new DropdownItem({}, QStringLiteral("keyboard"), values, value, false, &page);
            dd->resize(dd->sizeHint());
            page.resize(dd->size());
            // RGB32 so that pixels compare without alpha differences.
            const QImage img = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The corner is taken as background; this requires that nothing is drawn there while
            // the control is unfocused.
            const QRgb background = img.pixel(0, 0);
            // Starts past the right edge; a value still equal to the width after the scan means no
            // ink was found.
            int firstInk = img.width();
            // Rows inside the ring's band are scanned, skipping focusRingWidth rows top and
            // bottom. The inner bound shrinks to the leftmost ink found so far, so if one row has
            // ink at x = 12, later rows only look at x < 12.
            for (int y = focusRingWidth; y < img.height() - focusRingWidth; ++y)
                for (int x = 0; x < firstInk; ++x)
                    if (img.pixel(x, y) != background)
                        firstInk = x;
            // Strictly greater: with focusRingWidth 2, columns 0 to 2 must all be background,
            // leaving at least one clear column beside the band the ring would take.
            EXPECT_GT(firstInk, focusRingWidth) << value.toStdString() << ", mode " << mode;
        }
    }
}

// Tab from the first button reaches the second and then wraps to the first, so neither the scroll
// area nor the body takes focus on the way.
TEST_F(Controls, TabSkipsTheFramesBodyForItsControls)
{
    // The body and its buttons have no owner until BaseFrame takes the body; from then on the
    // frame owns them.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    auto *first = new QPushButton(QStringLiteral("first"));
    auto *second = new QPushButton(QStringLiteral("second"));
    column->addWidget(first);
    column->addWidget(second);
    BaseFrame frame(QStringLiteral("T"), body);
    frame.show();
    frame.activateWindow();
    // Focus and key events need an active window; the assert ends the test early if the window
    // never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // TabFocusReason makes the start look like keyboard arrival.
    first->setFocus(Qt::TabFocusReason);
    for (QWidget *expected : {static_cast<QWidget *>(second), static_cast<QWidget *>(first),
                              static_cast<QWidget *>(second)}) {
        // Each Tab goes to whichever widget holds focus now, so every step follows from the
        // previous result.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
}

// ---- fonts and the standard text -------------------------------------------

TEST_F(Controls, StandardTextIsNotoSansJapanese)
{
    // Pixel size 25, weight 500 and a colour, all given at construction.
    TN t(QStringLiteral("設定"), 25, 500, QColor(0xFF123456));
    // family() is the name asked for; QFontInfo below gives the face actually resolved, which
    // shows the installed font matched.
    EXPECT_EQ(t.font().family(), QStringLiteral("NotoSansJP"));
    EXPECT_EQ(QFontInfo(t.font()).family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(t.font().pixelSize(), 25);
    EXPECT_EQ(t.font().weight(), QFont::Weight(500));
    EXPECT_EQ(t.palette().color(QPalette::WindowText), QColor(0xFF123456));
    // The label is expected to carry the Japanese locale.
    EXPECT_EQ(t.locale(), QLocale(QLocale::Japanese, QLocale::Japan));
    // set replaces text, size, weight and colour in one call.
    t.set(QStringLiteral("x"), 14, 700, Qt::red);
    EXPECT_EQ(t.text(), QStringLiteral("x"));
    // Weight 700 is expected to compare equal to QFont::Bold.
    EXPECT_EQ(t.font().weight(), QFont::Bold);
    EXPECT_EQ(t.palette().color(QPalette::WindowText), QColor(Qt::red));
}

// Each glyph must be present in the font chosen for it and must paint at least one visible pixel.
TEST_F(Controls, IconFontsDrawTheirGlyphs)
{
    // Asserted here because the glyph checks mean nothing without the fonts.
    ASSERT_TRUE(installFonts());
    struct Case {
        char32_t code;
        GlyphStyle style;
    };
    // Glyphs the main window and the controls use.
    for (const Case &c : {Case{63203, GlyphStyle::solid}, Case{61799, GlyphStyle::brands},
                          Case{58907, GlyphStyle::brands}, Case{glyph::arrowLeft, GlyphStyle::solid},
                          Case{glyph::plus, GlyphStyle::solid}, Case{0xF005, GlyphStyle::regular}}) {
        // This overload takes the code point, so the font can be chosen per glyph.
        const QFont f = glyphFont(c.code, c.style, 24);
        // The code is printed in hex on failure.
        EXPECT_TRUE(QFontMetrics(f).inFontUcs4(c.code)) << std::hex << uint(c.code);
        const QImage img = glyphPixmap(c.code, c.style, 24, Qt::black).toImage();
        // A pixel counts as ink when its alpha is above zero; both loops stop at the first hit.
        // This relies on the pixmap being transparent where nothing is drawn.
        bool inked = false;
        for (int y = 0; y < img.height() && !inked; ++y)
            for (int x = 0; x < img.width() && !inked; ++x)
                inked = qAlpha(img.pixel(x, y)) > 0;
        EXPECT_TRUE(inked) << std::hex << uint(c.code);
    }
    // The regular set lacks this one; it is drawn from the solid set.
    EXPECT_FALSE(QFontMetrics(glyphFont(GlyphStyle::regular, 24)).inFontUcs4(61461));
    // The style-only overload cannot know which glyph is wanted, while the code-taking overload
    // substitutes a font that has it.
    EXPECT_TRUE(QFontMetrics(glyphFont(char32_t(61461), GlyphStyle::regular, 24)).inFontUcs4(61461));
}

// ---- page stack and frame ---------------------------------------------------

class Pages : public Controls {
protected:
    // Each Pages test gets an 800 by 600 window with a zero-margin layout holding a PageStack
    // whose root is a titled frame; it waits for exposure so that visibility checks hold.
    void SetUp() override
    {
        Controls::SetUp();
        window.resize(800, 600);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        stack = new PageStack(&window);
        l->addWidget(stack);
        root = new BaseFrame(QStringLiteral("Root"), new TN(QStringLiteral("root")));
        stack->setRoot(root);
        window.show();
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The window owns the stack through its layout, so the stack goes with the window unless a
    // test deletes it first.
    QWidget window;
    // Kept for comparing against stack->top() after pages close.
    PageStack *stack = nullptr;
    BaseFrame *root = nullptr;
};

// Each way a pushed page can end. Closing with a value yields that value; cancelling, the back
// button and deleting the page yield nullopt. Every case must leave the root alone on the stack
// and the page deleted.
TEST_F(Pages, PushedPageGivesItsResultToTheOpener)
{
    // A nullopt expectation means the push is expected to yield no result at all.
    struct Case {
        const char *how;
        std::function<void(BaseFrame *)> close;
        std::optional<QVariant> expected;
    };
    // The first case closes through the body, so closePage must accept a widget inside the page.
    // An empty QString is still a result and is kept distinct from nullopt.
    const Case cases[] = {
        {"ok", [](BaseFrame *p) { PageStack::closePage(p->body(), QStringLiteral("L-Shift + a")); },
         QVariant(QStringLiteral("L-Shift + a"))},
        {"empty text", [](BaseFrame *p) { PageStack::closePage(p, QString()); }, QVariant(QString())},
        {"cancel", [](BaseFrame *p) { PageStack::closePage(p); }, std::nullopt},
        {"back button", [](BaseFrame *p) { QTest::mouseClick(p->backButton(), Qt::LeftButton); }, std::nullopt},
        {"deleted", [](BaseFrame *p) { delete p; }, std::nullopt},
    };
    for (const Case &c : cases) {
        auto *page = new BaseFrame(QStringLiteral("Key Select"), new QPushButton(QStringLiteral("in page")));
        // The task is kept and only read after the page has closed.
        auto task = stack->push(page);
        // Lets the stack show the page before visibility is checked.
        testenv::spin(10);
        EXPECT_EQ(stack->top(), page) << c.how;
        EXPECT_TRUE(page->isVisible()) << c.how;
        EXPECT_TRUE(page->backButton()->isVisible()) << c.how;
        // Tracks deletion, whether synchronous in the deleted case or deferred in the others.
        QPointer<BaseFrame> guard(page);
        c.close(page);
        const auto result = testenv::run(std::move(task));
        EXPECT_EQ(result.has_value(), c.expected.has_value()) << c.how;
        // Both the text and isNull are compared, so an empty result is checked for more than its
        // text.
        if (result && c.expected) {
            EXPECT_EQ(result->toString(), c.expected->toString()) << c.how;
            EXPECT_EQ(result->isNull(), c.expected->isNull()) << c.how;
        }
        // After every case the stack is back to the root alone.
        EXPECT_EQ(stack->depth(), 1) << c.how;
        EXPECT_EQ(stack->top(), root) << c.how;
        // The event loop has to run for a deferred deletion to happen.
        testenv::spin(10);
        EXPECT_TRUE(guard.isNull()) << c.how << ": a closed page is deleted";
    }
    // The root has nothing under it to go back to, so no back button shows.
    EXPECT_FALSE(root->backButton()->isVisible());
}

// pushFor converts the page's result to the asked type. The opener records whether the page was
// still shown at the moment it resumed.
TEST_F(Pages, TypedResultAndTheOpenerResumesAfterThePageHasGone)
{
    auto *page = new BaseFrame(QStringLiteral("Key Select"));
    QPointer<BaseFrame> guard(page);
    // Starts true, so a false reading proves the coroutine reached the check.
    bool pageShownAtResume = true;
    auto opener = [&]() -> QCoro::Task<std::optional<QString>> {
        auto r = co_await stack->pushFor<QString>(page);
        // A page already deleted also counts as not shown.
        pageShownAtResume = guard && guard->isVisible();
        co_return r;
    };
    auto task = opener();
    testenv::spin(10);
    // The page closes with a QString, so the conversion succeeds.
    PageStack::closePage(page, QStringLiteral("b"));
    EXPECT_EQ(testenv::run(std::move(task)), std::optional<QString>(QStringLiteral("b")));
    // The opener resumes only once the page is gone from view.
    EXPECT_FALSE(pageShownAtResume);

    auto *other = new BaseFrame(QStringLiteral("x"));
    auto wrongType = stack->pushFor<QString>(other);
    testenv::spin(10);
    // A QSize does not convert to a QString, so the typed push yields nullopt rather than a
    // converted value.
    PageStack::closePage(other, QVariant::fromValue(QSize(1, 2)));
    EXPECT_EQ(testenv::run(std::move(wrongType)), std::nullopt);
}

// Replacing a page ends its opener's wait with nullopt, and the new page takes its place. Deleting
// the stack ends every pending push the same way instead of leaving it waiting.
TEST_F(Pages, ReplaceAndTheStackGoingAway)
{
    auto *first = new BaseFrame(QStringLiteral("Firmware Update"));
    auto task = stack->push(first);
    auto *fresh = new BaseFrame(QStringLiteral("Select the device."));
    // Replaced before any event loop run, and the first task still resolves.
    stack->replace(first, fresh);
    EXPECT_EQ(testenv::run(std::move(task)), std::nullopt);
    // Depth 2 is the root plus the replacement, so replace does not add a level.
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(stack->top(), fresh);
    testenv::spin(10);
    EXPECT_TRUE(fresh->isVisible());
    // The back button shows because there is a page beneath.
    EXPECT_TRUE(fresh->backButton()->isVisible());

    auto *pending = new BaseFrame(QStringLiteral("p"));
    auto waiting = stack->push(pending);
    // Deleting the stack also removes it from the window, so the window will not delete it again.
    delete stack;
    EXPECT_EQ(testenv::run(std::move(waiting)), std::nullopt);
}

// Layout rules of a frame: actions in the title bar right of the title, the body in a scroll area
// at its own size, and the floating button 16 px in from the lower-right corner.
TEST_F(Pages, FrameLaysOutTitleBodyActionsAndFloatingButton)
{
    auto *body = new QWidget;
    // Larger than the 800 by 600 window in both directions, so both scroll bars are needed.
    body->setFixedSize(1500, 1200);
    auto *action = new QPushButton(QStringLiteral("OS Mouse Setting"));
    auto *fab = new FloatingButton(glyph::rotate, GlyphStyle::solid, AppTheme::primaryButtonColor());
    auto *page = new BaseFrame(QStringLiteral("Mouse Related Setting"), body, fab, {action});
    // open keeps no task; the result is not awaited here.
    stack->open(page);
    testenv::spin(20);

    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Mouse Related Setting"));
    EXPECT_TRUE(page->titleBar()->isAncestorOf(action));
    // Positions are compared in page coordinates, so the action must lie to the right of the
    // title.
    EXPECT_GT(action->mapTo(page, QPoint()).x(), page->titleLabel()->mapTo(page, QPoint()).x());
    // Scroll bars when there is something to scroll, the body at its own size.
    EXPECT_TRUE(page->scrollArea()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(page->scrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(body->size(), QSize(1500, 1200));
    // A positive maximum shows there is a real range to scroll, not just a visible bar.
    EXPECT_GT(page->scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(page->scrollArea()->horizontalScrollBar()->maximum(), 0);
    // The floating button sits in the lower right corner, above the body.
    const QRect fr = fab->geometry();
    // right() is inclusive, hence the -1. With a page width of 800 and a right pixel of 783, the
    // gap is 800 - 783 - 1 = 16.
    EXPECT_EQ(page->width() - fr.right() - 1, 16);
    EXPECT_EQ(page->height() - fr.bottom() - 1, 16);
    // The colour given at construction is kept.
    EXPECT_EQ(fab->color(), AppTheme::primaryButtonColor());

    // A small body keeps its size too; with nothing to scroll no bar shows.
    auto *small = new TN(QStringLiteral("None"));
    // Opened on top of the previous page.
    auto *page2 = new BaseFrame(QStringLiteral("GALLIX"), small);
    stack->open(page2);
    testenv::spin(20);
    EXPECT_FALSE(page2->scrollArea()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(page2->scrollArea()->horizontalScrollBar()->isVisible());
    // The body is not stretched to the viewport; it keeps its size hint.
    EXPECT_EQ(small->size(), small->sizeHint());

    // Body content that grows takes its new size.
    auto *growing = new QWidget;
    auto *gl = new QVBoxLayout(growing);
    gl->addWidget(new TN(QStringLiteral("a")));
    // setBody swaps in a new body on the same frame.
    page2->setBody(growing);
    testenv::spin(10);
    // Measured once the first layout has run.
    const int before = growing->height();
    for (int i = 0; i < 40; ++i)
        gl->addWidget(new TN(QStringLiteral("line")));
    testenv::spin(20);
    // Forty more lines must add well over 200 px, showing the scroll area follows the body's new
    // size hint.
    EXPECT_GT(growing->height(), before + 200);
}

// The busy layer covers the scroll area only. While loading, it stops mouse and keyboard input to
// covered controls, yet the back button in the title bar still works.
TEST_F(Pages, OverlayCoversTheBodyNotTheTitleBar)
{
    auto *button = new QPushButton(QStringLiteral("under"));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    auto *page = new BaseFrame(QStringLiteral("Firmware Update"), button);
    auto task = stack->push(page);
    testenv::spin(20);
    // Every frame carries an overlay, hidden until asked.
    OverlayLoading *ov = page->overlay();
    EXPECT_FALSE(ov->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // Baseline: without the layer, a click gets through.
    EXPECT_EQ(clicks, 1);

    ov->setLoading(true);
    testenv::spin(10);
    EXPECT_TRUE(ov->isVisible());
    // rect() starts at (0, 0), so the layer is expected at its parent's origin with the scroll
    // area's size.
    EXPECT_EQ(ov->geometry(), page->scrollArea()->rect());
    // A click where the button lies reaches the layer, not the button.
    const QPoint where = button->mapTo(&window, button->rect().center());
    // childAt gives the topmost widget at the button's centre in window coordinates.
    QWidget *hit = window.childAt(where);
    EXPECT_TRUE(hit == ov || ov->isAncestorOf(hit));
    // The click is sent in the hit widget's own coordinates.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, where));
    EXPECT_EQ(clicks, 1);
    // So does the keyboard of a covered control that has the focus.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    // Neither key press on the focused, covered button counts.
    EXPECT_EQ(clicks, 1);
    ov->setLoading(false);
    QTest::keyClick(button, Qt::Key_Space);
    // Once the layer is off, Space clicks again, so the earlier blocking came from the layer.
    EXPECT_EQ(clicks, 2);
    // Turned back on so the resize and back-button checks run while it is shown.
    ov->setLoading(true);
    // The layer follows the window's size.
    window.resize(1000, 700);
    testenv::spin(20);
    // After the resize the layer must still match the scroll area.
    EXPECT_EQ(ov->geometry(), page->scrollArea()->rect());
    // The back button stays usable.
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    // Leaving through the back button while busy ends the push with nullopt, as a cancel does.
    EXPECT_EQ(testenv::run(std::move(task)), std::nullopt);
}

// A page rebuilt on a locale switch keeps its widgets and only takes new texts.
TEST_F(Pages, LocaleSwitchUpdatesAPagesTextsInPlace)
{
    // Starts in English so the first checks can use the known English strings.
    LocaleSettings::setLocale(AppLocale::en);
    // A page as the screens build theirs: texts read from the current
    // catalogue at each rebuild, the controls kept.
    auto *label = new TN;
    auto *dd = new DropdownItem({}, QStringLiteral("language"), {QStringLiteral("English"), QStringLiteral("日本語")},
                                QStringLiteral("English"));
    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->addWidget(label);
    l->addWidget(dd);
    auto *page = new BaseFrame({}, body);
    // Captures the pointers by value and reads the current catalogue on every call, so the same
    // lambda serves every locale.
    auto rebuild = [=] {
        page->setTitle(currentStrings().input().title());
        label->set(currentStrings().input().selectKey(), 16, 400, AppTheme::textColor());
        dd->setValue(LocaleSettings::currentLocale() == AppLocale::ja ? QStringLiteral("日本語")
                                                                        : QStringLiteral("English"));
    };
    rebuild();
    // Registers the rebuild with the page as context.
    onLocaleChanged(page, rebuild);
    stack->open(page);
    EXPECT_EQ(page->title(), QStringLiteral("Key Select"));
    EXPECT_EQ(label->text(), QStringLiteral("Select Key that you want to assign."));

    // Checked right after the switch with no event loop run, so the rebuild has to run
    // synchronously.
    LocaleSettings::setLocale(AppLocale::ja);
    // Compared against the Japanese catalogue rather than a literal string.
    EXPECT_EQ(page->title(), LocaleSettings::instance().translations(AppLocale::ja).input().title());
    EXPECT_NE(page->title(), QStringLiteral("Key Select"));
    EXPECT_EQ(label->text(), LocaleSettings::instance().translations(AppLocale::ja).input().selectKey());
    EXPECT_EQ(dd->shownText(), QStringLiteral("日本語"));
    // The same controls, updated.
    EXPECT_EQ(page->body(), body);
    // The drop-down found in the body is the one built before the switch.
    EXPECT_EQ(body->findChild<DropdownItem *>(), dd);

    LocaleSettings::setLocale(AppLocale::en);
    // Switching back restores the English title.
    EXPECT_EQ(page->title(), QStringLiteral("Key Select"));
}

// ---- drop-down ----------------------------------------------------------------

class Dropdown : public Controls {
protected:
    // Opens the popup, clicks the centre of the given row and waits for the popup to close and the
    // callback to run.
    void pick(DropdownItem &dd, int row)
    {
        dd.showPopup();
        testenv::spin(30);
        QAbstractItemView *v = dd.view();
        // visualRect is in viewport coordinates, matching the widget the click is sent to.
        const QRect r = v->visualRect(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        testenv::spin(30);
    }
    // Each (name, text) pair handed to a callback made by record, in order.
    QList<std::pair<QString, QString>> calls;
    DropdownItem::Callback record()
    {
        return [this](const QString &n, const QString &t) { calls.append({n, t}); };
    }
};

// A choice is handed to the callback with the drop-down's name, but the shown value changes only
// when the owner calls setValue.
TEST_F(Dropdown, AChoiceIsHandedOnAndTheOwnerDecidesWhatIsShown)
{
    QWidget w;
    auto *dd = new DropdownItem(record(), QStringLiteral("channel"), {"1", "2", "3"}, QStringLiteral("1"), true, &w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The control is expected to be 35 px high.
    EXPECT_EQ(dd->height(), 35);
    EXPECT_EQ(dd->shownText(), QStringLiteral("1"));

    // The owner ignores the choice: the old value stays.
    pick(*dd, 2);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], std::pair(QStringLiteral("channel"), QStringLiteral("3")));
    // lastChosen keeps the choice even though it is not shown.
    EXPECT_EQ(dd->lastChosen(), QStringLiteral("3"));
    EXPECT_EQ(dd->shownText(), QStringLiteral("1"));
    EXPECT_EQ(dd->currentIndex(), 0);

    // Choosing the entry already shown is handed on as well.
    pick(*dd, 0);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].second, QStringLiteral("1"));

    // An owner that stores the choice shows it; the control is the same object.
    dd->setOnChanged([dd](const QString &, const QString &t) { dd->setValue(t); });
    pick(*dd, 1);
    EXPECT_EQ(dd->shownText(), QStringLiteral("2"));
    EXPECT_EQ(dd->currentIndex(), 1);

    // The keyboard chooses too.
    dd->setOnChanged(record());
    dd->setFocus();
    // With the popup closed, Down from index 1 offers "3" to the callback; the shown text stays
    // "2" because record does not store it.
    QTest::keyClick(dd, Qt::Key_Down);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2].second, QStringLiteral("3"));
    EXPECT_EQ(dd->shownText(), QStringLiteral("2"));
}

// The closed control and its popup list both use NotoSansJP at 14 px, weight 400, with the current
// look's colours in the list's style sheet.
TEST_F(Dropdown, ListEntriesAreStandardTextsOfSize14)
{
    DropdownItem dd({}, QStringLiteral("keyboard"), {"qwerty", "qwerty-jis"}, QStringLiteral("qwerty"));
    for (const QFont &f : {dd.font(), dd.view()->font()}) {
        EXPECT_EQ(f.family(), QStringLiteral("NotoSansJP"));
        EXPECT_EQ(f.pixelSize(), 14);
        EXPECT_EQ(f.weight(), QFont::Weight(400));
    }
    EXPECT_TRUE(dd.view()->styleSheet().contains(cssColor(AppTheme::dropdownTextColor())));
    EXPECT_TRUE(dd.view()->styleSheet().contains(cssColor(AppTheme::dropdownListColor())));
}

// A value not among the items gives index -1 and empty shown text; nullopt and an empty QString
// behave the same way.
TEST_F(Dropdown, ValueOutsideTheItemsShowsNothingChosen)
{
    struct Case {
        std::optional<QString> value;
        int index;
        QString shown;
    };
    for (const Case &c : {Case{QStringLiteral("B"), 1, QStringLiteral("B")}, Case{QStringLiteral("Z"), -1, {}},
                          Case{std::nullopt, -1, {}}, Case{QString(), -1, {}}}) {
        DropdownItem dd({}, QStringLiteral("mode"), {"A", "B"}, c.value);
        EXPECT_EQ(dd.currentIndex(), c.index);
        EXPECT_EQ(dd.shownText(), c.shown);
    }
    // New items keep showing the value when it is among them.
    DropdownItem dd({}, QStringLiteral("address"), {}, QStringLiteral("/dev/ttyACM1"));
    EXPECT_EQ(dd.currentIndex(), -1);
    dd.setItems({"/dev/ttyACM0", "/dev/ttyACM1"});
    EXPECT_EQ(dd.currentIndex(), 1);
}

// The ring colour shows at the left edge only after keyboard focus arrives.
TEST_F(Dropdown, TheKeyboardFocusIsVisible)
{
    QWidget w;
    // Takes focus first, so the next Tab moves focus into the drop-down by keyboard.
    auto *before = new QPushButton(QStringLiteral("before"), &w);
    auto *dd = new DropdownItem(record(), QStringLiteral("mode"), {"A", "B"}, QStringLiteral("A"), false, &w);
    dd->move(0, 40);
    w.resize(200, 100);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    before->setFocus(Qt::TabFocusReason);
    // The left edge, half way down, is clear of the text and the arrow.
    const QPoint edge(1, dd->height() / 2);
    const QColor ring = focusRingColor();
    EXPECT_NE(dd->grab().toImage().pixelColor(edge), ring);
    QTest::keyClick(before, Qt::Key_Tab);
    // Focus is asserted before the pixel check, so a failure names the right cause.
    ASSERT_TRUE(dd->hasFocus());
    EXPECT_EQ(dd->grab().toImage().pixelColor(edge), ring);
}

// A wheel turn over the closed drop-down neither changes the value nor calls back.
TEST_F(Dropdown, WheelDoesNotChoose)
{
    QWidget w;
    auto *dd = new DropdownItem(record(), QStringLiteral("mode"), {"A", "B", "C"}, QStringLiteral("A"), false, &w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // An angle delta of (0, -120) is one notch downward, delivered at (5, 5) in local coordinates.
    QWheelEvent wheel(QPointF(5, 5), dd->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event at once, so the checks can follow without waiting.
    QApplication::sendEvent(dd, &wheel);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(dd->shownText(), QStringLiteral("A"));
}

// ---- busy overlay -------------------------------------------------------------

class Overlay : public Controls {
protected:
    // A 600 by 400 host with the overlay as its child, exposed before any test runs.
    void SetUp() override
    {
        Controls::SetUp();
        host.resize(600, 400);
        overlay = new OverlayLoading(&host);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Clicks the message label the given number of times.
    void tapMessage(int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(overlay->messageLabel(), Qt::LeftButton);
    }
    QWidget host;
    OverlayLoading *overlay = nullptr;
};

TEST_F(Overlay, RingShowsTheClampedRoundedPercentage)
{
    struct Case {
        std::optional<double> progress;
        bool determinate;
        double fraction;
        QString text;
    };
    const Case cases[] = {
        {150, true, 1.0, QStringLiteral("100%")},
        {42.5, true, 0.425, QStringLiteral("43%")},
        {0.5, true, 0.005, QStringLiteral("1%")},
        {0, true, 0.0, QStringLiteral("0%")},
        {99.4, true, 0.994, QStringLiteral("99%")},
        {-1, false, 0, {}},
        {std::nan(""), false, 0, {}},
        {std::nullopt, false, 0, {}},
    };
    for (const Case &c : cases) {
        overlay->setState(true, c.progress);
        EXPECT_EQ(overlay->ring()->isDeterminate(), c.determinate);
        EXPECT_NEAR(overlay->ring()->fraction(), c.fraction, 1e-9);
        EXPECT_EQ(overlay->ring()->percentText(), c.text);
    }
    // The ring is expected at 70 by 70 whatever the progress.
    EXPECT_EQ(overlay->ring()->size(), QSize(70, 70));
}

// Elapsed time is shown as mm:ss, with hours dropped and milliseconds truncated. 1 h 2 min 5 s
// gives "02:05", 61999 ms gives "01:01", and 61 minutes gives "01:00".
TEST_F(Overlay, ElapsedTimeShowsMinutesAndSeconds)
{
    using namespace std::chrono;
    struct Case {
        milliseconds elapsed;
        const char *text;
    };
    const Case cases[] = {
        {hours(1) + minutes(2) + seconds(5), "02:05"},
        {seconds(59), "00:59"},
        {milliseconds(61999), "01:01"},
        {milliseconds(0), "00:00"},
        {minutes(61), "01:00"},
    };
    for (const Case &c : cases) {
        // Giving an elapsed time makes its label visible.
        overlay->setState(true, std::nullopt, c.elapsed);
        EXPECT_EQ(overlay->elapsedLabel()->text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(overlay->elapsedLabel()->isVisible());
    }
    overlay->setState(true);
    // Leaving it out hides the label again.
    EXPECT_FALSE(overlay->elapsedLabel()->isVisible());
}

TEST_F(Overlay, ShownLayerAndMessage)
{
    overlay->setState(false);
    EXPECT_FALSE(overlay->isVisible());
    overlay->setState(true);
    EXPECT_TRUE(overlay->isVisible());
    // When shown, the layer fills the whole host.
    EXPECT_EQ(overlay->geometry(), host.rect());
    EXPECT_EQ(overlay->messageLabel()->text(), QStringLiteral("Processing..."));
    EXPECT_EQ(overlay->messageLabel()->fontSize(), 25);
    EXPECT_EQ(overlay->messageLabel()->fontWeight(), 500);
    EXPECT_EQ(overlay->messageLabel()->color(), QColor(Qt::white));
    // The fourth argument replaces the default message.
    overlay->setState(true, std::nullopt, std::nullopt, QStringLiteral("Writing firmware"));
    EXPECT_EQ(overlay->messageLabel()->text(), QStringLiteral("Writing firmware"));
}

// Texts and placement inside the layer: a 16 px, weight 600 white percentage centred in the ring,
// then the 16 px white elapsed time 8 px below the message, with both texts centred under the
// ring.
TEST_F(Overlay, TextsOfTheRingAndTheElapsedTime)
{
    overlay->setState(true, 42.5, std::chrono::seconds(65));
    // Lets the layout run before geometry is read.
    testenv::spin(10);
    auto *percent = overlay->ring()->findChild<TN *>();
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->text(), QStringLiteral("43%"));
    EXPECT_EQ(percent->fontSize(), 16);
    EXPECT_EQ(percent->fontWeight(), 600);
    EXPECT_EQ(percent->color(), QColor(Qt::white));
    EXPECT_EQ(percent->geometry().center(), overlay->ring()->rect().center());
    TN *elapsed = overlay->elapsedLabel();
    EXPECT_EQ(elapsed->text(), QStringLiteral("01:05"));
    EXPECT_EQ(elapsed->fontSize(), 16);
    EXPECT_EQ(elapsed->color(), QColor(Qt::white));
    // 8 below the message, both centred under the ring.
    const QRect m = overlay->messageLabel()->geometry();
    // bottom() is inclusive, hence the -1 when measuring the 8 px gap.
    EXPECT_EQ(elapsed->geometry().top() - m.bottom() - 1, 8);
    EXPECT_NEAR(elapsed->geometry().center().x(), overlay->ring()->geometry().center().x(), 1);
    EXPECT_NEAR(m.center().x(), overlay->ring()->geometry().center().x(), 1);
    EXPECT_LT(overlay->ring()->geometry().bottom(), m.top());
}

// Taps on the message are counted only while the layer is shown, hiding it resets the count, and
// taps elsewhere on the layer do not count.
TEST_F(Overlay, TapsCountOnlyWhileShown)
{
    int exports = 0;
    // Counts each logExportDone emission.
    QObject::connect(overlay, &OverlayLoading::logExportDone, [&] { ++exports; });
    overlay->setLoading(true);
    tapMessage(4);
    EXPECT_EQ(overlay->tapCount(), 4);
    overlay->setLoading(false);
    // Hiding the layer resets the count to zero.
    EXPECT_EQ(overlay->tapCount(), 0);
    overlay->setLoading(true);
    tapMessage(1);
    // Gives any delayed export time to fire; a single tap must not trigger one.
    testenv::spin(50);
    EXPECT_EQ(exports, 0);
    EXPECT_EQ(overlay->tapCount(), 1);
    // Taps elsewhere on the layer do not count.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(overlay->tapCount(), 1);
}

} // namespace
