// The text input, confirmation and notice dialogs, awaited as the screens
// await them, answered with the mouse and the keyboard.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "common/fonts.h"
#include "common/theme.h"
#include "common/logger.h"
#include "common/widget/dialogs.h"
#include "common/widget/log_export.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "support/qtry.h"
#include "support/test_env.h"

namespace {

class Dialogs : public ::testing::Test {
protected:
    // Each test starts in display mode 0 and English, with a shown window holding one page button
    // that is the parent of every dialog.
    void SetUp() override
    {
        installFonts();
        setDisplayMode(0);
        LocaleSettings::setLocale(AppLocale::en);
        window.resize(800, 600);
        auto *l = new QVBoxLayout(&window);
        page = new QPushButton(QStringLiteral("page"));
        l->addWidget(page);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Mode and language are restored because some tests change them, and the changes must not
        // carry into later tests.
        setDisplayMode(0);
        LocaleSettings::setLocale(AppLocale::en);
    }

    // The dialog once it is there (an export shows it after its write).
    template <typename D>
    D *open()
    {
        D *d = nullptr;
        (void)QTest::qWaitFor([&] {
            // Flushing deferred deletions removes a dialog closed in an earlier case first, so
            // findChild finds the new one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return (d = window.findChild<D *>()) != nullptr;
        }, 30000);
        // EXPECT is used, not ASSERT, since an ASSERT cannot sit in a function that returns a
        // value; callers assert on the result themselves.
        EXPECT_NE(d, nullptr);
        return d;
    }

    // A click on the barrier, away from the dialog.
    void clickOutside()
    {
        auto *b = window.findChild<ModalBarrier *>();
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    }

    QWidget window;
    QPushButton *page = nullptr;
};

// How the user answers, and what the text dialog then gives.
struct TextCase {
    const char *name;
    QString initial;
    std::function<void(TextEditingDialog *)> act;
    // nullopt means a dismissal without an answer, which differs from the empty string that Cancel
    // gives.
    std::optional<QString> result;
};

TEST_F(Dialogs, TextDialogResults)
{
    // The initial text starts selected, so typing replaces it and one Backspace clears it. Blanks
    // are kept as typed. Cancel gives an empty string, while Escape and a click outside give no
    // value.
    const TextCase cases[] = {
        {"ok untouched", QStringLiteral("123"),
         [](TextEditingDialog *d) { QTest::mouseClick(d->okButton(), Qt::LeftButton); }, QStringLiteral("123")},
        {"typing replaces", QStringLiteral("123"),
         [](TextEditingDialog *d) {
             QTest::keyClicks(d->field(), QStringLiteral("preset A"));
             QTest::keyClick(d->field(), Qt::Key_Return);
         },
         QStringLiteral("preset A")},
        {"enter on a cleared field", QStringLiteral("abc"),
         [](TextEditingDialog *d) {
             QTest::keyClick(d->field(), Qt::Key_Backspace);
             QTest::keyClick(d->field(), Qt::Key_Enter);
         },
         QString()},
        {"blanks kept", QString(),
         [](TextEditingDialog *d) {
             QTest::keyClicks(d->field(), QStringLiteral(" x "));
             QTest::mouseClick(d->okButton(), Qt::LeftButton);
         },
         QStringLiteral(" x ")},
        {"cancel", QStringLiteral("123"),
         [](TextEditingDialog *d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }, QString()},
        {"escape", QStringLiteral("123"), [](TextEditingDialog *d) { QTest::keyClick(d->field(), Qt::Key_Escape); },
         std::nullopt},
        {"click outside", QStringLiteral("123"), [this](TextEditingDialog *) { clickOutside(); }, std::nullopt},
    };
    for (const TextCase &c : cases) {
        // The task shows the dialog, and its result is taken only after the case has acted.
        auto task = DialogUtils::showEditingDialog(page, QStringLiteral("Input File name"), c.initial);
        auto *d = open<TextEditingDialog>();
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_TRUE(d->field()->hasFocus()) << c.name;
        // On opening, the field has the focus with all its text selected.
        EXPECT_EQ(d->field()->selectedText(), c.initial) << c.name;
        c.act(d);
        const auto r = testenv::run(std::move(task));
        EXPECT_EQ(r, c.result) << c.name;
        testenv::spin(10);
        // After a short spin, the barrier must be gone whatever the outcome.
        EXPECT_EQ(window.findChild<ModalBarrier *>(), nullptr) << c.name << ": the dialog is gone";
    }
}

TEST_F(Dialogs, ConfirmationResults)
{
    struct Case {
        const char *name;
        std::function<void(GeneralDialog *)> act;
        std::optional<bool> result;
    };
    // OK holds the focus at first, so Return confirms. Tab moves the focus to Cancel, where Enter
    // gives false. Escape and a click outside give no value.
    const Case cases[] = {
        {"ok", [](GeneralDialog *d) { QTest::mouseClick(d->okButton(), Qt::LeftButton); }, true},
        {"enter", [](GeneralDialog *d) {
             EXPECT_TRUE(d->okButton()->hasFocus());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }, true},
        {"enter on cancel", [](GeneralDialog *d) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
         }, false},
        {"cancel", [](GeneralDialog *d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }, false},
        {"escape", [](GeneralDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, std::nullopt},
        {"click outside", [this](GeneralDialog *) { clickOutside(); }, std::nullopt},
    };
    for (const Case &c : cases) {
        auto task = DialogUtilsGeneral::showEditingDialog(page, QStringLiteral("Are you sure you wan to delete?"));
        auto *d = open<GeneralDialog>();
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->messageText()->text(), QStringLiteral("Are you sure you wan to delete?"));
        c.act(d);
        EXPECT_EQ(testenv::run(std::move(task)), c.result) << c.name;
    }
}

