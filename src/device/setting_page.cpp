/*
 * Builds and refreshes the settings screen's widgets from a SettingPageModel: a left panel (device
 * picture, preset list, device menu), a condition panel (channel and mode drop-downs, three LED
 * sliders with a colour swatch, keyboard layout) and a key area made from an AreaNode tree, above
 * a status line. build() stores the model, rethemes, then fills each panel in turn. The key area
 * is remade only when its shape string changes; otherwise its leaf widgets are updated in place,
 * walked in the same depth-first order makeNode pushed them into leaves_. User input leaves only
 * through the SettingPageActions and PresetPanel::Actions callbacks, each checked for being set
 * and read at call time, and the loading overlay is looked up on the first show.
 */
#include "device/setting_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

#include "common/const/key_catalogue.h"
#include "common/theme.h"
#include "common/widget/accessible_role.h"
#include "common/widget/base_frame.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/list_activation.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_parts.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/tn.h"
#include "device/picture_paths.h"
#include "device/view.h"
#include "i18n/locale_settings.h"

// Example: 128 gives (128 / 255)^(1 / 2.2) ≈ 0.731, and 255 x 0.731 ≈ 186.4 rounds to 186; 0 gives
// 0 and 255 gives 255.
int gammaCorrect(int value)
{
    const double x = std::pow(double(value) / 255.0, 1.0 / 2.2);
    return int(std::round(255.0 * x));
}

// value is scaled by the model's swatchFactor before the gamma step; zero and negative values give
// 0 without reaching std::pow. The & 0xFF keeps the low eight bits of the result. Example: 127
// with factor 1 gives about 185.75, so 186; with factor 2, 254 gives about 254.5, so 255.
int swatchComponent(int value, int factor)
{
    if (value <= 0)
        return 0;
    return gammaCorrect(value * factor) & 0xFF;
}

namespace keycolor {
QColor indigo() { return QColor(0x3F, 0x51, 0xB5); }
QColor green() { return QColor(0x4C, 0xAF, 0x50); }
QColor orange() { return QColor(0xFF, 0x98, 0x00); }
QColor purple() { return QColor(0x9C, 0x27, 0xB0); }
QColor blueGrey() { return QColor(0x60, 0x7D, 0x8B); }
QColor lightBlue() { return QColor(0x03, 0xA9, 0xF4); }
QColor brown() { return QColor(0x79, 0x55, 0x48); }
QColor pink() { return QColor(0xE9, 0x1E, 0x63); }
QColor deepOrange() { return QColor(0xFF, 0x57, 0x22); }
} // namespace keycolor

namespace {
// Corner radius of the key face; the focus ring follows it, inset by half its width.
constexpr int kKeyRadius = 5;
constexpr qreal kKeyFont = 12;
constexpr int kKeyWeight = 500;
constexpr int kBoxHeight = 110;
// Fixed size of each LED slider; the value text sits to its right.
constexpr QSize kSliderSize{150, 25};
// Fixed size of the mouse and preference buttons, which retheme styles with a padding of 2.
constexpr QSize kSettingButton{100, 35};
// On the right the keys' own margin of 3 is room enough.
constexpr int kPageMargin = 8;
constexpr int kPanelGap = 8;
// From the end of the LED label's text to the swatch.
constexpr int kSwatchGap = 6;
const QString kSeparator = QStringLiteral(" : ");
// The LED parameter names in R, G, B order; the index matches componentColor() and the "RGB"
// letter in the sliders' accessible names.
const char *const kComponents[] = {"ledR", "ledG", "ledB"};

// Read at each call, so texts set earlier keep their colour until set again; the fill methods
// therefore pass it anew on every build.
QColor headingColor() { return isDarkMode() ? QColor(Qt::white) : QColor(Qt::black); }

// i must be 0, 1 or 2: red, green or blue for the slider of that component.
QColor componentColor(int i)
{
    static const QColor colors[] = {QColor(0xF4, 0x43, 0x36), QColor(0x4C, 0xAF, 0x50), QColor(0x21, 0x96, 0xF3)};
    return colors[i];
}

} // namespace

// Weight-500 font, pointer cursor and a filled style with corner radius 4, a minimum height of 27
// and `padding` pixels on the left and right.
void styleButton(QPushButton *b, const QColor &fill, int fontSize, int padding)
{
    b->setFont(TN::standardFont(fontSize, 500));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(filledButtonStyle(fill, 4, QStringLiteral("padding: 2px %1px; min-height: 27px;").arg(padding)));
}

// Places a drop-down so its centre lines up with the centre of the key row that has keysAbove rows
// over it; the second value is what is left of one row's pitch under the box. Example: faceHeight
// 40 and a margin of 3 give a pitch of 46, so with keysAbove 2 the offset is 92 + 3 + 19 minus
// half the box height, rounded down.
LevelWithKeys levelWithKeys(int keysAbove, int faceHeight)
{
    // Centres in whole pixels: of an even height, the upper of the two middle rows.
    const int pitch = faceHeight + 2 * KeyButton::margin;
    return {keysAbove * pitch + KeyButton::margin + (faceHeight - 1) / 2 - (DropdownItem::boxHeight - 1) / 2,
            pitch - DropdownItem::boxHeight};
}

// Keeps the status line's space while it is hidden, so showing or clearing a message does not
// shift the widgets below it; the minimum height is one line of its font.
void keepStatusRoom(TN *status)
{
    QSizePolicy keep = status->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    status->setSizePolicy(keep);
    status->setMinimumHeight(status->fontMetrics().height());
}

namespace {

// An index outside the list gives nothing, which the drop-downs take as no entry chosen; a missing
// parameter read as 0 still picks the first entry.
std::optional<QString> entryAt(const QStringList &items, int index)
{
    if (index < 0 || index >= items.size())
        return std::nullopt;
    return items.at(index);
}

// A model without a parameter map, or a map without the name, gives the fallback.
int paramOf(const SettingPageModel &m, const char *name, int fallback = 0)
{
    return m.params ? m.params->valueOr(QString::fromLatin1(name), fallback) : fallback;
}
} // namespace

