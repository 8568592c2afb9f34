/*
 * Runs the export, turning a thrown std::exception into the failure dialog's text, then awaits the
 * dialog only while the context widget still exists and is visible.
 */
#include "common/widget/log_export.h"

#include <exception>

#include "common/logger.h"
#include "common/widget/dialogs.h"

QCoro::Task<> exportLogWithDialogs(QPointer<QWidget> context)
{
    QString title;
    QString content;
    try {
        content = AppLogger::exportToFile();
        title = QStringLiteral("Log Exported");
    } catch (const std::exception &e) {
        content = QString::fromUtf8(e.what());
        title = QStringLiteral("Log Export Failed");
    }
    if (!context || !context->isVisible())
        co_return;
    co_await MessageDialog::show(context, title, content);
}
