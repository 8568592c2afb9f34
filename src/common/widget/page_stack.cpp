/*
 * Keeps a list of entries, one per page, in the same order as a stacked layout, and always shows
 * the last one. Each entry holds a completion that push awaits and that is completed exactly once:
 * by finish, by the destroyed handler, or by the destructor. finish is the single path for
 * removing a page: it unlinks the destroyed handler, hands focus back to the opener, hides and
 * deletes the page, then completes.
 */
#include "common/widget/page_stack.h"

#include <QApplication>
#include <QStackedLayout>

PageStack::PageStack(QWidget *parent) : QWidget(parent), layout_(new QStackedLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
}

PageStack::~PageStack()
{
    // Openers still waiting hear that their page is gone.
    const auto entries = std::exchange(entries_, {});
    for (const auto &e : entries) {
        // Without this the pages, destroyed later as this widget's children, would run the handler
        // on a half-destroyed stack.
        disconnect(e.page, &QObject::destroyed, this, nullptr);
        e.done.complete(std::nullopt);
    }
}

void PageStack::insertPage(int index, QWidget *page)
{
    // A new entry starts with an empty completion and no focus to return.
    entries_.insert(index, Entry{page, {}, {}});
    layout_->insertWidget(index, page);
    // A page destroyed by someone else leaves the stack as if closed.
    connect(page, &QObject::destroyed, this, [this](QObject *o) {
        for (int i = 0; i < entries_.size(); ++i) {
            if (entries_[i].page == o) {
                // Copied out before removeAt destroys the entry.
                auto done = entries_[i].done;
                entries_.removeAt(i);
                // The new top is shown before the awaiting opener resumes.
                showTop();
                done.complete(std::nullopt);
                emit pagesChanged();
                return;
            }
        }
    });
}

void PageStack::showTop()
{
    if (auto *t = top())
        layout_->setCurrentWidget(t);
}

void PageStack::setRoot(QWidget *page)
{
    // Closed from the top down, each with no result.
    while (!entries_.isEmpty())
        finish(int(entries_.size()) - 1, std::nullopt);
    insertPage(0, page);
    showTop();
    emit pagesChanged();
}

QCoro::Task<PageStack::Result> PageStack::push(QWidget *page)
{
    open(page);
    // open appends, so the new page's entry is the last one; its completion is copied now because
    // the entry may be gone when the wait ends.
    auto done = entries_.last().done;
    co_return co_await done.wait();
}

void PageStack::open(QWidget *page)
{
    QWidget *below = top();
    QWidget *focus = QApplication::focusWidget();
    insertPage(int(entries_.size()), page);
    // Focus is remembered only when it lay inside the page being covered; focus in another window
    // is ignored.
    if (below && focus && below->isAncestorOf(focus))
        entries_.last().returnFocus = focus;
    showTop();
    emit pagesChanged();
}

void PageStack::replace(QWidget *page, QWidget *with)
{
    const int i = indexOf(page);
    if (i < 0) {
        open(with);
        return;
    }
    // with is inserted above page, so page is never the top when finished; no focus is handed
    // back, and with takes index i.
    insertPage(i + 1, with);
    finish(i, std::nullopt);
    emit pagesChanged();
}

void PageStack::finish(int index, Result result)
{
    // Measured before takeAt shrinks the list.
    const bool wasTop = index == int(entries_.size()) - 1;
    Entry e = entries_.takeAt(index);
    // The deleteLater below would otherwise fire destroyed and remove the entry a second time.
    disconnect(e.page, &QObject::destroyed, this, nullptr);
    // The keyboard goes back to the control that opened the page, not to
    // whichever control follows the closed page's focus in the window.
    QWidget *focus = QApplication::focusWidget();
    const bool focusOnPage = focus && e.page->isAncestorOf(focus);
    // Only a closing top page returns focus, and only when the focus was on it or nowhere; focus
    // elsewhere stays put.
    const bool giveBack = wasTop && e.returnFocus && (focusOnPage || !focus);
    if (giveBack && focusOnPage)
        focus->clearFocus();
    layout_->removeWidget(e.page);
    e.page->hide();
    // Deleted on a later turn of the event loop, not here.
    e.page->deleteLater();
    showTop();
    if (giveBack) {
        // An opener that cannot take the focus now (disabled meanwhile)
        // hands it to the control that follows it, as a Tab from it would.
        if (QWidget *to = focusTarget(e.returnFocus))
            to->setFocus(Qt::OtherFocusReason);
    }
    e.done.complete(std::move(result));
}

QWidget *PageStack::focusTarget(QWidget *opener) const
{
    QWidget *page = top();
    // Only an opener on the page now shown can take the focus back.
    if (!opener || !page || !page->isAncestorOf(opener))
        return nullptr;
    auto takes = [page](QWidget *w) {
        return page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
               && !w->focusProxy();
    };
    // The opener itself is used whatever its focus policy.
    if (opener->isVisible() && opener->isEnabled())
        return opener;
    // Walks the focus chain once round; it stops on coming back to the opener.
    for (QWidget *w = opener->nextInFocusChain(); w && w != opener; w = w->nextInFocusChain())
        if (takes(w))
            return w;
    return nullptr;
}

bool PageStack::close(QWidget *page, Result result)
{
    const int i = indexOf(page);
    if (i < 0)
        return false;
    finish(i, std::move(result));
    emit pagesChanged();
    return true;
}

bool PageStack::closePage(const QWidget *widget, Result result)
{
    PageStack *stack = of(widget);
    if (!stack)
        return false;
    return stack->close(stack->pageOf(widget), std::move(result));
}

PageStack *PageStack::of(const QWidget *widget)
{
    // Starts at the parent, so a stack is never its own stack.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *s = qobject_cast<PageStack *>(w))
            return s;
    }
    return nullptr;
}

QWidget *PageStack::pageOf(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // Example: for a button inside a page's frame, the walk goes up until it reaches the child
        // of this stack that is listed as a page.
        if (w->parentWidget() == this && indexOf(w) >= 0)
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

QWidget *PageStack::top() const { return entries_.isEmpty() ? nullptr : entries_.last().page; }

QWidget *PageStack::pageAt(int index) const
{
    return index >= 0 && index < entries_.size() ? entries_[index].page : nullptr;
}

int PageStack::indexOf(const QWidget *page) const
{
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].page == page)
            return i;
    return -1;
}