// ---------------------------------------------------------------- KeyButton

KeyButton::KeyButton(const QString &keyId, const QColor &color, int width, int height, QWidget *parent)
    : QPushButton(parent), keyId_(keyId), color_(color), width_(width), height_(height)
{
    // keyButton() finds the button by this "key:" name.
    setObjectName(QStringLiteral("key:") + keyId);
    // The margin lies outside the painted face on every side, so neighbouring faces stand 2 x
    // margin apart.
    setFixedSize(width + 2 * margin, height + 2 * margin);
    setFont(TN::standardFont(kKeyFont, kKeyWeight));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Sets the "id : " text at once; text() is still empty here, so the early return in
    // setAssignment does not skip it.
    setAssignment(QString());
}

QString KeyButton::label(const QString &keyId, const QString &assignment) { return keyId + kSeparator + assignment; }

void KeyButton::setAssignment(const QString &assignment)
{
    // Skips only an unchanged assignment on a button that already has its text; text() is never
    // empty after the first call, since it holds at least the id and the separator.
    if (assignment == assignment_ && !text().isEmpty())
        return;
    assignment_ = assignment;
    const QString shown = label(keyId_, assignment);
    // The text names the control for keyboard and screen-reader users too;
    // "&" is a label of its own, not a shortcut mark.
    setText(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setAccessibleName(shown);
    // The whole label for the pointer, where the button cuts it short.
    setPointerTip(this, shown);
    update();
}

// Paints the face itself instead of the style: a rounded rectangle inset by the margin, a darker
// fill while pressed and a lighter one under the pointer.
void KeyButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    QColor fill = color_;
    if (isDown())
        fill = fill.darker(120);
    else if (underMouse())
        fill = fill.lighter(110);
    QPainterPath path;
    path.addRoundedRect(face, kKeyRadius, kKeyRadius);
    p.fillPath(path, fill);
    // On the face itself, in the colour that stands out from the fill shown:
    // the keys' many colours leave none that would do beside every one of them.
    if (hasFocus())
        paintFocusRing(p, face, kKeyRadius - focusRingWidth / 2.0, {}, fill);
    p.setFont(font());
    p.setPen(Qt::white);
    // 8 pixels of room on the left and 4 on the right; the label is cut with an ellipsis to that
    // width, and drawText needs no "&&" escaping.
    const QRectF textBox = face.adjusted(8, 0, -4, 0);
    const QString shown = fontMetrics().elidedText(label(keyId_, assignment_), Qt::ElideRight, int(textBox.width()));
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// ---------------------------------------------------------------- PresetPanel

namespace {
constexpr int kRowPadding = 8;

// Paints a preset row itself: the grey of the selected row across the whole
// row and the name, with none of the style's hover, focus or selection tints.
class PresetRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row is widened to the viewport because sizeHint makes an item only as wide as its
        // name, and the grey of the chosen row should span the whole list.
        QRect row = option.rect;
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
            row.setRight(std::max(row.right(), view->viewport()->width() - 1));
        // The background comes from retheme(): grey for the chosen row, transparent for the rest.
        const QBrush fill = index.data(Qt::BackgroundRole).value<QBrush>();
        if (fill.style() != Qt::NoBrush)
            p->fillRect(row, fill);
        p->save();
        p->setFont(option.font);
        p->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
        p->drawText(option.rect.adjusted(kRowPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

    // As wide as the name: the list scrolls sideways only for a name that does not fit.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFontMetrics fm(option.font);
        return {2 * kRowPadding + fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                PresetPanel::rowHeight};
    }
};
} // namespace

// Grey of the chosen preset row, lighter in the light theme and darker in the dark one.
QColor PresetPanel::highlightColor() { return isDarkMode() ? QColor(88, 88, 88) : QColor(201, 201, 201); }

PresetPanel::PresetPanel(Actions actions, QWidget *parent) : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("presetPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    heading_ = new TN(QString(), 16, 400, headingColor(), this);
    hint_ = new TN(QString(), 11, 400, headingColor(), this);
    column->addWidget(heading_);
    column->addWidget(hint_);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("presetList"));
    list_->setFixedSize(listWidth, listHeight);
    // No selection by the view itself: the chosen row is shown by the item backgrounds, and
    // setPresets sets the selection model by hand for screen readers.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setItemDelegate(new PresetRowDelegate(list_));
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    styleScrollBars(list_);
    list_->setFont(TN::standardFont(12, 400));
    list_->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(list_);
    // A click passes the row index; the panel's highlight changes only when setPresets is called
    // again.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (actions_.select)
            actions_.select(list_->row(item));
    });
    // A double click, or Return on the current row, selects and applies.
    listactivation::onActivate(list_, [this](int row) {
        if (actions_.activate)
            actions_.activate(row);
    });
    // Arrow keys move the selection as clicks do.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Only user moves count: the current row must differ from the chosen one and the list must
        // have focus. The current-row changes made in setPresets are also blocked by a
        // QSignalBlocker.
        if (row >= 0 && row != selected_ && list_->hasFocus() && actions_.select)
            actions_.select(row);
    });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // Each button keeps a pointer to its member of actions_, so the callback set at the time of
    // the click is the one called.
    auto make = [&](const char *name, std::function<void()> *action) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [action] {
            if (*action)
                (*action)();
        });
        buttons->addWidget(b);
        return b;
    };
    save_ = make("save", &actions_.save);
    saveAs_ = make("saveAs", &actions_.saveAs);
    delete_ = make("delete", &actions_.remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Sets the texts and an empty list with no row chosen.
    setPresets({}, -1);
}

