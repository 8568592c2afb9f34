/*
 * Builds the raw record page once, then relabels it in refresh() whenever the state changes, the
 * language changes or the display mode changes. The widgets hold no record values of their own.
 * Every edit, port choice and click goes to PointerEditState through a weak pointer, so a signal
 * that arrives after the state is gone does nothing. build() decides once whether the page shows
 * the port drop-down or the no-device text, and refresh() updates whichever one exists.
 */
#include "pointerEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async.h"
#include "common/fonts.h"
#include "common/theme.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/log_export.h"
#include "common/widget/page_button.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "later_pages.h"
#include "pointer_edit_state.h"

namespace {
constexpr QRgb kRed = 0xFFF44336;
constexpr char32_t kDownloadGlyph = 0xF019;
const QString kAddressKey = QStringLiteral("address");
} // namespace

QWidget *makePointerEditPage() { return new PointerEdit; }

PointerEdit::PointerEdit(QWidget *parent)
    : BaseFrame(QStringLiteral("Record Modification"), nullptr, nullptr, {}, parent), state_(PointerEditState::create())
{
    setObjectName(QStringLiteral("PointerEdit"));
    state_->initState();
    build();
    connect(state_.get(), &PageState::changed, this, &PointerEdit::refresh);
    onLocaleChanged(this, [this] { refresh(); });
    onDisplayModeChanged(this, [this] { refresh(); });
    refresh();
}

PointerEdit::~PointerEdit() { state_->detach(); }

void PointerEdit::build()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(10);
    const QColor text = AppTheme::textColor();
    // The widget lambdas capture this weak pointer rather than state_, so they never keep the
    // state alive.
    const std::weak_ptr<PointerEditState> weak = state_;

    warning_ = new TN(QString(), 14, 500, QColor::fromRgba(kRed), body);
    column->addWidget(warning_);
    channel_ = new TN(QString(), 14, 500, text, body);
    column->addWidget(channel_);
    // This branch is decided only here; a port that appears later does not switch the page from
    // the no-device text to a drop-down.
    if (!state_->arduinoPorts().isEmpty()) {
        ports_ = new DropdownItem(
            [weak](const QString &key, const QString &port) {
                if (auto s = weak.lock())
                    s->changeAddress(key, port);
            },
            kAddressKey, state_->arduinoPorts(), state_->address(), true, body);
        ports_->setFixedWidth(320);
        column->addWidget(ports_);
    } else {
        noDevice_ = new TN(QString(), 14, 500, QColor::fromRgba(kRed), body);
        noDevice_->setObjectName(QStringLiteral("noDevice"));
        column->addWidget(noDevice_);
    }
    data_ = new TN(QString(), 16, 700, text, body);
    column->addSpacing(8);
    column->addWidget(data_);

    // Captures the locals by reference; this is valid because addRecord is only called inside
    // build. Each field writes through the given member pointer on every keystroke, so the state
    // always holds the current text.
    auto addRecord = [&](TN *&label, QLineEdit *&field, const QString &name, void (PointerEditState::*store)(const QString &)) {
        auto *line = new QHBoxLayout;
        label = new TN(QString(), 14, 400, text, body);
        label->setFixedWidth(100);
        field = new QLineEdit(body);
        field->setObjectName(name);
        field->setFixedWidth(120);
        field->setFont(TN::standardFont(14, 400));
        connect(field, &QLineEdit::textChanged, this, [weak, store](const QString &t) {
            if (auto s = weak.lock())
                (s.get()->*store)(t);
        });
        line->addWidget(label);
        line->addWidget(field);
        line->addStretch(1);
        column->addLayout(line);
    };
    addRecord(labelA_, recordA_, QStringLiteral("recordA"), &PointerEditState::setRecordA);
    addRecord(labelB_, recordB_, QStringLiteral("recordB"), &PointerEditState::setRecordB);

    status_ = new StatusLine(14, 500, QColor::fromRgba(kRed), body);
    status_->setObjectName(QStringLiteral("statusText"));
    column->addWidget(status_);

    auto *buttons = new QHBoxLayout;
    modify_ = makePageButton(QStringLiteral("modify"), body);
    // The write runs detached. The button is enabled only while the state has an address, which
    // refresh applies through canModify().
    connect(modify_, &QPushButton::clicked, this, [weak] {
        if (auto s = weak.lock())
            tavrik::startDetached(s->flashEEPROM(), QStringLiteral("flashEEPROM"));
    });
    export_ = makePageButton(QStringLiteral("exportLog"), body);
    export_->setText(QStringLiteral("Export Log"));
    // The lambda captures this, but exportLog checks its own QPointer after the await.
    connect(export_, &QPushButton::clicked, this, [this] { tavrik::startDetached(exportLog(), QStringLiteral("exportLog")); });
    buttons->addWidget(modify_);
    buttons->addWidget(export_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    setBody(body);
}

void PointerEdit::refresh()
{
    const Translations &t = currentStrings();
    const QColor text = AppTheme::textColor();
    // Every text is fetched from currentStrings on each refresh, so the page follows a language
    // change without being rebuilt.
    warning_->set(t.pointer().exp(), 14, 500, QColor::fromRgba(kRed));
    channel_->set(t.main2().channel(), 14, 500, text);
    if (ports_) {
        ports_->setValue(state_->address());
        ports_->setLabel(channel_);
    }
    if (noDevice_)
        noDevice_->set(t.main().noDevice(), 14, 500, QColor::fromRgba(kRed));
    data_->set(t.pointer().Data(), 16, 700, text);
    labelA_->set(t.pointer().recordA(), 14, 400, text);
    labelB_->set(t.pointer().recordB(), 14, 400, text);
    // The accessible names are copied after the labels are set, so they take the current
    // language's text.
    recordA_->setAccessibleName(labelA_->text());
    recordB_->setAccessibleName(labelB_->text());
    // The style sheet is rebuilt on each refresh so that the field colours follow a display mode
    // change.
    const QString field = QStringLiteral("QLineEdit { color: %1; background: transparent; border: none;"
                                         " border-bottom: 1px solid %2; }"
                                         "QLineEdit:focus { border-bottom: 2px solid %3; }")
                              .arg(cssColor(AppTheme::fieldTextColor()), cssColor(AppTheme::fieldUnderlineColor()),
                                   cssColor(AppTheme::fieldFocusColor()));
    recordA_->setStyleSheet(field);
    recordB_->setStyleSheet(field);
    status_->showMessage(state_->statusText());

    modify_->setText(t.pointer().modify());
    // With no port found the address stays empty, so Modify stays disabled.
    modify_->setEnabled(state_->canModify());
    colourPageButton(modify_, AppTheme::primaryButtonColor());
    export_->setIcon(glyphIcon(kDownloadGlyph, GlyphStyle::solid, 14, Qt::white));
    colourPageButton(export_, AppTheme::primaryButtonColor());
}

QCoro::Task<> PointerEdit::exportLog()
{
    // The page can be destroyed while the dialog is open; the signal is emitted only if it still
    // exists.
    QPointer<PointerEdit> self(this);
    co_await exportLogWithDialogs(QPointer<QWidget>(this));
    if (self)
        emit self->logExportDone();
}