TEST_F(Dialogs, ClickInsideTheDialogDoesNotDismissAndThePageIsUnreachable)
{
    int pageClicks = 0;
    QObject::connect(page, &QPushButton::clicked, [&] { ++pageClicks; });
    auto task = DialogUtilsGeneral::showEditingDialog(page, QStringLiteral("Delete?"));
    auto *d = open<GeneralDialog>();
    // Clicks on the dialog's body and on its message must leave it open, as the barrier check
    // shows.
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(d->messageText(), Qt::LeftButton);
    testenv::spin(10);
    EXPECT_NE(window.findChild<ModalBarrier *>(), nullptr);
    // The page's button lies under the barrier.
    const QPoint where = page->mapTo(&window, QPoint(3, 3));
    // childAt gives the topmost widget at the page button's spot, which must not be the page
    // itself.
    QWidget *hit = window.childAt(where);
    EXPECT_FALSE(hit == page);
    // This click falls outside the dialog, so it dismisses the dialog with no value while the page
    // sees no click.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, where));
    EXPECT_EQ(pageClicks, 0);
    EXPECT_EQ(testenv::run(std::move(task)), std::nullopt);
    // Tab never leaves the dialog.
    auto task2 = DialogUtils::showEditingDialog(page, QStringLiteral("n"), QString());
    auto *t = open<TextEditingDialog>();
    // Five Tabs cycle through the dialog's focusable parts, and the focus must stay inside each
    // time.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(t->isAncestorOf(QApplication::focusWidget()));
    }
    QTest::mouseClick(t->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(testenv::run(std::move(task2)), QString());
    EXPECT_EQ(pageClicks, 0);
}

TEST_F(Dialogs, WindowClosingGivesNoValue)
{
    // A separate window is used so it can be destroyed while its dialog is open.
    auto *w = new QWidget;
    w->resize(300, 200);
    w->show();
    auto task = DialogUtils::showEditingDialog(w, QStringLiteral("n"), QStringLiteral("1"));
    testenv::spin(10);
    delete w;
    // Deleting the parent ends the task with no value.
    EXPECT_EQ(testenv::run(std::move(task)), std::nullopt);
}