// The heading, hint and button texts are fetched again on every call, so a language change shows
// at the next build.
void PresetPanel::setPresets(const QStringList &names, int selected)
{
    heading_->set(textOf(QStringLiteral("main2.presetFiles")), 16, 400, headingColor());
    list_->setAccessibleName(heading_->text());
    hint_->set(textOf(QStringLiteral("main2.presetFilesExp")), 11, 400, headingColor());
    save_->setText(textOf(QStringLiteral("save")));
    saveAs_->setText(textOf(QStringLiteral("saveAs")));
    delete_->setText(textOf(QStringLiteral("delete")));
    // The list is rebuilt only when the names differ; blocking the list's signals keeps the
    // rebuild from calling select.
    if (names != names_) {
        names_ = names;
        const QSignalBlocker block(list_);
        list_->clear();
        for (const QString &n : names) {
            new QListWidgetItem(n, list_);
        }
    }
    selected_ = selected;
    // The keyboard starts from the highlighted row: Return applies it, and
    // Tab into the list does not move the highlight to the first row.
    if (list_->currentRow() != selected) {
        const QSignalBlocker block(list_);
        // An index outside the list clears the current row instead of pointing past the end.
        list_->setCurrentRow(selected >= 0 && selected < list_->count() ? selected : -1);
    }
    // The highlight is the list's selection too, which a screen reader
    // hears; the list itself still selects nothing on a key or a click.
    const QModelIndex highlighted = list_->model()->index(selected, 0);
    if (highlighted.isValid())
        list_->selectionModel()->select(highlighted, QItemSelectionModel::ClearAndSelect);
    else
        list_->selectionModel()->clearSelection();
    // Repaints the item backgrounds so the new chosen row gets the grey.
    retheme();
}

// Called on every setPresets call, so theme changes and the chosen row show up on the next build.
void PresetPanel::retheme()
{
    const QColor text = AppTheme::textColor();
    list_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: %1; outline: 0; }")
                             .arg(cssColor(text)) +
                         framedListStyle(QStringLiteral("QListWidget"),
                                         AppTheme::dividerColor().darker(isDarkMode() ? 70 : 130)));
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem *item = list_->item(i);
        item->setBackground(i == selected_ ? QBrush(highlightColor()) : QBrush(Qt::transparent));
        item->setForeground(text);
    }
    for (QPushButton *b : {save_, saveAs_, delete_})
        styleButton(b, AppTheme::primaryButtonColor(), 14);
}

// ---------------------------------------------------------------- AreaNode

AreaNode AreaNode::column(std::vector<AreaNode> children, bool alignEnd)
{
    // Children are laid out top to bottom; alignEnd puts them on the right.
    AreaNode n;
    n.kind = Kind::Column;
    n.children = std::move(children);
    n.alignEnd = alignEnd;
    return n;
}

AreaNode AreaNode::row(std::vector<AreaNode> children, bool alignEnd)
{
    // Same fields as a column; only the kind changes to left-to-right placement.
    AreaNode n = column(std::move(children), alignEnd);
    n.kind = Kind::Row;
    return n;
}

AreaNode AreaNode::key(const QString &id, const QColor &color, int width, int height)
{
    AreaNode n;
    n.kind = Kind::Key;
    n.id = id;
    n.color = color;
    n.width = width;
    n.height = height;
    return n;
}

// id is the drop-down's name as passed to actions_.dropdown; index chooses the entry shown, and an
// index outside items shows none.
AreaNode AreaNode::dropdown(const QString &name, const QStringList &items, int index)
{
    AreaNode n;
    n.kind = Kind::Dropdown;
    n.id = name;
    n.items = items;
    n.index = index;
    return n;
}

// The text is kept in id; makeNode and updateNode both read it from there.
AreaNode AreaNode::label(const QString &text, qreal size, int weight)
{
    AreaNode n;
    n.kind = Kind::Text;
    n.id = text;
    n.fontSize = size;
    n.fontWeight = weight;
    return n;
}

// id holds the picture's path, tried first as a resource name and then as a file.
AreaNode AreaNode::picture(const QString &path, int width, int height)
{
    AreaNode n;
    n.kind = Kind::Picture;
    n.id = path;
    n.width = width;
    n.height = height;
    return n;
}

// Only the height is set; makeNode makes the gap at least 1 by 1.
AreaNode AreaNode::gap(int height)
{
    AreaNode n;
    n.kind = Kind::Gap;
    n.height = height;
    return n;
}

// id is the action name handed to actions_.button, and the caption is the button text.
AreaNode AreaNode::button(const QString &action, const QString &caption, const QColor &color)
{
    AreaNode n;
    n.kind = Kind::Button;
    n.id = action;
    n.text = caption;
    n.color = color;
    return n;
}

// Depth-first, pre-order: the order in which the key buttons appear in the tree.
QStringList AreaNode::keyIds() const
{
    QStringList out;
    if (kind == Kind::Key)
        out << id;
    for (const AreaNode &c : children)
        out << c.keyIds();
    return out;
}

// A string of every field that decides which widgets makeNode builds, with children in brackets;
// fillKeyArea remakes the key area only when it changes. The dropdown index and name and the key
// assignments are left out, so changes to them are handled by updateNode in place.
QString AreaNode::shape() const
{
    QString s = QString::number(int(kind)) + QLatin1Char('|') + id + QLatin1Char('|') + text + QLatin1Char('|')
                + color.name() + QLatin1Char('|') + QString::number(width) + QLatin1Char('x')
                + QString::number(height) + QLatin1Char('|') + QString::number(int(alignEnd))
                + QLatin1Char('|') + QString::number(topOffset) + QString::number(int(middle)) + QLatin1Char('|') + items.join(QLatin1Char(','))
                + QLatin1Char('|') + QString::number(fontSize) + QLatin1Char('/') + QString::number(fontWeight);
    if (!children.empty()) {
        s += QLatin1Char('(');
        for (const AreaNode &c : children)
            s += c.shape() + QLatin1Char(';');
        s += QLatin1Char(')');
    }
    return s;
}

