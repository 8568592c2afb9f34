#include "common/widget/dropdown_item.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "common/theme.h"
#include "common/widget/tn.h"

namespace {
constexpr int kHeight = DropdownItem::boxHeight;
constexpr int kArrowBox = 14;
// The value starts clear of the focus ring, with a gap between.
constexpr int kTextInset = focusRingWidth + 2;
constexpr int kItemFontSize = 14;
constexpr int kItemWeight = 400;
} // namespace

DropdownItem::DropdownItem(Callback onChanged, const QString &name, const QStringList &items,
                           std::optional<QString> value, bool underline, QWidget *parent)
    : QComboBox(parent), onChanged_(std::move(onChanged)), name_(name), value_(std::move(value)),
      underline_(underline)
{
    setFixedHeight(kHeight);
    setFont(TN::standardFont(kItemFontSize, kItemWeight));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto *list = new QListView(this);
    list->setFont(TN::standardFont(kItemFontSize, kItemWeight));
    list->setUniformItemSizes(true);
    setView(list);
    connect(this, &QComboBox::activated, this, &DropdownItem::choose);
    setItems(items);
    applyTheme();
    onDisplayModeChanged(this, [this] { applyTheme(); });
}

DropdownItem::~DropdownItem() { delete hiddenLabel_; }

void DropdownItem::setLabel(QLabel *beside)
{
    delete hiddenLabel_;
    beside->setBuddy(this);
    // A label cut short to fit carries the whole text as its accessible name.
    const QString shown = beside->accessibleName().isEmpty() ? beside->text() : beside->accessibleName();
    const QString text = QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (accessibleName() != text)
        setAccessibleName(text);
}

void DropdownItem::setLabel(const QString &text)
{
    if (!hiddenLabel_) {
        hiddenLabel_ = new QLabel(parentWidget());
        hiddenLabel_->setObjectName(QStringLiteral("dropdownLabel"));
        hiddenLabel_->hide();
        hiddenLabel_->setBuddy(this);
    }
    if (hiddenLabel_->text() != text)
        hiddenLabel_->setText(text);
    if (accessibleName() != text)
        setAccessibleName(text);
}

bool DropdownItem::event(QEvent *event)
{
    // A layout moves the drop-down into its box: the hidden label goes along.
    if (event->type() == QEvent::ParentChange && hiddenLabel_ && hiddenLabel_->parentWidget() != parentWidget()) {
        hiddenLabel_->setParent(parentWidget());
        hiddenLabel_->hide();
    }
    return QComboBox::event(event);
}

void DropdownItem::setItems(const QStringList &items)
{
    if (items == items_ && count() == items.size())
        return;
    items_ = items;
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    showValue();
    updateGeometry();
}

void DropdownItem::setValue(std::optional<QString> value)
{
    value_ = std::move(value);
    showValue();
}

void DropdownItem::setUnderline(bool underline)
{
    underline_ = underline;
    update();
}

QString DropdownItem::shownText() const
{
    return value_ && items_.contains(*value_) ? *value_ : QString();
}

void DropdownItem::showValue()
{
    const QSignalBlocker block(this);
    setCurrentIndex(value_ ? int(items_.indexOf(*value_)) : -1);
    update();
}

void DropdownItem::choose(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    const QString text = items_.at(index);
    lastChosen_ = text;
    // The owner decides what is shown: until it sets a new value, the old one stays.
    showValue();
    if (onChanged_)
        onChanged_(name_, text);
}

void DropdownItem::applyTheme()
{
    textColor_ = AppTheme::dropdownTextColor();
    arrowColor_ = AppTheme::dropdownArrowColor();
    lineColor_ = AppTheme::dropdownLineColor();
    listColor_ = AppTheme::dropdownListColor();
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, textColor_);
    p.setColor(QPalette::Text, textColor_);
    p.setColor(QPalette::Base, listColor_);
    p.setColor(QPalette::Window, listColor_);
    setPalette(p);
    view()->setStyleSheet(QStringLiteral("QListView { background: %1; color: %2; border: 1px solid %5; outline: 0; }"
                                         "QListView::item { min-height: %3px; }"
                                         "QListView::item:selected { background: %4; color: %2; }")
                              .arg(cssColor(listColor_), cssColor(textColor_))
                              .arg(kHeight)
                              .arg(cssColor(isDarkMode() ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 20)),
                                   cssColor(lineColor_)));
    update();
}

QSize DropdownItem::sizeHint() const
{
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString &s : items_)
        widest = std::max(widest, fm.horizontalAdvance(s));
    return {widest + 8 + kArrowBox + 8, kHeight};
}

QSize DropdownItem::minimumSizeHint() const { return sizeHint(); }

void DropdownItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    const int arrowLeft = r.right() - kArrowBox - 4;
    p.setFont(font());
    p.setPen(textColor_);
    p.drawText(QRect(r.left() + kTextInset, r.top(), arrowLeft - r.left() - kTextInset - 4, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, shownText());

    // A downward triangle filling its 14 box across, as the usual drop-down arrow.
    const QPointF o(arrowLeft, r.center().y() - kArrowBox / 2.0);
    QPainterPath tri;
    tri.moveTo(o + QPointF(1, 4));
    tri.lineTo(o + QPointF(kArrowBox - 1, 4));
    tri.lineTo(o + QPointF(kArrowBox / 2.0, 10.5));
    tri.closeSubpath();
    p.fillPath(tri, arrowColor_);

    // Above the ring's room: under the ring the line would leave it a dark row
    // that hardly changes.
    if (underline_)
        p.fillRect(QRect(r.left(), r.bottom() - focusRingWidth, r.width(), 1), lineColor_);

    // Drawn by hand, the box shows the keyboard focus itself.
    if (hasFocus())
        paintFocusRing(p, QRectF(r), 3);
}

void DropdownItem::showPopup()
{
    // The list opens as wide as the box it sits in (a framed chooser box, or
    // the drop-down itself), framed, over everything beneath it.
    QWidget *box = parentWidget() && parentWidget()->objectName() == QLatin1String("chooserBox") ? parentWidget()
                                                                                                  : this;
    view()->setMinimumWidth(box->width());
    QComboBox::showPopup();
    if (QWidget *popup = view()->window(); popup && popup != window()) {
        const QPoint left = box->mapToGlobal(QPoint(0, 0));
        popup->setGeometry(left.x(), popup->y(), box->width(), popup->height());
        popup->raise();
    }
}

void DropdownItem::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the page; it never changes a device setting.
    event->ignore();
}
