/*
 * Sets up the application and chooses a start mode from the arguments: a lone image window with no
 * preferences store, or the main window. AppWindow is a page stack whose page 0 is the home
 * screen. openHome adds that page once, and home() finds it again by casting page 0. The
 * main-window path runs in order: it prepares the store, sets the language, sets up the window,
 * starts two detached tasks, creates the translation provider, opens the home screen and shows the
 * window.
 */
#include "main_entry.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QVBoxLayout>

#include "appControl.h"
#include "common/async.h"
#include "common/console.h"
#include "common/first_paint.h"
#include "common/fonts.h"
#include "common/func.h"
#include "common/widget/accessible_role.h"
#include "common/widget/page_stack.h"
#include "device/picture_paths.h"
#include "example_app.h"
#include "i18n/locale_settings.h"
#include "image_window_args.h"
#include "main2.h"

AppWindow::AppWindow(Home home, QWidget *parent) : QWidget(parent), stack_(new PageStack(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setAccessibleRole(this, QAccessible::Window);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    // The toolkit's own texts follow the program's language.
    auto followLocale = [this] { setLocale(QLocale(appLocaleLanguageCode(LocaleSettings::currentLocale()))); };
    followLocale();
    onLocaleChanged(this, followLocale);
    // With Home::later nothing is put on the stack yet, so startMainWindow can finish its set-up
    // before the home screen's start-up steps run.
    if (home == Home::now)
        openHome();
}

void AppWindow::openHome()
{
    // Calling openHome again while an ExampleApp is at page 0 leaves the existing root in place.
    if (!home())
        stack_->setRoot(new ExampleApp);
}

// Null when page 0 is absent or is not an ExampleApp.
ExampleApp *AppWindow::home() const { return qobject_cast<ExampleApp *>(stack_->pageAt(0)); }

QRect firstWindowFrame(const QRect &screenFrame, qreal scaleFactor)
{
    // Example: scale 1.5 gives 1800 by 1080, and scale 1 gives 1200 by 720, which is minimumFrame.
    const QSize size(qRound(1200 * scaleFactor), qRound(720 * scaleFactor));
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(screenFrame.center());
    return frame;
}

void setupWindow(QWidget *window)
{
    window->setWindowTitle(AppWindow::title());
    window->setMinimumSize(AppWindow::minimumFrame);
    window->setMaximumSize(AppWindow::maximumFrame);
    window->setWindowIcon(QIcon(tavrik::pictures::picture(tavrik::pictures::makerLogo)));
    QScreen *screen = window->screen();
    // Without a screen the title, limits and icon are still set, but the geometry keeps its
    // default.
    if (!screen)
        return;
    const qreal scale = screen->devicePixelRatio();
    consolePrint(QStringLiteral("textScaleFactor=") + QString::number(scale));
    window->setGeometry(firstWindowFrame(screen->geometry(), scale));
}

QCoro::Task<> activeWindowCheck()
{
    QCoro::AsyncGenerator<QString> names = co_await startActiveWindowHook();
    // The loop lasts as long as the generator yields names; empty names are skipped.
    QCORO_FOREACH(const QString &name, names) {
        if (!name.isEmpty())
            checkActiveProcessChannel(name);
    }
}

std::unique_ptr<AppWindow> startMainWindow()
{
    // English is set before the window exists, so the window's first setLocale already uses it.
    LocaleSettings::setLocale(AppLocale::en);
    auto window = std::make_unique<AppWindow>(AppWindow::Home::later);
    setupWindow(window.get());
    tavrik::startDetached(moveOldFolders(), QStringLiteral("moveOldFolders"));
    tavrik::startDetached(activeWindowCheck(), QStringLiteral("activeWindowCheck"));
    // The main window screen comes last: its state starts the preferences and the scan.
    new TranslationProvider(LocaleSettings::instance(), window.get());
    window->openHome();
    reportFirstPaint(window.get());
    window->show();
    return window;
}

int runProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tavrik"));
    QCoreApplication::setApplicationName(QStringLiteral("tavriksettingtool"));
    installFonts();

    // mid(1) drops the program path, so only the real arguments decide the mode.
    const QStringList arguments = app.arguments().mid(1);
    if (isImageWindowMode(arguments)) {
        // No preferences here: nothing is made in the settings folder.
        ImageViewerWindow window(imageWindowArgumentsFrom(arguments));
        reportFirstPaint(&window);
        window.show();
        return app.exec();
    }

    prefs::prepareStore();
    // The unique_ptr keeps the main window for the whole event loop and deletes it after exec
    // returns, while the QApplication still exists.
    const std::unique_ptr<AppWindow> window = startMainWindow();
    return app.exec();
}