// ---------------------------------------------------------------- LED row and swatch

LedSliderRow::LedSliderRow(const QString &component, int max, QWidget *parent)
    : QWidget(parent), component_(component), max_(max)
{
    setObjectName(QStringLiteral("led:") + component);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Shows the stored value, which setStored sets; a drag moves only the thumb.
    value_ = new TN(QStringLiteral("0"), 11, 400, headingColor(), this);
    slider_ = new QSlider(Qt::Horizontal, this);
    // Told before anything asks the slider for its interface. The text shows
    // the stored value, which may lie past the thumb's end.
    tellShownValue(
        slider_, [this](int position) { return QString::number(std::lround(valueAt(position))); },
        [this] { return value_->text(); });
    slider_->setObjectName(component);
    slider_->setAccessibleName(component);
    slider_->setFixedSize(kSliderSize);
    // max divisions: every position is a stop of max / (max + 1).
    slider_->setRange(0, max + 1);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setFocusPolicy(Qt::StrongFocus);
    value_->setMinimumWidth(28);
    row->addWidget(slider_);
    row->addWidget(value_);
    row->addStretch(1);

    // Every change reports a drag; a change with the thumb not held also reports a release, so one
    // key press is a complete edit.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        const double v = valueAt(position);
        if (onDrag)
            onDrag(component_, v);
        // A keyboard step is a drag and a release in one.
        if (!slider_->isSliderDown() && onRelease)
            onRelease(component_, v);
    });
    // The release after a mouse drag reports the value at the final position once.
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        if (onRelease)
            onRelease(component_, valueAt(slider_->value()));
    });
    // Any name other than "ledG" or "ledB" gets the red colour.
    const QColor c = componentColor(component == QLatin1String("ledG") ? 1 : component == QLatin1String("ledB") ? 2 : 0);
    QColor faint = c;
    faint.setAlphaF(0.2);
    slider_->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %2; border-radius: 2px; }"
                                          "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
                                          "QSlider::handle:horizontal { background: %1; width: 14px; margin: -5px 0;"
                                          " border-radius: 7px; }")
                                   .arg(cssColor(c), cssColor(faint)) +
                           focusRingStyle(QStringLiteral("QSlider")));
}

// Maps a position onto 0 .. max in steps of max / (max + 1).
double LedSliderRow::valueAt(int position) const { return double(position) * max_ / double(max_ + 1); }

// The inverse of valueAt, clamped to the slider's range. Example: with max 127, 127 gives 127 x
// 128 / 127 = 128, and 63 gives 63.5, rounded to 63.
int LedSliderRow::positionOf(int value) const
{
    const int p = int(std::lround(double(value) * (max_ + 1) / max_));
    return std::clamp(p, 0, max_ + 1);
}

// Signals are blocked so that a range change which moves the thumb does not report a drag or a
// release.
void LedSliderRow::setMax(int max)
{
    if (max == max_)
        return;
    max_ = max;
    const QSignalBlocker block(slider_);
    slider_->setRange(0, max + 1);
}

// Called on each build with the parameter value: the text always follows it, and the thumb does
// only while it is not held.
void LedSliderRow::setStored(int value)
{
    value_->set(QString::number(value), 11, 400, headingColor());
    // While the user drags, the thumb is theirs.
    if (!slider_->isSliderDown()) {
        const QSignalBlocker block(slider_);
        slider_->setValue(positionOf(value));
    }
}

ColorSwatch::ColorSwatch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("swatch"));
    setFixedSize(18, 18);
}

void ColorSwatch::setColor(const QColor &color)
{
    // An unchanged colour is not repainted.
    if (color == color_)
        return;
    color_ = color;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(color_);
    // A 16-pixel circle with a 1-pixel inset, so the 1.5-pixel black outline stays inside the
    // 18-by-18 widget.
    p.drawEllipse(QRectF(1, 1, 16, 16));
}

// ---------------------------------------------------------------- SettingPage

SettingPage::SettingPage(SettingPageActions actions, QWidget *parent) : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("settingPage"));
    auto *row = new QHBoxLayout(this);
    // The widest screen (the Gallix: the picture's 300 and six keys of 146)
    // fits 1200 less a scroll bar with these margins.
    row->setContentsMargins(kPageMargin, 10, 0, 10);
    row->setSpacing(kPanelGap);
    // Top-aligned so the left panel keeps its own height beside a taller key area.
    row->addWidget(buildLeftPanel(), 0, Qt::AlignTop);

    auto *right = new QWidget(this);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildConditionPanel(), 0, Qt::AlignLeft);
    // fillKeyArea adds the key area here, between the condition panel and the status line.
    keyAreaHolder_ = new QVBoxLayout;
    keyAreaHolder_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(keyAreaHolder_);
    // The status line is red; build() shows it only when the model has status text.
    status_ = new StatusLine(16, 400, QColor(Qt::red), right);
    status_->setObjectName(QStringLiteral("statusLine"));
    keepStatusRoom(status_);
    column->addWidget(status_);
    column->addStretch(1);
    row->addWidget(right, 0, Qt::AlignTop);
    row->addStretch(1);

    // A display mode change rebuilds from the last stored model, and the new mode changes both
    // retheme's key and the key area's shape.
    onDisplayModeChanged(this, [this] { build(model_); });
}

// Makes an empty button with its font size kept as a property; the fill methods give it its text
// and retheme gives it its style.
QPushButton *SettingPage::menuButton(const QString &objectName, int fontSize)
{
    auto *b = new QPushButton(this);
    b->setObjectName(objectName);
    b->setProperty("fontSize", fontSize);
    return b;
}

