#pragma once
// The line where a page shows its messages. A screen reader finds it as the
// page's status bar holding the message, and hears each message as it shows;
// an error is an alert.
#include <QAccessible>

#include "common/widget/tn.h"

class StatusLine : public TN {
    Q_OBJECT
public:
    enum class Kind { Status, Error };

    StatusLine(qreal fontSize, int fontWeight, const QColor &color, QWidget *parent = nullptr);

    // Shows the message (an empty one clears the line), as an error when it
    // is one of the program's error texts in either language.
    void showMessage(const QString &text);
    void showMessage(const QString &text, Kind kind);
    Kind kind() const { return kind_; }

    // One of the catalogue's error texts in either language, or a text marked
    // as an error ("Error:", "エラー:").
    static bool isErrorText(const QString &text);

signals:
    // An event the line sent to readers (only where a reader listens does it reach one).
    void told(QAccessible::Event event);

private:
    void tell(QAccessible::Event event);

    Kind kind_ = Kind::Status;
};
