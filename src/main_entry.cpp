#include "main_entry.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "common/async.h"
#include "common/console.h"
#include "common/fonts.h"
#include "common/func.h"
#include "common/widget/page_stack.h"
#include "example_app.h"
#include "i18n/locale_settings.h"
#include "image_window_args.h"
#include "main2.h"

AppWindow::AppWindow(QWidget *parent) : QWidget(parent), stack_(new PageStack(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    // The toolkit's own texts follow the program's language.
    auto followLocale = [this] { setLocale(QLocale(appLocaleLanguageCode(LocaleSettings::currentLocale()))); };
    followLocale();
    onLocaleChanged(this, followLocale);
    stack_->setRoot(new ExampleApp);
}

ExampleApp *AppWindow::home() const { return qobject_cast<ExampleApp *>(stack_->pageAt(0)); }

QRect firstWindowFrame(const QRect &screenFrame, qreal scaleFactor)
{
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
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const qreal scale = screen->devicePixelRatio();
    consolePrint(QStringLiteral("textScaleFactor=") + QString::number(scale));
    window->setGeometry(firstWindowFrame(screen->geometry(), scale));
}

QCoro::Task<> activeWindowCheck() { co_return; }

int runProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tavrik"));
    QCoreApplication::setApplicationName(QStringLiteral("tavriksettingtool"));
    installFonts();

    const QStringList arguments = app.arguments().mid(1);
    if (isImageWindowMode(arguments)) {
        ImageViewerWindow window(imageWindowArgumentsFrom(arguments));
        window.show();
        return app.exec();
    }

    LocaleSettings::setLocale(AppLocale::en);
    AppWindow window;
    TranslationProvider provider(LocaleSettings::instance(), &window);
    setupWindow(&window);
    tavrik::startDetached(moveOldFolders(), QStringLiteral("moveOldFolders"));
    tavrik::startDetached(activeWindowCheck(), QStringLiteral("activeWindowCheck"));
    window.show();
    return app.exec();
}