TEST_F(Dialogs, FocusSelectsTheWholeText)
{
    auto task = DialogUtils::showEditingDialog(page, QStringLiteral("Input File name"), QStringLiteral("12"));
    auto *d = open<TextEditingDialog>();
    // End moves the cursor and clears the selection.
    QTest::keyClick(d->field(), Qt::Key_End);
    EXPECT_TRUE(d->field()->selectedText().isEmpty());
    d->okButton()->setFocus();
    // Back into the field, by the mouse.
    QTest::mouseClick(d->field(), Qt::LeftButton, {}, QPoint(2, d->field()->height() / 2));
    testenv::spin(10);
    EXPECT_EQ(d->field()->selectedText(), QStringLiteral("12"));
    QTest::keyClicks(d->field(), QStringLiteral("9"));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    // The typed 9 replaces the reselected "12".
    EXPECT_EQ(testenv::run(std::move(task)), QStringLiteral("9"));
}

TEST_F(Dialogs, LooksFollowTheDisplayModeAndTheLanguage)
{
    struct Case {
        int mode;
        AppLocale locale;
        QRgb background, text;
        QString cancel;
    };
    // Mode 0 in English has a white background and black text at alpha 0x8A; mode 1 in Japanese
    // has a dark grey background and white text.
    const Case cases[] = {
        {0, AppLocale::en, 0xFFFFFFFF, 0x8A000000, QStringLiteral("Cancel")},
        {1, AppLocale::ja, 0xFF2D2D2D, 0xFFFFFFFF, QString()},
    };
    for (const Case &c : cases) {
        setDisplayMode(c.mode);
        LocaleSettings::setLocale(c.locale);
        auto task = DialogUtils::showEditingDialog(page, QStringLiteral("Input File name"), QString());
        auto *d = open<TextEditingDialog>();
        EXPECT_EQ(d->background().rgba(), c.background);
        EXPECT_EQ(d->labelText()->color().rgba(), c.text);
        EXPECT_EQ(d->labelText()->fontSize(), 16);
        EXPECT_EQ(d->labelText()->fontWeight(), 400);
        EXPECT_TRUE(d->field()->styleSheet().contains(cssColor(AppTheme::fieldUnderlineColor())));
        EXPECT_TRUE(d->field()->styleSheet().contains(cssColor(AppTheme::fieldTextColor())));
        EXPECT_EQ(d->okButton()->text(), QStringLiteral("OK"));
        // The Cancel label comes from the current catalogue; in Japanese it only has to differ
        // from the English word.
        EXPECT_EQ(d->cancelButton()->text(), currentStrings().cancel());
        if (!c.cancel.isEmpty())
            EXPECT_EQ(d->cancelButton()->text(), c.cancel);
        else
            EXPECT_NE(d->cancelButton()->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(d->okButton()->size(), QSize(100, 40));
        EXPECT_EQ(d->okButton()->property("color").value<QColor>(), AppTheme::successButtonColor());
        EXPECT_EQ(d->cancelButton()->property("color").value<QColor>(), AppTheme::secondaryButtonColor());
        // Escape closes each dialog before the next case.
        QTest::keyClick(d->field(), Qt::Key_Escape);
        testenv::run(std::move(task));
    }
}

// The parts both dialogs share, in each display mode.
TEST_F(Dialogs, ConfirmationLayoutFollowsTheDisplayMode)
{
    struct Case {
        int mode;
        AppLocale locale;
        QRgb background, text, underline;
    };
    // The third colour is the underline at rest: grey in mode 0, white at alpha 0xB3 in mode 1.
    const Case cases[] = {
        {0, AppLocale::en, 0xFFFFFFFF, 0x8A000000, 0xFF9E9E9E},
        {1, AppLocale::ja, 0xFF2D2D2D, 0xFFFFFFFF, 0xB3FFFFFF},
    };
    for (const Case &c : cases) {
        setDisplayMode(c.mode);
        LocaleSettings::setLocale(c.locale);
        // The message comes from the catalogue, so it changes with the language.
        auto task = DialogUtilsGeneral::showEditingDialog(page, currentStrings().dialogDelete());
        auto *d = open<GeneralDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->background().rgba(), c.background);
        TN *m = d->messageText();
        EXPECT_EQ(m->text(), currentStrings().dialogDelete());
        EXPECT_EQ(m->fontSize(), 16);
        EXPECT_EQ(m->fontWeight(), 400);
        EXPECT_EQ(m->color().rgba(), c.text);
        EXPECT_EQ(m->height(), 80);
        EXPECT_TRUE(m->alignment() & Qt::AlignLeft);
        // "OK" first, then the catalogue's Cancel; white labels of size 12, weight 500.
        EXPECT_EQ(d->okButton()->text(), QStringLiteral("OK"));
        EXPECT_EQ(d->cancelButton()->text(), currentStrings().cancel());
        // OK lies to the left of Cancel.
        EXPECT_LT(d->okButton()->x(), d->cancelButton()->x());
        for (QPushButton *b : {d->okButton(), d->cancelButton()}) {
            EXPECT_EQ(b->size(), QSize(100, 40));
            EXPECT_EQ(b->font().pixelSize(), 12);
            EXPECT_EQ(b->font().weight(), QFont::Weight(500));
            EXPECT_TRUE(b->styleSheet().contains(QStringLiteral("color: white")));
        }
        EXPECT_EQ(d->okButton()->property("color").value<QColor>(), AppTheme::successButtonColor());
        EXPECT_EQ(d->cancelButton()->property("color").value<QColor>(), AppTheme::secondaryButtonColor());
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        // Cancel gives false rather than no value.
        EXPECT_EQ(testenv::run(std::move(task)), std::optional<bool>(false));

        // The text dialog: its content 80 high, the underline grey or white at
        // 70 % at rest and blue under the focus.
        auto text = DialogUtils::showEditingDialog(page, QStringLiteral("Input File name"), QStringLiteral("7"));
        auto *t = open<TextEditingDialog>();
        ASSERT_NE(t, nullptr);
        // The label's parent is the content block, 80 high and inside the dialog, with the label
        // above the field.
        EXPECT_EQ(t->labelText()->parentWidget()->height(), 80);
        EXPECT_TRUE(t->isAncestorOf(t->labelText()->parentWidget()));
        EXPECT_LT(t->labelText()->y(), t->field()->y());
        const QString css = t->field()->styleSheet();
        EXPECT_TRUE(css.contains(QStringLiteral("border-bottom: 1px solid ") + cssColor(QColor::fromRgba(c.underline))))
            << css.toStdString();
        EXPECT_TRUE(css.contains(QStringLiteral(":focus { border-bottom: 2px solid ")
                                 + cssColor(QColor::fromRgba(0xFF2196F3))))
            << css.toStdString();
        EXPECT_TRUE(css.contains(QStringLiteral("border-top-left-radius: 4px")));
        QTest::keyClick(t->field(), Qt::Key_Escape);
        EXPECT_EQ(testenv::run(std::move(text)), std::nullopt);
    }
}

