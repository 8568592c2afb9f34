/*
 * Shows a page's messages as a TN label and makes screen readers hear them. The first StatusLine
 * built installs a factory that gives every StatusLine an accessible interface: an alert while an
 * error shows, a status bar otherwise, named by its text on one line. showMessage works out the
 * kind from the catalogue's error texts or an "Error:" prefix, sets the text and then tells
 * readers. Every event sent to readers is also emitted as told.
 */
#include "common/widget/status_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>

#include "i18n/locale_settings.h"

namespace {

class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine *line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QAccessible::Role role() const override
    {
        // A cleared error line has no text, so it reads as a status bar again and not as an empty
        // alert.
        return line()->kind() == StatusLine::Kind::Error && !line()->text().isEmpty() ? QAccessible::AlertMessage
                                                                                     : QAccessible::StatusBar;
    }
    QString text(QAccessible::Text t) const override
    {
        // Readers get the name on one line: "Saved\nDone" is heard as "Saved Done".
        if (t == QAccessible::Name)
            return QString(line()->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return QAccessibleWidget::text(t);
    }

private:
    StatusLine *line() const { return static_cast<StatusLine *>(object()); }
};

QAccessibleInterface *statusLineAccessible(const QString &, QObject *object)
{
    // Null for any other object, so Qt goes on to other factories for it.
    if (auto *line = qobject_cast<StatusLine *>(object))
        return new StatusLineAccessible(line);
    return nullptr;
}

// The catalogue's error texts of both languages: keys named err… or …Error.
const QSet<QString> &errorTexts()
{
    // Built once, on the first call, from the translations as they stand then.
    static const QSet<QString> texts = [] {
        QSet<QString> out;
        for (const QString &key : Translations::keys()) {
            // The key's last dot-separated section: "page.errSave" gives "errSave".
            const QString name = key.section(QLatin1Char('.'), -1);
            if (!name.startsWith(QLatin1String("err")) && !name.endsWith(QLatin1String("Error")))
                continue;
            for (AppLocale locale : {AppLocale::en, AppLocale::ja})
                if (const QString text = LocaleSettings::instance().translations(locale)[key].text(); !text.isEmpty())
                    out.insert(text);
        }
        return out;
    }();
    return texts;
}

} // namespace

StatusLine::StatusLine(qreal fontSize, int fontWeight, const QColor &color, QWidget *parent)
    : TN(QString(), fontSize, fontWeight, color, parent)
{
    // Told before anything asks the line for its interface.
    static const bool installed = [] {
        QAccessible::installFactory(statusLineAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

bool StatusLine::isErrorText(const QString &text)
{
    return text.startsWith(QLatin1String("Error:")) || text.startsWith(QStringLiteral("エラー:"))
           || errorTexts().contains(text);
}

void StatusLine::showMessage(const QString &text) { showMessage(text, isErrorText(text) ? Kind::Error : Kind::Status); }

void StatusLine::showMessage(const QString &text, Kind kind)
{
    // Showing the same text as the same kind again changes nothing and sends readers nothing.
    if (text == this->text() && kind == kind_)
        return;
    kind_ = kind;
    setText(text);
    // Clearing the line still records the kind but sends no event.
    if (text.isEmpty())
        return;
    tell(QAccessible::NameChanged);
    if (kind == Kind::Error) {
        // Readers speak an alert as it appears.
        tell(QAccessible::ObjectShow);
        tell(QAccessible::Alert);
    }
}

void StatusLine::tell(QAccessible::Event event)
{
    QAccessibleEvent e(this, event);
    // Reaches a reader only where one listens; told is emitted either way.
    QAccessible::updateAccessibility(&e);
    emit told(event);
}