QWidget *SettingPage::buildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("leftPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Made before the presets, so that Tab reaches it before them; each build
    // sets the device it shows.
    pictureBox_ = new QWidget(panel);
    auto *box = new QVBoxLayout(pictureBox_);
    box->setContentsMargins(0, 0, 0, 0);
    picture_ = new DeviceView(QString(), QString(), pictureBox_);
    box->addWidget(picture_);
    column->addWidget(pictureBox_, 0, Qt::AlignLeft);

    PresetPanel::Actions pa;
    // Each preset action passes through to actions_ when the call happens, so a SettingPage action
    // set or changed later is still used.
    pa.select = [this](int i) {
        if (actions_.presetSelect)
            actions_.presetSelect(i);
    };
    pa.activate = [this](int i) {
        if (actions_.presetActivate)
            actions_.presetActivate(i);
    };
    pa.save = [this] {
        if (actions_.save)
            actions_.save();
    };
    pa.saveAs = [this] {
        if (actions_.saveAs)
            actions_.saveAs();
    };
    pa.remove = [this] {
        if (actions_.remove)
            actions_.remove();
    };
    presets_ = new PresetPanel(std::move(pa), panel);
    column->addWidget(presets_);

    deviceMenu_ = new TN(QString(), 16, 400, headingColor(), panel);
    column->addWidget(deviceMenu_);
    // Ties a button to a member of SettingPageActions by pointer to member; a member left unset
    // makes the click do nothing.
    auto connectTo = [this](QPushButton *b, std::function<void()> SettingPageActions::*member) {
        connect(b, &QPushButton::clicked, this, [this, member] {
            if (actions_.*member)
                (actions_.*member)();
        });
    };
    auto *row1 = new QHBoxLayout;
    firmware_ = menuButton(QStringLiteral("firmwareUpdate"), 12);
    stick_ = menuButton(QStringLiteral("stickAdjustment"), 12);
    row1->addWidget(firmware_);
    row1->addWidget(stick_);
    row1->addStretch(1);
    column->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    macro_ = menuButton(QStringLiteral("macroEditor"), 12);
    clear_ = menuButton(QStringLiteral("allKeyClear"), 12);
    row2->addWidget(macro_);
    row2->addWidget(clear_);
    row2->addStretch(1);
    column->addLayout(row2);
    connectTo(firmware_, &SettingPageActions::firmwareUpdate);
    connectTo(stick_, &SettingPageActions::stickAdjustment);
    connectTo(macro_, &SettingPageActions::macroEditor);
    connectTo(clear_, &SettingPageActions::allKeyClear);
    column->addStretch(1);
    return panel;
}

QWidget *SettingPage::buildConditionPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("conditionPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    // The channel, mode and keyboard drop-downs are made once and report their choices through
    // actions_.dropdown; their entries are set on each build.
    auto dropdown = [this](const QString &name) {
        auto *d = new DropdownItem(
            [this](const QString &n, const QString &t) {
                if (actions_.dropdown)
                    actions_.dropdown(n, t);
            },
            name, {}, std::nullopt, true, this);
        d->setObjectName(name);
        return d;
    };

    conditionBox_ = new QFrame(panel);
    conditionBox_->setObjectName(QStringLiteral("conditionBox"));
    conditionBox_->setFixedHeight(kBoxHeight);
    auto *condRow = new QHBoxLayout(conditionBox_);
    condRow->setContentsMargins(10, 6, 10, 6);
    condRow->setSpacing(16);
    channelGrid_ = new QGridLayout;
    channelGrid_->setHorizontalSpacing(8);
    channelGrid_->setVerticalSpacing(6);
    channelLabel_ = new TN(QString(), 14, 700, headingColor(), conditionBox_);
    modeLabel_ = new TN(QString(), 14, 700, headingColor(), conditionBox_);
    channel_ = dropdown(QStringLiteral("channel"));
    mode_ = dropdown(QStringLiteral("mode"));
    mouse_ = menuButton(QStringLiteral("mouseRelatedSetting"), 12);
    mouse_->setFixedSize(kSettingButton);
    connect(mouse_, &QPushButton::clicked, this, [this] {
        if (actions_.mouseSetting)
            actions_.mouseSetting();
    });
    condRow->addLayout(channelGrid_);

    auto *led = new QVBoxLayout;
    led->setSpacing(0);
    auto *ledHead = new QHBoxLayout;
    ledHead->setSpacing(kSwatchGap);
    ledLabel_ = new TN(QString(), 14, 700, headingColor(), conditionBox_);
    swatch_ = new ColorSwatch(conditionBox_);
    ledHead->addWidget(ledLabel_);
    ledHead->addWidget(swatch_);
    ledHead->addStretch(1);
    led->addLayout(ledHead);
    // Made with a maximum of 127; fillConditionPanel sets the model's ledMax on every build.
    for (const char *c : kComponents) {
        auto *r = new LedSliderRow(QString::fromLatin1(c), 127, conditionBox_);
        // Both callbacks pass the component name ("ledR", "ledG" or "ledB") and the slider value,
        // which need not be a whole number.
        r->onDrag = [this](const QString &comp, double v) {
            if (actions_.ledDrag)
                actions_.ledDrag(comp, v);
        };
        r->onRelease = [this](const QString &comp, double v) {
            if (actions_.ledRelease)
                actions_.ledRelease(comp, v);
        };
        leds_.push_back(r);
        led->addWidget(r);
    }
    condRow->addLayout(led);
    row->addWidget(conditionBox_);

    layoutBox_ = new QFrame(panel);
    layoutBox_->setObjectName(QStringLiteral("layoutBox"));
    layoutBox_->setFixedHeight(kBoxHeight);
    auto *layoutColumn = new QVBoxLayout(layoutBox_);
    layoutColumn->setContentsMargins(10, 6, 10, 6);
    auto *layoutRow = new QHBoxLayout;
    keyboardLabel_ = new TN(QString(), 14, 700, headingColor(), layoutBox_);
    keyboard_ = dropdown(QStringLiteral("keyboard"));
    layoutRow->addWidget(keyboardLabel_);
    layoutRow->addWidget(keyboard_);
    layoutColumn->addLayout(layoutRow);
    other_ = menuButton(QStringLiteral("preference"), 12);
    other_->setFixedSize(kSettingButton);
    connect(other_, &QPushButton::clicked, this, [this] {
        if (actions_.otherSetting)
            actions_.otherSetting();
    });
    layoutColumn->addWidget(other_, 0, Qt::AlignLeft);
    layoutColumn->addStretch(1);
    row->addWidget(layoutBox_);
    row->addStretch(1);
    return panel;
}