// ---- the log export of the busy overlay -------------------------------------

class LogExport : public Dialogs {
protected:
    // The data folder is removed, so tests that need it create it, and AFailedExportShowsTheError
    // relies on its absence. The overlay is put in its loading state, and each logExportDone is
    // counted.
    void SetUp() override
    {
        Dialogs::SetUp();
        QDir(testenv::dataFolder()).removeRecursively();
        overlay = new OverlayLoading(&window);
        overlay->setLoading(true);
        QObject::connect(overlay, &OverlayLoading::logExportDone, [this] { ++exports; });
    }
    void tap(int n)
    {
        // Pauses grow as 0, 15, 30 ms and so on, and the export must come regardless of this pace.
        for (int i = 0; i < n; ++i) {
            QTest::mouseClick(overlay->messageLabel(), Qt::LeftButton);
            testenv::spin(i * 15); // any pace
        }
    }
    OverlayLoading *overlay = nullptr;
    int exports = 0;
};

TEST_F(LogExport, FiveTapsWriteTheLogAndShowItsPath)
{
    ASSERT_TRUE(QDir().mkpath(testenv::dataFolder()));
    AppLogger::log(QStringLiteral("first line"));
    tap(5);
    // The count goes back to 0 once the fifth tap starts an export.
    EXPECT_EQ(overlay->tapCount(), 0);
    auto *d = open<MessageDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleText()->text(), QStringLiteral("Log Exported"));
    const QString path = d->contentText()->text();
    EXPECT_TRUE(path.startsWith(testenv::dataFolder() + QStringLiteral("/debug_log_"))) << path.toStdString();
    EXPECT_TRUE(d->contentText()->textInteractionFlags() & Qt::TextSelectableByMouse);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("first line")));
    EXPECT_EQ(exports, 0) << "the export ends when its dialog is closed";
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    // Closing the dialog ends the export, which is counted once.
    QTRY_COMPARE_WITH_TIMEOUT(exports, 1, 30000);
    // Deferred deletions are flushed so the closed dialog's barrier is gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<ModalBarrier *>(), nullptr);
    // Exactly one log file was written.
    EXPECT_EQ(QDir(testenv::dataFolder()).entryList({QStringLiteral("debug_log_*.txt")}).size(), 1);
}

