#pragma once
// The navigation stack of the main window: every page is pushed on it and may
// be awaited for the result it is closed with.
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/completion.h"

class QStackedLayout;

class PageStack : public QWidget {
    Q_OBJECT
public:
    using Result = std::optional<QVariant>;

    explicit PageStack(QWidget *parent = nullptr);
    ~PageStack() override;

    // Makes page the only page (the first page has no back button). The stack
    // owns its pages; the pages it replaces are closed without a result.
    void setRoot(QWidget *page);

    // Shows page over the current one. The task completes when the page is
    // closed: with the result given to close(), or nothing (back button,
    // removal, the stack going away). The opener resumes after the page has
    // left the screen; check the opener still exists before touching it.
    QCoro::Task<Result> push(QWidget *page);

    // The same with the result converted to T; nothing when it is missing or
    // of another type.
    template <typename T>
    QCoro::Task<std::optional<T>> pushFor(QWidget *page)
    {
        const Result r = co_await push(page);
        if (!r || !r->canConvert<T>())
            co_return std::nullopt;
        co_return r->value<T>();
    }

    // Shows page over the current one without waiting for it.
    void open(QWidget *page);

    // Puts with in the place of page; page is closed without a result.
    void replace(QWidget *page, QWidget *with);

    // Closes page (any page on the stack, usually the top one) with a result.
    // Returns false when page is not on this stack.
    bool close(QWidget *page, Result result = std::nullopt);

    // Closes the page that widget lies on, on whatever stack holds it.
    static bool closePage(const QWidget *widget, Result result = std::nullopt);

    // The stack a widget lies on; nullptr when none.
    static PageStack *of(const QWidget *widget);
    // The page of this stack that holds widget (widget itself or an ancestor).
    QWidget *pageOf(const QWidget *widget) const;

    int depth() const { return int(entries_.size()); }
    QWidget *top() const;
    QWidget *pageAt(int index) const;
    int indexOf(const QWidget *page) const;

signals:
    // After every push, close, replace or new root.
    void pagesChanged();

private:
    struct Entry {
        QWidget *page;
        tavrik::Completion<Result> done;
        // The control that had the focus on the page below when this one
        // opened; it takes the focus back when this page closes.
        QPointer<QWidget> returnFocus;
    };
    void insertPage(int index, QWidget *page);
    void showTop();
    void finish(int index, Result result);
    // What takes the focus back on the shown page: the opener, or the next
    // control after it that can take it; nullptr for none.
    QWidget *focusTarget(QWidget *opener) const;

    QStackedLayout *layout_;
    QList<Entry> entries_;
};