void SettingPage::fillLeftPanel(const SettingPageModel &m)
{
    // The picture is reset and resized only when the device, the direction or the box kind
    // changes.
    const QString key = m.deviceName + QLatin1Char('|') + m.direction + QLatin1Char('|')
                        + QString::number(int(m.pictureBox));
    if (key != pictureKey_) {
        pictureKey_ = key;
        picture_->setDevice(m.deviceName, m.direction);
        switch (m.pictureBox) {
        // Natural undoes the fixed size a box kind may have set earlier and gives the view its
        // panel size.
        case SettingPageModel::PictureBox::Natural:
            pictureBox_->setMinimumSize(0, 0);
            pictureBox_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            picture_->setFixedSize(DeviceView::panelWidth, DeviceView::panelHeight);
            break;
        case SettingPageModel::PictureBox::Box270x240:
            pictureBox_->setFixedSize(270, 240);
            picture_->setFixedSize(270, 240);
            break;
        case SettingPageModel::PictureBox::Box270x270:
            pictureBox_->setFixedSize(270, 270);
            picture_->setFixedSize(270, 270);
            break;
        }
    }
    // Passes the preset names and the chosen index; an index of -1 or past the end highlights no
    // row.
    presets_->setPresets(m.presetNames, m.selectedPreset);
    deviceMenu_->set(textOf(QStringLiteral("main2.deviceMenu")), 16, 400, headingColor());
    const std::pair<QPushButton *, const char *> texts[] = {{firmware_, "main2.firmwareUpdate"},
                                                            {stick_, "main2.stickAdjustment"},
                                                            {macro_, "main2.macroEditor"},
                                                            {clear_, "main2.allKeyClear"}};
    for (const auto &[b, k] : texts)
        b->setText(textOf(QString::fromLatin1(k)));
    // The stick adjustment button shows only on models that ask for it.
    stick_->setVisible(m.stickAdjustment);
}

void SettingPage::fillConditionPanel(const SettingPageModel &m)
{
    // Channel and mode in one row (label, drop-down, label, drop-down) with the
    // mouse button under them, or channel alone with mode and the button below.
    if (!builtOnce_ || oneRow_ != m.channelAndModeInOneRow) {
        oneRow_ = m.channelAndModeInOneRow;
        // Every grid widget is taken out first, so a widget is never left at its old cell when the
        // layout switches.
        for (QWidget *w : {static_cast<QWidget *>(channelLabel_), static_cast<QWidget *>(channel_),
                           static_cast<QWidget *>(modeLabel_), static_cast<QWidget *>(mode_),
                           static_cast<QWidget *>(mouse_)})
            channelGrid_->removeWidget(w);
        channelGrid_->addWidget(channelLabel_, 0, 0);
        channelGrid_->addWidget(channel_, 0, 1);
        if (oneRow_) {
            channelGrid_->addWidget(modeLabel_, 0, 2);
            channelGrid_->addWidget(mode_, 0, 3);
            channelGrid_->addWidget(mouse_, 1, 0, 1, 4, Qt::AlignLeft);
        } else {
            channelGrid_->addWidget(modeLabel_, 1, 0);
            channelGrid_->addWidget(mode_, 1, 1);
            channelGrid_->addWidget(mouse_, 1, 2, Qt::AlignLeft);
        }
    }
    channelLabel_->set(textOf(QStringLiteral("main2.channel")), 14, 700, headingColor());
    modeLabel_->set(textOf(QStringLiteral("main2.mode")), 14, 700, headingColor());
    channel_->setLabel(channelLabel_);
    mode_->setLabel(modeLabel_);
    channel_->setItems(m.channels);
    // The "channel" parameter is a position in the model's channel names; a missing parameter
    // reads as 0.
    channel_->setValue(entryAt(m.channels, paramOf(m, "channel")));
    // A model without modes hides both the mode label and its drop-down.
    const bool hasModes = !m.modes.isEmpty();
    modeLabel_->setVisible(hasModes);
    mode_->setVisible(hasModes);
    mode_->setItems(m.modes);
    mode_->setValue(entryAt(m.modes, paramOf(m, "mode")));
    mouse_->setText(textOf(QStringLiteral("main2.mouseRelatedSetting")));

    ledLabel_->set(textOf(QStringLiteral("main2.ledColor")), 14, 700, headingColor());
    // The label is as wide as its text, so the swatch keeps its distance in both languages.
    ledLabel_->setFixedWidth(ledLabel_->fontMetrics().horizontalAdvance(ledLabel_->text()));
    int rgb[3];
    // Each component feeds the swatch after the gamma step and its slider as the raw stored value.
    for (int i = 0; i < 3; ++i) {
        const int v = paramOf(m, kComponents[i]);
        rgb[i] = swatchComponent(v, m.swatchFactor);
        LedSliderRow *r = leds_[size_t(i)];
        r->setMax(m.ledMax);
        r->setStored(v);
    }
    swatch_->setColor(QColor(rgb[0], rgb[1], rgb[2]));

    keyboardLabel_->set(textOf(QStringLiteral("main2.keyboardLayout")), 14, 700, headingColor());
    keyboard_->setLabel(keyboardLabel_);
    swatch_->setAccessibleName(ledLabel_->text());
    for (size_t i = 0; i < leds_.size(); ++i)
        leds_[i]->slider()->setAccessibleName(ledLabel_->text() + QLatin1Char(' ') + QLatin1Char("RGB"[i]));
    keyboard_->setItems(arrayKeyboard());
    // The "keyboard" parameter is a position in arrayKeyboard(); 0 is also the value when the
    // parameter is missing.
    keyboard_->setValue(entryAt(arrayKeyboard(), paramOf(m, "keyboard")));
    other_->setText(textOf(QStringLiteral("main2.preference")));
}

