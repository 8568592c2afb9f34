#pragma once
// A drop-down over a list of texts. It always shows the value its owner gave
// it: a choice is handed to onChanged with the drop-down's name, and stays
// shown only when the owner stores it and sets the new value.
#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;

class DropdownItem : public QComboBox {
    Q_OBJECT
public:
    using Callback = std::function<void(const QString &name, const QString &text)>;
    // Every drop-down is this high.
    static constexpr int boxHeight = 35;

    DropdownItem(Callback onChanged, const QString &name, const QStringList &items,
                 std::optional<QString> value, bool underline = false, QWidget *parent = nullptr);
    ~DropdownItem() override;

    // What the drop-down chooses, for a screen reader. Qt on Linux names a
    // drop-down by the value it shows and hears its label through a relation,
    // so both forms set the accessible name (heard while it is blank) and a
    // label relation. A label standing beside it (in the same parent) becomes
    // its buddy (named by its accessible name where it has one, its text
    // else); where no text stands beside it a hidden label carries the text.
    void setLabel(QLabel *beside);
    void setLabel(const QString &text);

    // The fields, each updated in place by a rebuild of the owner.
    void setOnChanged(Callback onChanged) { onChanged_ = std::move(onChanged); }
    QString name() const { return name_; }
    void setName(const QString &name) { name_ = name; }
    QStringList items() const { return items_; }
    void setItems(const QStringList &items);
    // A value that is not among the items shows nothing chosen.
    std::optional<QString> value() const { return value_; }
    void setValue(std::optional<QString> value);
    bool underline() const { return underline_; }
    void setUnderline(bool underline);

    // The text last chosen by the user (empty before the first choice).
    QString lastChosen() const { return lastChosen_; }
    // The text shown: the value when it is among the items, else empty.
    QString shownText() const;

    void applyTheme();
    QColor textColor() const { return textColor_; }
    QColor arrowColor() const { return arrowColor_; }
    QColor lineColor() const { return lineColor_; }
    QColor listColor() const { return listColor_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void choose(int index);
    void showValue();

    Callback onChanged_;
    QString name_;
    QStringList items_;
    std::optional<QString> value_;
    bool underline_;
    QString lastChosen_;
    QColor textColor_, arrowColor_, lineColor_, listColor_;
    // The hidden label: a sibling, so that Qt reports it as the label.
    QPointer<QLabel> hiddenLabel_;
};
