#pragma once
// The raw record page's state: the Arduino ports, the chosen one and the two
// typed records, which are joined and written unchecked.
#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

#include "common/page_state.h"

class PointerEditState : public PageState {
    Q_OBJECT
public:
    static std::shared_ptr<PointerEditState> create();

    // Finds the ports whose USB manufacturer contains "Arduino", once.
    void initState();
    // The drop-down's choice; the key is not used.
    void changeAddress(const QString &key, const QString &port);
    void setRecordA(const QString &text) { recordA_ = text; }
    void setRecordB(const QString &text) { recordB_ = text; }
    // "Modify": writes recordA + recordB + ";".
    QCoro::Task<> flashEEPROM();
    // Empties the line, then shows the text for the given seconds.
    void textUpdate(const QString &text, int seconds);

    const QStringList &arduinoPorts() const { return arduinoPorts_; }
    const QString &address() const { return address_; }
    const QString &recordA() const { return recordA_; }
    const QString &recordB() const { return recordB_; }
    bool canModify() const { return !address_.isEmpty(); }

private:
    friend class PageState;
    PointerEditState() = default;

    QStringList arduinoPorts_;
    QString address_;
    QString recordA_;
    QString recordB_;
};