// Builds the widgets for one node and its children. Every leaf, meaning any widget other than a
// row or column, is pushed to leaves_ in depth-first order; updateNode relies on that exact order.
QWidget *SettingPage::makeNode(const AreaNode &n, QWidget *parent)
{
    switch (n.kind) {
    case AreaNode::Kind::Column:
    case AreaNode::Kind::Row: {
        auto *w = new QWidget(parent);
        QBoxLayout *lay = n.kind == AreaNode::Kind::Row ? static_cast<QBoxLayout *>(new QHBoxLayout(w))
                                                          : static_cast<QBoxLayout *>(new QVBoxLayout(w));
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        // A right-aligned row puts its stretch before the children, which pushes them to the
        // right.
        if (n.kind == AreaNode::Kind::Row && n.alignEnd)
            lay->addStretch(1);
        for (const AreaNode &c : n.children) {
            QWidget *child = makeNode(c, w);
            if (n.kind == AreaNode::Kind::Row) {
                // A positive topOffset puts the child in a holder column with that top margin,
                // which lowers it in the row.
                if (c.topOffset > 0) {
                    // The child is pushed down inside a column of its own.
                    auto *holder = new QWidget(w);
                    auto *hl = new QVBoxLayout(holder);
                    hl->setContentsMargins(0, c.topOffset, 0, 0);
                    hl->setSpacing(0);
                    child->setParent(holder);
                    hl->addWidget(child);
                    hl->addStretch(1);
                    lay->addWidget(holder, 0, Qt::AlignTop);
                } else {
                    lay->addWidget(child, 0, Qt::AlignTop);
                }
            } else {
                lay->addWidget(child, 0, n.alignEnd ? Qt::AlignRight : Qt::AlignLeft);
            }
        }
        // A left-aligned row puts its stretch after the children.
        if (n.kind == AreaNode::Kind::Row && !n.alignEnd)
            lay->addStretch(1);
        // Columns always end in a stretch, so their children keep to the top.
        if (n.kind == AreaNode::Kind::Column)
            lay->addStretch(1);
        return w;
    }
    case AreaNode::Kind::Key: {
        auto *b = new KeyButton(n.id, n.color, n.width, n.height, parent);
        const QString id = n.id;
        connect(b, &QPushButton::clicked, this, [this, id] {
            if (actions_.keyPressed)
                actions_.keyPressed(id);
        });
        leaves_.push_back(b);
        return b;
    }
    case AreaNode::Kind::Dropdown: {
        auto *d = new DropdownItem(
            [this](const QString &name, const QString &text) {
                if (actions_.dropdown)
                    actions_.dropdown(name, text);
            },
            n.id, n.items, entryAt(n.items, n.index), false, parent);
        d->setObjectName(n.id);
        d->setLabel(n.name);
        // Without a width from the node the drop-down is at least 130 wide.
        if (n.width > 0)
            d->setFixedWidth(n.width);
        else
            d->setMinimumWidth(130);
        leaves_.push_back(d);
        return d;
    }
    case AreaNode::Kind::Text: {
        auto *t = new TN(n.id, n.fontSize, n.fontWeight, headingColor(), parent);
        if (n.height > 0)
            t->setFixedHeight(n.height);
        if (n.width > 0)
            t->setFixedWidth(n.width);
        t->setAlignment(Qt::AlignLeft | (n.middle ? Qt::AlignVCenter : Qt::AlignTop));
        leaves_.push_back(t);
        return t;
    }
    case AreaNode::Kind::Picture: {
        auto *l = new QLabel(parent);
        l->setObjectName(QStringLiteral("picture:") + n.id);
        l->setFixedSize(n.width, n.height);
        // Looked up as a picture resource first; if that gives no image, the id is loaded as a
        // file path.
        QPixmap pm(tavrik::pictures::resource(n.id));
        if (pm.isNull())
            pm = QPixmap(n.id);
        l->setPixmap(pm.scaled(n.width, n.height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        l->setAlignment(Qt::AlignCenter);
        leaves_.push_back(l);
        return l;
    }
    case AreaNode::Kind::Gap: {
        auto *g = new QWidget(parent);
        // A gap is never less than 1 by 1, even for a width or height of 0.
        g->setFixedSize(std::max(1, n.width), std::max(1, n.height));
        leaves_.push_back(g);
        return g;
    }
    case AreaNode::Kind::Button: {
        auto *b = new QPushButton(n.text, parent);
        b->setObjectName(n.id);
        styleButton(b, n.color, 12);
        const QString action = n.id;
        connect(b, &QPushButton::clicked, this, [this, action] {
            if (actions_.button)
                actions_.button(action);
        });
        leaves_.push_back(b);
        return b;
    }
    }
    // Not reached for the kinds handled above; an empty widget keeps the caller from getting null.
    return new QWidget(parent);
}

void SettingPage::updateNode(const AreaNode &n, size_t &leaf)
{
    // Rows and columns hold no leaf of their own; only their children advance the leaf index.
    if (n.kind == AreaNode::Kind::Column || n.kind == AreaNode::Kind::Row) {
        for (const AreaNode &c : n.children)
            updateNode(c, leaf);
        return;
    }
    // The index moves forward for every leaf kind, even the ones with nothing to update, so it
    // stays in step with makeNode's order.
    QWidget *w = leaves_[leaf++];
    switch (n.kind) {
    case AreaNode::Kind::Key: {
        // A key missing from the key map shows an empty assignment after its id.
        const QString *text = model_.keys ? model_.keys->find(n.id) : nullptr;
        static_cast<KeyButton *>(w)->setAssignment(text ? *text : QString());
        break;
    }
    case AreaNode::Kind::Dropdown:
        static_cast<DropdownItem *>(w)->setValue(entryAt(n.items, n.index));
        static_cast<DropdownItem *>(w)->setLabel(n.name);
        break;
    case AreaNode::Kind::Text:
        static_cast<TN *>(w)->set(n.id, n.fontSize, n.fontWeight, headingColor());
        break;
    default:
        break;
    }
}

void SettingPage::fillKeyArea(const SettingPageModel &m)
{
    // The display mode is part of the shape, so a theme change remakes the key area with the new
    // colours.
    const QString shape = m.keyArea.shape() + QString::number(currentDisplayMode);
    if (shape != keyAreaShape_ || !keyArea_) {
        keyAreaShape_ = shape;
        if (keyArea_) {
            // Hidden at once and deleted by the event loop, so a widget whose signal led to this
            // build is not destroyed while that call is running.
            keyArea_->hide();
            keyArea_->deleteLater();
        }
        // The new tree's leaves replace the old ones; updateNode below then walks the new list.
        leaves_.clear();
        keyArea_ = makeNode(m.keyArea, this);
        keyArea_->setObjectName(QStringLiteral("keyArea"));
        keyAreaHolder_->addWidget(keyArea_, 0, Qt::AlignLeft | Qt::AlignTop);
        ++keyAreaBuilds_;
    }
    // Runs after every build, remade or not, to apply key assignments, drop-down choices and
    // texts.
    size_t leaf = 0;
    updateNode(m.keyArea, leaf);
}

void SettingPage::build(const SettingPageModel &model)
{
    // Kept so that a display mode change and updateNode can use the last model.
    model_ = model;
    // The boxes' style sheets first: their repolish puts back the palettes
    // the texts had before, so the texts take their colours after it.
    retheme();
    fillLeftPanel(model_);
    fillConditionPanel(model_);
    fillKeyArea(model_);
    status_->showMessage(model_.statusText);
    // An empty status text hides the line, and keepStatusRoom keeps its space.
    status_->setVisible(!model_.statusText.isEmpty());
    builtOnce_ = true;
    // No overlay exists before the first show; showEvent then applies the loading flag.
    if (OverlayLoading *o = overlay())
        o->setLoading(model_.isLoading);
}

void SettingPage::retheme()
{
    const bool dark = isDarkMode();
    const QString themeKey = QString::number(currentDisplayMode);
    // Skipped while the display mode is unchanged, so repeated builds leave the style sheets
    // alone.
    if (property("themeKey").toString() == themeKey)
        return;
    setProperty("themeKey", themeKey);
    conditionBox_->setStyleSheet(QStringLiteral("QFrame#conditionBox { background: %1; border-radius: 6px; }")
                                     .arg(cssColor(dark ? QColor(0x4A, 0x3B, 0x57) : QColor(0xF3, 0xE5, 0xF5))));
    layoutBox_->setStyleSheet(QStringLiteral("QFrame#layoutBox { background: %1; border-radius: 6px; }")
                                  .arg(cssColor(dark ? QColor(0x2F, 0x42, 0x5A) : QColor(0xE3, 0xF2, 0xFD))));
    // The device menu buttons use the default padding; the two fixed-size buttons use 2.
    for (QPushButton *b : {firmware_, stick_, macro_, clear_})
        styleButton(b, AppTheme::primaryButtonColor(), 12);
    // 100 by 35: the text takes the room of the padding.
    for (QPushButton *b : {mouse_, other_})
        styleButton(b, AppTheme::primaryButtonColor(), 12, 2);
}

// Returns the overlay of the first BaseFrame among the page's ancestors; without one, a new
// overlay is made as a child of the page.
OverlayLoading *pageOverlay(QWidget *page)
{
    // The overlay of the frame the page is shown in covers what the user sees;
    // on its own the page covers itself.
    for (QWidget *w = page->parentWidget(); w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<BaseFrame *>(w))
            return frame->overlay();
    }
    return new OverlayLoading(page);
}

OverlayLoading *SettingPage::overlay() const { return overlay_; }

void SettingPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The overlay is looked up once, on the first show, when the page has its parents.
    if (overlay_)
        return;
    overlay_ = pageOverlay(this);
    overlay_->setLoading(model_.isLoading);
}

QPushButton *SettingPage::button(const QString &objectName) const
{
    // Searches all descendants, so it also finds the buttons inside the key area.
    return findChild<QPushButton *>(objectName);
}

KeyButton *SettingPage::keyButton(const QString &keyId) const
{
    // Null before the first build and for an id that has no key in the current area.
    return keyArea_ ? keyArea_->findChild<KeyButton *>(QStringLiteral("key:") + keyId) : nullptr;
}

QList<KeyButton *> SettingPage::keyButtons() const
{
    // Empty before the first build; otherwise the key buttons of the current key area.
    return keyArea_ ? keyArea_->findChildren<KeyButton *>() : QList<KeyButton *>();
}

DropdownItem *SettingPage::areaDropdown(const QString &name) const
{
    // Finds a drop-down of the key area by the name in its AreaNode; the three condition
    // drop-downs are not in the key area, so they are not found.
    return keyArea_ ? keyArea_->findChild<DropdownItem *>(name) : nullptr;
}