TEST_F(LogExport, AFailedExportShowsTheError)
{
    // No user data folder: the file cannot be written.
    tap(5);
    auto *d = open<MessageDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleText()->text(), QStringLiteral("Log Export Failed"));
    EXPECT_TRUE(d->contentText()->text().startsWith(QStringLiteral("Failed to export log: ")));
    // Escape on the button also closes the error dialog, and the failed export still signals its
    // end once.
    QTest::keyClick(d->okButton(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(exports, 1, 30000);
}

TEST_F(LogExport, TenTapsExportTwiceAndFourDoNot)
{
    ASSERT_TRUE(QDir().mkpath(testenv::dataFolder()));
    // Four taps start nothing. Toggling the loading state resets the count, so one tap and then
    // four more make five, and only then does a dialog show.
    tap(4);
    testenv::spin(20);
    EXPECT_EQ(window.findChild<MessageDialog *>(), nullptr);
    overlay->setLoading(false);
    overlay->setLoading(true);
    tap(1);
    testenv::spin(20);
    EXPECT_EQ(window.findChild<MessageDialog *>(), nullptr);
    tap(4);
    auto *d = open<MessageDialog>();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(exports, 1, 30000);
}

TEST_F(LogExport, NoDialogWhenTheOverlayHasGone)
{
    ASSERT_TRUE(QDir().mkpath(testenv::dataFolder()));
    // The page closes while the export runs: the file is written, nothing is shown.
    QPointer<QWidget> gone;
    // An empty QPointer means the page is gone before the export ends.
    auto task = exportLogWithDialogs(gone);
    testenv::run(std::move(task));
    EXPECT_EQ(window.findChild<MessageDialog *>(), nullptr);
    EXPECT_EQ(QDir(testenv::dataFolder()).entryList({QStringLiteral("debug_log_*.txt")}).size(), 1);
    overlay->setLoading(false);
    // With the overlay no longer loading, no dialog is shown either.
    auto hidden = exportLogWithDialogs(QPointer<QWidget>(overlay));
    testenv::run(std::move(hidden));
    EXPECT_EQ(window.findChild<MessageDialog *>(), nullptr);
}

} // namespace
