// The settings page's widgets: the key button, the preset panel, the swatch,
// and where every key of the seven channel screens sits for each direction.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QPushButton>
#include <gtest/gtest.h>

#include "common/const/option_lists.h"
#include "common/theme.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/tn.h"
#include "device/key_areas.h"
#include "device/setting_page.h"
#include "i18n/locale_settings.h"
#include "support/focus_ring.h"
#include "support/test_env.h"

namespace {

class SettingPageWidgets : public ::testing::Test {
protected:
    // Light display mode and English are set before and after each test, because several tests
    // change them.
    void SetUp() override
    {
        setDisplayMode(0);
        LocaleSettings::setLocale(AppLocale::en);
    }
    void TearDown() override
    {
        setDisplayMode(0);
        LocaleSettings::setLocale(AppLocale::en);
    }
};

// ---- key button ---------------------------------------------------------------

TEST_F(SettingPageWidgets, KeyButtonShowsIdSeparatorAndAssignment)
{
    // Each row gives the id, the assignment, the expected label, and the button's width and
    // height.
    struct Row {
        QString id, assignment, shown;
        int w, h;
    };
    // The label is always "id : assignment", and the separator is kept even when the assignment is
    // empty. A lone "&" passes through unchanged.
    const Row rows[] = {
        {"3", "L-Shift + a", "3 : L-Shift + a", 135, 35},
        {"Z1", "", "Z1 : ", 140, 35},
        {"Fwd", "R-Command + L-Alt + Macro.3", "Fwd : R-Command + L-Alt + Macro.3", 150, 40},
        {"1", "&", "1 : &", 170, 35},
    };
    for (const Row &r : rows) {
        KeyButton b(r.id, keycolor::indigo(), r.w, r.h);
        b.setAssignment(r.assignment);
        EXPECT_EQ(KeyButton::label(r.id, r.assignment), r.shown);
        EXPECT_EQ(b.accessibleName(), r.shown);
        // The widget is 6 pixels wider and taller than the button it draws, while buttonSize keeps
        // the size that was asked for.
        EXPECT_EQ(b.size(), QSize(r.w + 6, r.h + 6)) << r.id.toStdString();
        EXPECT_EQ(b.buttonSize(), QSize(r.w, r.h));
        EXPECT_EQ(b.color(), keycolor::indigo());
        EXPECT_EQ(b.font().pixelSize(), 12);
    }
}

TEST_F(SettingPageWidgets, KeyButtonWorksByPointerAndKeyboard)
{
    QWidget host;
    // Parented to host, so it is shown and deleted together with host.
    auto *b = new KeyButton("P2", keycolor::orange(), 150, 40, &host);
    int presses = 0;
    QObject::connect(b, &QPushButton::clicked, [&] { ++presses; });
    host.show();
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    b->setFocus();
    // Space on a focused button clicks it just as the mouse does, and StrongFocus lets both Tab
    // and a click give it focus.
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus);
}

// ---- preset panel ---------------------------------------------------------------

struct PresetLog {
    QStringList calls;
    // Records each action as a string, and select and activate carry the row index.
    PresetPanel::Actions actions()
    {
        PresetPanel::Actions a;
        a.select = [this](int i) { calls << QStringLiteral("select %1").arg(i); };
        a.activate = [this](int i) { calls << QStringLiteral("activate %1").arg(i); };
        a.save = [this] { calls << "save"; };
        a.saveAs = [this] { calls << "saveAs"; };
        a.remove = [this] { calls << "delete"; };
        return a;
    }
};

// The centre of a row in viewport coordinates, which is where QTest must send clicks on a list.
QPoint rowCentre(QListWidget *list, int row) { return list->visualItemRect(list->item(row)).center(); }

TEST_F(SettingPageWidgets, PresetRowsHighlightTheSelectionInGrey)
{
    for (int mode : {0, 1}) {
        setDisplayMode(mode);
        PresetLog log;
        PresetPanel panel(log.actions());
        panel.setPresets({"alpha", "beta", "gamma"}, 1);
        // The highlight grey is 201 in display mode 0 and 88 in mode 1. highlightColor is static
        // and follows whichever mode is current.
        const int grey = mode == 0 ? 201 : 88;
        EXPECT_EQ(PresetPanel::highlightColor(), QColor(grey, grey, grey));
        QListWidget *list = panel.list();
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), "alpha");
        EXPECT_EQ(list->item(1)->background().color(), QColor(grey, grey, grey));
        // Rows that are not highlighted have a fully transparent background.
        EXPECT_EQ(list->item(0)->background().color().alpha(), 0);
        // Rows are 30 pixels high, and the list has a fixed size of 250 by 150.
        EXPECT_EQ(list->sizeHintForRow(1), 30);
        EXPECT_EQ(list->size(), QSize(250, 150));
        // A screen reader hears the highlighted row as the selected one.
        auto selectedRows = [list] {
            QList<int> rows;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(list);
            // Asks the list's table accessibility interface which cells report selected, and
            // returns no rows when there is no such interface.
            for (int i = 0; a && a->tableInterface() && i < list->count(); ++i)
                if (a->tableInterface()->cellAt(i, 0)->state().selected)
                    rows << i;
            return rows;
        };
        EXPECT_EQ(selectedRows(), QList<int>{1});
        panel.setPresets({"alpha", "beta", "gamma"}, 2);
        EXPECT_EQ(selectedRows(), QList<int>{2});
        // An index of -1 highlights nothing, and no row is reported as selected.
        panel.setPresets({"alpha", "beta", "gamma"}, -1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(list->item(i)->background().color().alpha(), 0);
        EXPECT_TRUE(selectedRows().isEmpty());
    }
}

TEST_F(SettingPageWidgets, PresetClickSelectsAndDoubleClickSelectsAndApplies)
{
    PresetLog log;
    PresetPanel panel(log.actions());
    panel.setPresets({"alpha", "beta", "gamma"}, -1);
    panel.show();
    QListWidget *list = panel.list();
    // A single click only selects the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 2));
    EXPECT_EQ(log.calls, QStringList({"select 2"}));
    log.calls.clear();
    // A press soon after the click would count as its second half.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
    // The click part reports "select 0" and the double click ends with "activate 0". Other entries
    // may come in between, so only the last entry and the presence of "select 0" are checked.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
    ASSERT_FALSE(log.calls.isEmpty());
    EXPECT_EQ(log.calls.last(), "activate 0");
    EXPECT_TRUE(log.calls.contains("select 0"));
    log.calls.clear();
    // By keyboard: Enter applies the current row.
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(log.calls.last(), "activate 1");
    log.calls.clear();
    QTest::mouseClick(panel.saveButton(), Qt::LeftButton);
    QTest::mouseClick(panel.saveAsButton(), Qt::LeftButton);
    QTest::mouseClick(panel.deleteButton(), Qt::LeftButton);
    // The three buttons report save, save as and delete, in that order.
    EXPECT_EQ(log.calls, QStringList({"save", "saveAs", "delete"}));
}

TEST_F(SettingPageWidgets, PresetPanelTextsFollowTheLanguage)
{
    PresetLog log;
    PresetPanel panel(log.actions());
    panel.setPresets({}, -1);
    EXPECT_EQ(panel.heading()->text(), "Preset Files");
    EXPECT_EQ(panel.hint()->text(), "*Double click to load preset.");
    EXPECT_EQ(panel.saveButton()->text(), "Save");
    EXPECT_EQ(panel.saveAsButton()->text(), "Save as");
    EXPECT_EQ(panel.deleteButton()->text(), "Delete");
    EXPECT_EQ(panel.list()->count(), 0);
    LocaleSettings::setLocale(AppLocale::ja);
    // setPresets refreshes the panel's texts as well, so after the locale changes the next call
    // shows the Japanese texts.
    panel.setPresets({}, -1);
    EXPECT_EQ(panel.heading()->text(), QString::fromUtf8("プリセットファイル"));
    EXPECT_EQ(panel.hint()->text(), QString::fromUtf8("*ダブルクリックでプリセット読み込み"));
    EXPECT_EQ(panel.saveButton()->text(), QString::fromUtf8("保存"));
    EXPECT_EQ(panel.saveAsButton()->text(), QString::fromUtf8("名付保存"));
    EXPECT_EQ(panel.deleteButton()->text(), QString::fromUtf8("削除"));
}

// ---- swatch ---------------------------------------------------------------------

TEST_F(SettingPageWidgets, SwatchComponentsAsTheTablesGiveThem)
{
    struct Row {
        int value, factor, expected;
    };
    // The anchor values of the two screens' tables, and what lies outside them.
    const Row rows[] = {{0, 2, 0},   {1, 2, 28},  {32, 2, 136}, {64, 2, 186}, {127, 2, 255},
                        {0, 8, 0},   {1, 8, 53},  {16, 8, 186}, {31, 8, 252}, {-5, 2, 0},
                        {255, 2, 93}, {255, 8, 144}};
    // The rows agree wherever value times factor agrees: 64×2 and 16×8 both give 186, and 1×2
    // gives 28, as gammaCorrect(2) does. Negative values give 0.
    for (const Row &r : rows)
        EXPECT_EQ(swatchComponent(r.value, r.factor), r.expected) << r.value << " x" << r.factor;
    // gammaCorrect leaves 0 and 255 unchanged.
    EXPECT_EQ(gammaCorrect(0), 0);
    EXPECT_EQ(gammaCorrect(255), 255);
    EXPECT_EQ(gammaCorrect(2), 28);
}

// ---- key placement ---------------------------------------------------------------

enum class Model { Sundra2, Rovane2, Quimbel, Wenlo, Gallix, Rovane, Fenrik };

// Builds the key area for a model. Only Sundra2's builder takes no context.
AreaNode areaOf(Model m, const KeyAreaContext &ctx)
{
    switch (m) {
    case Model::Sundra2:
        return sundra2area::buildKeysTab();
    case Model::Rovane2:
        return rovane2area::buildKeyLayout(ctx);
    case Model::Quimbel:
        return quimbelarea::buildKeyLayout(ctx);
    case Model::Wenlo:
        return wenloarea::buildKeyLayout(ctx);
    case Model::Gallix:
        return gallixarea::buildKeyLayout(ctx);
    case Model::Rovane:
        return rovanearea::buildKeyLayout(ctx);
    case Model::Fenrik:
        return fenrikarea::buildKeyLayout(ctx);
    }
    return {};
}

// Mode names in each model's own order. Quimbel lists Work first, while Wenlo and Gallix list Game
// first, so the same mode index picks different panels depending on the model.
QStringList modesOf(Model m)
{
    switch (m) {
    case Model::Quimbel:
        return {"Work", "Game", "Mouse", "Pad"};
    case Model::Wenlo:
    case Model::Gallix:
        return {"Game", "Work", "Mouse", "Pad"};
    case Model::Rovane2:
    case Model::Rovane:
    case Model::Fenrik:
        return {"Mouse", "Scroll", "Key"};
    case Model::Sundra2:
        return {};
    }
    return {};
}

// A shown settings page for one model, direction, mode and tab, with no actions and an empty key
// map.
struct Placed {
    SettingPage page{SettingPageActions{}};
    ParamMap params;
    KeyMap keys;

    Placed(Model m, const QString &direction, int mode = 0, int tab = 0)
    {
        params.insert("mode", mode);
        params.insert("channel", 0);
        // The context carries the direction, the params holding mode and channel, the model's mode
        // names, and the tab.
        KeyAreaContext ctx{direction, &params, modesOf(m), gallixStickEmulate(), tab};
        SettingPageModel model;
        model.deviceName = "tavrik-test";
        model.direction = direction;
        model.params = &params;
        model.keys = &keys;
        model.keyArea = areaOf(m, ctx);
        page.build(model);
        // The page gets a large size, is shown and has its events processed, so the layouts have
        // placed every button before any position is read.
        page.resize(1800, 1400);
        page.show();
        QApplication::processEvents();
    }
    // Returns the button's rectangle in page coordinates, or an empty, invalid QRect when no
    // button has that id.
    QRect at(const QString &id) const
    {
        KeyButton *b = page.keyButton(id);
        if (!b)
            return {};
        return QRect(b->mapTo(&page, QPoint(0, 0)), b->size());
    }
};

// One screen's expected geometry. An empty list checks nothing.
struct Placement {
    const char *what;
    Model model;
    QString direction;
    int mode;
    std::vector<QStringList> rows;    // one height, left to right
    std::vector<QStringList> columns; // one x, top to bottom
    QStringList leftToRight;          // each further right than the one before
    std::vector<std::pair<QString, QString>> sameLeft, sameRight;
    QStringList absent;               // ids without a button
    std::vector<std::tuple<QString, int, int>> sizes;
    std::vector<std::tuple<QString, QString, int>> below; // id lies this far below ref (tops)
};

std::vector<Placement> placements()
{
    // Column lists shared by the two Rovane2 cases and the Rovane ones.
    const QStringList rovane2Lower1{"P2", "A", "B", "X", "Y", "P1"};
    const QStringList rovane2Lower2{"P3", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"};
    const QStringList fb{"Fwd", "Left", "Bwd", "Right"};
    // Each "other" case passes a direction that no other case of that model uses, and expects what
    // the model's mirrored case expects. For example, Quimbel with "rh" reads 6 to 1 like "flip".
    // On Rovane2 "rh", the tops of 1, 3, 4 and 9 lie 10, 10, 20 and 60 pixels below 2, while "lh"
    // and the other direction use 20, 30, 40 and 75.
    return {
        {"Sundra2 std", Model::Sundra2, "std", 0, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}},
         {{"1", "4", "7"}}, {}, {{"1", "4"}}, {}, {}, {{"1", 135, 35}}, {}},
        {"Sundra2 flip", Model::Sundra2, "flip", 0, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}},
         {{"1", "4", "7"}}, {}, {}, {}, {}, {}, {}},
        {"Rovane2 rh", Model::Rovane2, "rh", 0, {},
         {{"1", "5", "10"}, {"2", "6", "11", "15"}, {"3", "7", "12", "16"}, {"4", "8", "13"}, {"9", "14"},
          rovane2Lower1, rovane2Lower2, fb},
         {"1", "2", "3", "4", "9"}, {}, {}, {"V1", "V2", "V3"},
         {{"1", 135, 35}, {"P2", 140, 35}, {"P1", 140, 35}, {"Up3", 150, 35}, {"Fwd", 150, 35}},
         {{"1", "2", 10}, {"3", "2", 10}, {"4", "2", 20}, {"9", "2", 60}}},
        {"Rovane2 lh", Model::Rovane2, "lh", 0, {},
         {{"1", "5", "10"}, {"9", "14"}, rovane2Lower1, rovane2Lower2, fb}, {"1", "2", "3", "4", "9"}, {}, {},
         {"V1", "V2"}, {}, {{"1", "2", 20}, {"3", "2", 30}, {"4", "2", 40}, {"9", "2", 75}}},
        {"Rovane2 other", Model::Rovane2, "x", 0, {}, {}, {}, {}, {}, {}, {}, {{"9", "2", 75}}},
        {"Quimbel std Work", Model::Quimbel, "std", 0,
         {{"1", "2", "3", "4", "5", "6"}, {"7", "8", "9", "10", "11"}, {"12", "13", "14", "15", "16"},
          {"Z1", "Z2", "Z3", "Z4"}},
         {{"P1", "A", "B", "X", "Y"}, {"P2", "Fwd", "Left", "Bwd", "Right"}}, {"P1", "P2"}, {{"1", "7"}, {"7", "12"}},
         {}, {"V1", "Bwd2", "Left2", "Right2", "Fwd2", "P3", "D1Left1"},
         {{"1", 135, 35}, {"P1", 140, 35}, {"P2", 150, 40}, {"Z1", 140, 35}}, {}},
        {"Quimbel flip Work", Model::Quimbel, "flip", 0,
         {{"6", "5", "4", "3", "2", "1"}, {"11", "10", "9", "8", "7"}, {"16", "15", "14", "13", "12"},
          {"Z4", "Z3", "Z2", "Z1"}},
         {{"P1", "A", "B", "X", "Y"}, {"P2", "Fwd", "Left", "Bwd", "Right"}}, {"P2", "P1"}, {},
         {{"1", "7"}, {"7", "12"}}, {}, {}, {}},
        {"Quimbel std Game", Model::Quimbel, "std", 1, {}, {{"P2", "Fwd2", "Fwd", "Left", "Bwd", "Right"}},
         {"P1", "P2"}, {}, {}, {}, {{"Fwd2", 150, 35}}, {}},
        {"Quimbel Mouse", Model::Quimbel, "std", 2, {}, {}, {"P1", "P2"}, {}, {}, {"Fwd", "Fwd2"},
         {{"P2", 140, 35}}, {}},
        {"Quimbel Pad", Model::Quimbel, "flip", 3, {}, {}, {"P2", "P1"}, {}, {}, {"Fwd"}, {{"P2", 140, 35}}, {}},
        {"Wenlo std Work", Model::Wenlo, "std", 1,
         {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"9", "10", "11", "12"}, {"13", "14"}},
         {{"9", "13"}, {"10", "14"}, {"P1", "Fwd", "Left", "Bwd", "Right"},
          {"P2", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}},
         {"P1", "P2"}, {{"1", "13"}}, {}, {"V1", "V2", "Fwd2", "Bwd2", "Left2", "Right2"},
         {{"1", 135, 35}, {"P1", 150, 40}, {"P2", 140, 35}}, {}},
        {"Wenlo flip Game", Model::Wenlo, "flip", 0,
         {{"4", "3", "2", "1"}, {"8", "7", "6", "5"}, {"12", "11", "10", "9"}, {"14", "13"}},
         {{"9", "13"}, {"10", "14"}, {"P1", "Fwd2", "Fwd", "Left", "Bwd", "Right"}}, {"P1", "P2"}, {},
         {{"1", "9"}, {"9", "13"}}, {}, {{"P1", 150, 35}}, {}},
        {"Gallix std", Model::Gallix, "std", 0,
         {{"1", "2", "3", "4", "5", "6"}, {"7", "8", "9", "10", "11"}, {"12", "13", "14", "15", "16"},
          {"17", "18", "19", "20", "21", "22"}, {"Y1", "Y2", "Y3", "Y4"}},
         {{"P2", "A", "B", "X", "Y"}, {"P1", "Fwd2", "Fwd", "Left", "Bwd", "Right"},
          {"Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}, {"P3", "AA", "BB", "XX", "YY"}, {"Z1", "Z2", "Z3", "Z4"}},
         {"P2", "P1", "Up1", "P3", "Z1"}, {{"1", "17"}}, {}, {"V1", "V2", "V3"},
         {{"1", 140, 35}, {"P2", 140, 35}, {"Fwd2", 150, 35}, {"Z1", 140, 35}}, {}},
        {"Gallix flip", Model::Gallix, "flip", 1,
         {{"6", "5", "4", "3", "2", "1"}, {"11", "10", "9", "8", "7"}, {"16", "15", "14", "13", "12"},
          {"22", "21", "20", "19", "18", "17"}, {"Y4", "Y3", "Y2", "Y1"}},
         {{"P2", "A", "B", "X", "Y"}, {"P1", "Fwd", "Left", "Bwd", "Right"}}, {"Z1", "P3", "Up1", "P1", "P2"}, {},
         {{"1", "7"}, {"1", "17"}, {"17", "Y1"}}, {"Fwd2"}, {{"1", 140, 40}, {"P2", 140, 40}, {"P1", 150, 40}, {"Up1", 140, 35}}, {}},
        {"Quimbel other", Model::Quimbel, "rh", 0, {{"6", "5", "4", "3", "2", "1"}, {"Z4", "Z3", "Z2", "Z1"}}, {},
         {"P2", "P1"}, {}, {{"1", "7"}}, {}, {}, {}},
        {"Wenlo other", Model::Wenlo, "x", 1, {{"4", "3", "2", "1"}, {"14", "13"}}, {{"9", "13"}}, {"P1", "P2"}, {},
         {{"1", "9"}}, {}, {}, {}},
        {"Sundra2 other", Model::Sundra2, "lh", 0, {{"1", "2", "3"}}, {}, {}, {{"1", "7"}}, {}, {}, {}, {}},
        {"Gallix other", Model::Gallix, "lh", 2, {{"6", "5", "4", "3", "2", "1"}}, {}, {"Z1", "P3", "Up1", "P1", "P2"},
         {}, {}, {"Fwd"}, {{"1", 140, 40}, {"P1", 140, 35}}, {}},
        {"Rovane rh", Model::Rovane, "rh", 0,
         {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"9", "10", "11", "12"}, {"13", "14", "15", "16"}},
         {{"P2", "P3", "A", "B", "X", "Y"}, {"P1", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3"}, fb},
         {"P2", "P1", "Fwd"}, {}, {}, {"Z1", "Z2"}, {{"1", 140, 35}, {"Fwd", 150, 35}, {"P1", 140, 35}}, {}},
        {"Rovane lh", Model::Rovane, "lh", 0,
         {{"4", "3", "2", "1"}, {"8", "7", "6", "5"}, {"12", "11", "10", "9"}, {"16", "15", "14", "13"}},
         {{"P2", "P3", "A", "B", "X", "Y"}, fb}, {"Fwd", "P1", "P2"}, {}, {}, {"Z1", "Z2"},
         {{"1", 140, 40}, {"Right", 150, 35}, {"P2", 140, 35}}, {}},
        {"Fenrik rh", Model::Fenrik, "rh", 0, {{"1", "2", "3", "4"}},
         {{"Up1", "Down1", "Up2", "Down2", "P2"}, {"P1", "A", "B", "X", "Y"}, fb}, {"Up1", "P3", "P1", "Fwd"}, {}, {},
         {"V1", "Up3", "Down3"}, {{"1", 140, 35}, {"Fwd", 150, 35}, {"P3", 140, 35}}, {}},
        {"Fenrik lh", Model::Fenrik, "lh", 0, {{"4", "3", "2", "1"}}, {fb, {"Up1", "Down1", "Up2", "Down2", "P2"}},
         {"Fwd", "P1", "P3", "Up1"}, {}, {}, {"V1"}, {{"4", 140, 40}}, {}},
        {"Fenrik other", Model::Fenrik, "std", 0, {{"4", "3", "2", "1"}}, {}, {"Fwd", "P1", "P3", "Up1"}, {}, {}, {},
         {}, {}},
    };
}

TEST_F(SettingPageWidgets, EveryKeySitsWhereItsDirectionPutsIt)
{
    for (const Placement &c : placements()) {
        SCOPED_TRACE(c.what);
        Placed p(c.model, c.direction, c.mode);
        // When no button has the id, need marks the expectation as failed but still returns the
        // empty rectangle, so checking goes on with the other ids.
        auto need = [&](const QString &id) {
            const QRect r = p.at(id);
            EXPECT_TRUE(r.isValid()) << "no button " << id.toStdString();
            return r;
        };
        // QRect::right() is left + width - 1, so right() + 1 means each button touches the one
        // before it, with no gap and no overlap.
        for (const QStringList &row : c.rows)
            for (int i = 1; i < row.size(); ++i) {
                EXPECT_EQ(need(row[i]).top(), need(row[i - 1]).top()) << row[i].toStdString();
                EXPECT_EQ(need(row[i]).left(), need(row[i - 1]).right() + 1) << row[i].toStdString();
            }
        for (const QStringList &col : c.columns)
            for (int i = 1; i < col.size(); ++i) {
                EXPECT_EQ(need(col[i]).left(), need(col[i - 1]).left()) << col[i].toStdString();
                EXPECT_EQ(need(col[i]).top(), need(col[i - 1]).bottom() + 1) << col[i].toStdString();
            }
        // Only the order is checked here: each button must start at or beyond the right edge of
        // the one before it.
        for (int i = 1; i < c.leftToRight.size(); ++i)
            EXPECT_GT(need(c.leftToRight[i]).left(), need(c.leftToRight[i - 1]).right() - 1)
                << c.leftToRight[i].toStdString();
        for (const auto &[a, b] : c.sameLeft)
            EXPECT_EQ(need(a).left(), need(b).left()) << a.toStdString() << "/" << b.toStdString();
        for (const auto &[a, b] : c.sameRight)
            EXPECT_EQ(need(a).right(), need(b).right()) << a.toStdString() << "/" << b.toStdString();
        for (const QString &id : c.absent)
            EXPECT_EQ(p.page.keyButton(id), nullptr) << id.toStdString();
        for (const auto &[id, w, h] : c.sizes) {
            KeyButton *b = p.page.keyButton(id);
            ASSERT_NE(b, nullptr) << id.toStdString();
            EXPECT_EQ(b->buttonSize(), QSize(w, h)) << id.toStdString();
        }
        // Compares the tops, for example 60 pixels between "2" and "9" on Rovane2 "rh".
        for (const auto &[id, ref, dy] : c.below)
            EXPECT_EQ(need(id).top() - need(ref).top(), dy) << id.toStdString();
    }
}

TEST_F(SettingPageWidgets, EachScreenShowsExactlyItsKeys)
{
    // The ids with a button, against the key lists less the ids named without one.
    struct Row {
        Model model;
        QString direction;
        int mode, tab, count;
    };
    // Quimbel's tab 1, the dials tab, shows 28 buttons, against 30 on its keys tab.
    const Row rows[] = {{Model::Sundra2, "std", 0, 0, 9},   {Model::Rovane2, "rh", 0, 0, 33},
                        {Model::Quimbel, "std", 0, 0, 30},  {Model::Quimbel, "std", 0, 1, 28},
                        {Model::Wenlo, "std", 0, 0, 27},    {Model::Gallix, "std", 0, 0, 52},
                        {Model::Rovane, "lh", 0, 0, 33},    {Model::Fenrik, "rh", 0, 0, 19}};
    for (const Row &r : rows) {
        Placed p(r.model, r.direction, r.mode, r.tab);
        QStringList ids;
        // keyButtons lists every button. removeDuplicates returns how many entries it removed, so
        // 0 means no id appears twice.
        for (KeyButton *b : p.page.keyButtons())
            ids << b->keyId();
        EXPECT_EQ(ids.size(), r.count) << int(r.model) << " tab " << r.tab;
        EXPECT_EQ(ids.removeDuplicates(), 0);
    }
}

} // namespace

namespace {

// ---- the page's controls -----------------------------------------------------------

struct Recorder {
    QStringList calls;
    SettingPageActions actions()
    {
        SettingPageActions a;
        a.dropdown = [this](const QString &n, const QString &t) { calls << "dropdown " + n + "=" + t; };
        a.ledDrag = [this](const QString &c, double v) { calls << QStringLiteral("drag %1 %2").arg(c).arg(v); };
        a.ledRelease = [this](const QString &c, double v) {
            calls << QStringLiteral("release %1 %2").arg(c).arg(v);
        };
        a.keyPressed = [this](const QString &id) { calls << "key " + id; };
        a.button = [this](const QString &b) { calls << "button " + b; };
        a.firmwareUpdate = [this] { calls << "firmware"; };
        a.stickAdjustment = [this] { calls << "stick"; };
        a.macroEditor = [this] { calls << "macro"; };
        a.allKeyClear = [this] { calls << "clear"; };
        a.mouseSetting = [this] { calls << "mouse"; };
        a.otherSetting = [this] { calls << "other"; };
        return a;
    }
};

// A shown Quimbel page wired to a Recorder. Each test can set the LED maximum, the swatch factor
// and the mode names.
struct PageRig {
    Recorder rec;
    SettingPage page{rec.actions()};
    ParamMap params{{"channel", 0}, {"mode", 0}, {"keyboard", 0}, {"ledR", 0}, {"ledG", 0}, {"ledB", 0}};
    KeyMap keys;
    SettingPageModel model;

    PageRig(int ledMax = 127, int factor = 2, QStringList modes = {"Work", "Game", "Mouse", "Pad"})
    {
        model.deviceName = "tavrik-quimbel";
        model.direction = "std";
        model.channels = {"1", "2", "3", "4"};
        model.modes = modes;
        model.ledMax = ledMax;
        model.swatchFactor = factor;
        model.params = &params;
        model.keys = &keys;
        build();
        page.resize(1600, 1000);
        page.show();
        QApplication::processEvents();
    }
    // Rebuilds the key area from the current params and then rebuilds the page. Tests change
    // params, keys or the model and call this to see the result.
    void build()
    {
        KeyAreaContext ctx{"std", &params, model.modes, gallixStickEmulate(), 0};
        model.keyArea = quimbelarea::buildKeyLayout(ctx);
        page.build(model);
    }
};

TEST_F(SettingPageWidgets, SliderStopsReachEveryValue)
{
    struct Row {
        int max, position;
        double value;
        int rounded;
    };
    // 128 divisions of 0..127 and 32 of 0..31: neighbouring stops round alike.
    const Row rows[] = {{127, 64, 63.5, 64}, {127, 65, 64.4921875, 64}, {127, 128, 127, 127}, {127, 1, 0.9921875, 1},
                        {31, 16, 15.5, 16},  {31, 17, 16.46875, 16},   {31, 32, 31, 31},      {31, 0, 0, 0}};
    // The slider's maximum is max + 1, and valueAt(p) is p × max / (max + 1). Position 65 gives 65
    // × 127 / 128 = 64.4921875 and position 64 gives 63.5, and both round to 64.
    for (const Row &r : rows) {
        LedSliderRow row("ledR", r.max);
        EXPECT_EQ(row.slider()->maximum(), r.max + 1);
        EXPECT_DOUBLE_EQ(row.valueAt(r.position), r.value);
        EXPECT_EQ(std::lround(row.valueAt(r.position)), r.rounded);
    }
}

TEST_F(SettingPageWidgets, LedSlidersAndThePresetListShowKeyboardFocus)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *other = new QPushButton("other", &window);
    auto *row = new LedSliderRow("ledR", 127, &window);
    PresetPanel::Actions none;
    auto *presets = new PresetPanel(none, &window);
    column->addWidget(other);
    column->addWidget(row);
    column->addWidget(presets);
    QListWidget *list = presets->findChild<QListWidget *>("presetList");
    ASSERT_NE(list, nullptr);
    // For both the slider and the preset list, the ring must have more than 20 extra pixels with
    // focus than without, and the before count must not be negative.
    for (QWidget *w : {static_cast<QWidget *>(row->slider()), static_cast<QWidget *>(list)}) {
        const auto [before, after] = focusring::ringPixels(w, other);
        ASSERT_GE(before, 0) << w->objectName().toStdString();
        EXPECT_GT(after, before + 20) << w->objectName().toStdString();
    }
}

TEST_F(SettingPageWidgets, ADragStoresAndOnlyTheReleaseWrites)
{
    for (int max : {127, 31}) {
        // Maximum 127 is paired with factor 2 and 31 with factor 8, as in the swatch tables.
        PageRig rig(max, max == 127 ? 2 : 8);
        QSlider *red = rig.page.ledRow(0)->slider();
        // While the slider is held down, each change reports only a drag with the scaled value:
        // setValue(128) with maximum 127 gives 128 × 127 / 128 = 127.
        red->setSliderDown(true);
        red->setValue(max + 1);
        red->setValue(max / 2 + 1);
        EXPECT_FALSE(rig.rec.calls.join(",").contains("release")) << rig.rec.calls.join(",").toStdString();
        ASSERT_EQ(rig.rec.calls.size(), 2);
        EXPECT_EQ(rig.rec.calls[0], QStringLiteral("drag ledR %1").arg(max));
        // Releasing reports the last position, scaled: for 127 that is 64 × 127 / 128 = 63.5.
        red->setSliderDown(false);
        EXPECT_EQ(rig.rec.calls.last(), QStringLiteral("release ledR %1").arg(double(max / 2 + 1) * max / (max + 1)));
        // By keyboard a step writes at once.
        rig.rec.calls.clear();
        red->setFocus();
        QTest::keyClick(red, Qt::Key_Right);
        // A single key step gives two calls, a drag and then a release.
        EXPECT_EQ(rig.rec.calls.size(), 2);
        EXPECT_TRUE(rig.rec.calls.last().startsWith("release ledR"));
    }
}

TEST_F(SettingPageWidgets, RebuildsDuringADragKeepTheThumbAndTheWidgets)
{
    PageRig rig;
    QSlider *green = rig.page.ledRow(1)->slider();
    const int builds = rig.page.keyAreaBuilds();
    QWidget *area = rig.page.keyArea();
    green->setSliderDown(true);
    green->setValue(100);
    rig.params.insert("ledG", 20); // what a rebuild might bring meanwhile
    rig.keys.insert("1", "a");
    rig.build();
    // The rebuild leaves the held thumb where it is, while the number beside it shows the stored
    // 20. The key area is reused rather than remade, yet its labels still update.
    EXPECT_EQ(green->value(), 100);
    EXPECT_EQ(rig.page.ledRow(1)->valueText()->text(), "20");
    EXPECT_EQ(rig.page.keyAreaBuilds(), builds);
    EXPECT_EQ(rig.page.keyArea(), area);
    EXPECT_EQ(rig.page.keyButton("1")->text(), "1 : a");
    green->setSliderDown(false);
    rig.build();
    // Once released, the next build moves the thumb to the stored value's position.
    EXPECT_EQ(green->value(), rig.page.ledRow(1)->positionOf(20));
    // Another mode is another shape: the area is made anew.
    rig.params.insert("mode", 2);
    rig.build();
    EXPECT_EQ(rig.page.keyAreaBuilds(), builds + 1);
}

TEST_F(SettingPageWidgets, SwatchFollowsTheStoredColour)
{
    struct Row {
        int max, factor, r, g, b;
        QColor expected;
    };
    // With factor 8, (31, 16, 1) gives 252, 186 and 53, as in the table. The values 255 and -3
    // fall outside the range.
    const Row rows[] = {{127, 2, 0, 0, 0, QColor(0, 0, 0)},      {127, 2, 127, 127, 127, QColor(255, 255, 255)},
                        {127, 2, 64, 0, 1, QColor(186, 0, 28)},  {31, 8, 31, 16, 1, QColor(252, 186, 53)},
                        {31, 8, 0, 0, 0, QColor(0, 0, 0)},       {127, 2, 255, 255, -3, QColor(93, 93, 0)}};
    for (const Row &r : rows) {
        PageRig rig(r.max, r.factor);
        rig.params.insert("ledR", r.r);
        rig.params.insert("ledG", r.g);
        rig.params.insert("ledB", r.b);
        rig.build();
        EXPECT_EQ(rig.page.swatch()->color(), r.expected) << r.r << "," << r.g << "," << r.b;
        EXPECT_EQ(rig.page.ledRow(0)->valueText()->text(), QString::number(r.r));
        EXPECT_EQ(rig.page.ledRow(2)->valueText()->text(), QString::number(r.b));
        // The thumb clamps to the track.
        EXPECT_EQ(rig.page.ledRow(0)->slider()->value(), std::clamp(rig.page.ledRow(0)->positionOf(r.r), 0, r.max + 1));
    }
}

TEST_F(SettingPageWidgets, OutOfRangeIndicesShowNothingAndStillTakeAChoice)
{
    PageRig rig;
    // 255 lies beyond every option list and beyond the LED range.
    for (const char *name : {"channel", "mode", "keyboard", "senseFwd", "senseLeft", "senseBwd", "senseRight",
                             "stickMode", "senseFwd2", "ledR", "ledG", "ledB"})
        rig.params.insert(name, 255);
    rig.build();
    EXPECT_EQ(rig.page.channelDropdown()->shownText(), "");
    EXPECT_EQ(rig.page.keyboardDropdown()->shownText(), "");
    EXPECT_EQ(rig.page.modeDropdown()->shownText(), "");
    // Mode 255 shows the panels of the first mode, Work.
    ASSERT_NE(rig.page.areaDropdown("senseFwd"), nullptr);
    EXPECT_EQ(rig.page.areaDropdown("senseFwd")->shownText(), "");
    EXPECT_NE(rig.page.keyButton("Fwd"), nullptr);
    // The LED value text still shows the stored 255.
    EXPECT_EQ(rig.page.ledRow(0)->valueText()->text(), "255");
    // activated takes an index, and the action receives that entry's text. Index 2 of the channels
    // 1 to 4 is "3", and index 4 of the sensitivity list is "Normal".
    rig.page.channelDropdown()->activated(2);
    rig.page.areaDropdown("senseFwd")->activated(4);
    EXPECT_EQ(rig.rec.calls, QStringList({"dropdown channel=3", "dropdown senseFwd=Normal"}));
}

TEST_F(SettingPageWidgets, ModeDropdownAndStickButtonFollowTheModel)
{
    for (bool withModes : {true, false})
        for (bool stick : {true, false}) {
            PageRig rig(127, 2, withModes ? QStringList{"Mouse", "Scroll", "Key"} : QStringList{});
            rig.model.stickAdjustment = stick;
            rig.build();
            // The mode menu is visible only when the model lists modes, and the stick button only
            // when stickAdjustment is set. The button's English text is the same in both cases.
            EXPECT_EQ(rig.page.modeDropdown()->isVisible(), withModes);
            EXPECT_EQ(rig.page.button("stickAdjustment")->isVisible(), stick);
            EXPECT_EQ(rig.page.button("stickAdjustment")->text(), "Stick Adjustment");
        }
}

TEST_F(SettingPageWidgets, EveryButtonReportsItsAction)
{
    PageRig rig;
    rig.model.stickAdjustment = true;
    rig.build();
    for (const char *name : {"firmwareUpdate", "stickAdjustment", "macroEditor", "allKeyClear", "mouseRelatedSetting",
                             "preference"})
        QTest::mouseClick(rig.page.button(name), Qt::LeftButton);
    QTest::mouseClick(rig.page.keyButton("P2"), Qt::LeftButton);
    // Tab buttons report through the generic button action with their id, here "tab:dials".
    QTest::mouseClick(rig.page.button(quimbelarea::dialsTab), Qt::LeftButton);
    EXPECT_EQ(rig.rec.calls, QStringList({"firmware", "stick", "macro", "clear", "mouse", "other", "key P2",
                                          "button tab:dials"}));
    const std::pair<const char *, const char *> texts[] = {
        {"firmwareUpdate", "Firmware Update"}, {"macroEditor", "Macro Editor"}, {"allKeyClear", "All Key Clear"},
        {"mouseRelatedSetting", "Mouse Setting"}, {"preference", "Other Setting"}};
    for (const auto &[name, text] : texts)
        EXPECT_EQ(rig.page.button(name)->text(), text);
}

TEST_F(SettingPageWidgets, TheOverlayTakesThePointer)
{
    PageRig rig;
    rig.model.isLoading = true;
    rig.build();
    ASSERT_NE(rig.page.overlay(), nullptr);
    EXPECT_TRUE(rig.page.overlay()->isVisible());
    KeyButton *key = rig.page.keyButton("1");
    // The key's centre in window coordinates. childAt then gives the topmost widget at that point.
    const QPoint at = key->mapTo(rig.page.window(), key->rect().center());
    QWidget *hit = rig.page.window()->childAt(at);
    // While loading, the overlay is the topmost widget over the keys, so pointer presses go to it.
    EXPECT_EQ(hit, rig.page.overlay());
    rig.model.isLoading = false;
    rig.build();
    EXPECT_FALSE(rig.page.overlay()->isVisible());
    EXPECT_EQ(rig.page.window()->childAt(at), key);
}

TEST_F(SettingPageWidgets, LanguageAndDisplayModeShowAtTheNextBuild)
{
    PageRig rig;
    // TN text is black in display mode 0. The heading turns white in mode 1 below.
    EXPECT_EQ(rig.page.findChild<TN *>()->color(), QColor(Qt::black));
    LocaleSettings::setLocale(AppLocale::ja);
    // A locale change shows only after the next build.
    rig.build();
    EXPECT_EQ(rig.page.button("allKeyClear")->text(), QString::fromUtf8("全キー消去"));
    EXPECT_EQ(rig.page.presets()->heading()->text(), QString::fromUtf8("プリセットファイル"));
    // The fixed texts stay.
    EXPECT_EQ(rig.page.button(quimbelarea::keysTab)->text(), "Keys");
    setDisplayMode(1);
    rig.build();
    EXPECT_EQ(rig.page.presets()->heading()->color(), QColor(Qt::white));
    EXPECT_EQ(PresetPanel::highlightColor(), QColor(88, 88, 88));
}

} // namespace

namespace {

TEST_F(SettingPageWidgets, PanelsFollowTheModesName)
{
    // What each panel holds, told by the ids and drop-downs it brings.
    struct Panel {
        QStringList keys, noKeys, dropdowns, noDropdowns;
    };
    // The keys and drop-downs each panel must have and must not have. Work has the four direction
    // keys and their sensitivities, while Game adds Fwd2 and senseFwd2.
    const Panel work{{"Fwd", "Left", "Bwd", "Right"}, {"Fwd2"}, {"senseFwd", "senseLeft", "senseBwd", "senseRight"},
                     {"senseFwd2", "stick"}};
    const Panel game{{"Fwd2", "Fwd", "Left", "Bwd", "Right"}, {}, {"senseFwd2", "senseFwd", "senseRight"}, {"stick"}};
    const Panel mouse{{}, {"Fwd", "Fwd2"}, {}, {"senseFwd", "senseFwd2", "stick"}};
    const Panel pad{{}, {"Fwd", "Fwd2"}, {"stick", "senseFwd", "senseLeft", "senseBwd", "senseRight"}, {"senseFwd2"}};
    struct Row {
        Model model;
        QString modeKey;
        int mode;
        const Panel *panel;
    };
    // The mode index is looked up in the model's modesOf list: Quimbel's 0 is Work, while for
    // Wenlo and Gallix 0 is Game and 1 is Work. Indices outside the list, such as 7, 255 or -1,
    // give the panel of the first mode. The mode key is P2 on Quimbel and P1 on the other two.
    const Row rows[] = {
        {Model::Quimbel, "P2", 0, &work},  {Model::Quimbel, "P2", 1, &game}, {Model::Quimbel, "P2", 2, &mouse},
        {Model::Quimbel, "P2", 3, &pad},   {Model::Quimbel, "P2", 7, &work}, {Model::Quimbel, "P2", 255, &work},
        {Model::Quimbel, "P2", -1, &work}, {Model::Wenlo, "P1", 0, &game},   {Model::Wenlo, "P1", 1, &work},
        {Model::Wenlo, "P1", 2, &mouse},   {Model::Wenlo, "P1", 3, &pad},    {Model::Wenlo, "P1", 7, &game},
        {Model::Wenlo, "P1", 255, &game},  {Model::Gallix, "P1", 0, &game},  {Model::Gallix, "P1", 1, &work},
        {Model::Gallix, "P1", 2, &mouse},  {Model::Gallix, "P1", 3, &pad},   {Model::Gallix, "P1", 7, &game},
        {Model::Gallix, "P1", 255, &game},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(QStringLiteral("model %1 mode %2").arg(int(r.model)).arg(r.mode).toStdString());
        Placed p(r.model, "std", r.mode);
        EXPECT_NE(p.page.keyButton(r.modeKey), nullptr);
        for (const QString &id : r.panel->keys)
            EXPECT_NE(p.page.keyButton(id), nullptr) << id.toStdString();
        for (const QString &id : r.panel->noKeys)
            EXPECT_EQ(p.page.keyButton(id), nullptr) << id.toStdString();
        for (const QString &d : r.panel->dropdowns)
            EXPECT_NE(p.page.areaDropdown(d), nullptr) << d.toStdString();
        for (const QString &d : r.panel->noDropdowns)
            EXPECT_EQ(p.page.areaDropdown(d), nullptr) << d.toStdString();
        // Only the Pad panel brings the stick picture, the pink mode key and the labelled rows.
        if (r.panel == &pad) {
            EXPECT_NE(p.page.keyArea()->findChild<QLabel *>("picture:asset/img/stick-view.png"), nullptr);
            EXPECT_EQ(p.page.keyButton(r.modeKey)->color(), keycolor::pink());
            // The Pad panel's rows are labelled.
            QStringList labels;
            for (TN *t : p.page.keyArea()->findChildren<TN *>())
                labels << t->text();
            for (const char *l : {"X ", "Y ", "Z ", "Rz", "Stick Emulation", "Sensitivity"})
                EXPECT_TRUE(labels.contains(l)) << l;
        }
    }
}

TEST_F(SettingPageWidgets, SensitivityAndStickDropdownsShowTheStoredEntry)
{
    struct Row {
        QString name;
        int value, mode;
        QString shown;
    };
    // Stored values map to texts: 4 is Normal, 8 is Low4 and 0 is High4, while senseFwd2's list
    // starts with OFF. A value of 9, and stickMode 3, fall past their lists and show "".
    const Row rows[] = {{"senseFwd", 4, 0, "Normal"},   {"senseRight", 8, 0, "Low4"}, {"senseLeft", 0, 0, "High4"},
                        {"senseFwd2", 0, 1, "OFF"},     {"senseFwd2", 7, 1, "Ex-High"},
                        {"stickMode", 2, 3, "Left and View"}, {"senseBwd", 9, 0, ""}, {"stickMode", 3, 3, ""}};
    for (const Row &r : rows) {
        Placed p(Model::Quimbel, "std", r.mode);
        // The value is inserted after Placed has built the page, so the page is built again from a
        // model that carries only the params, keys and key area.
        p.params.insert(r.name, r.value);
        KeyAreaContext ctx{"std", &p.params, modesOf(Model::Quimbel), gallixStickEmulate(), 0};
        SettingPageModel model;
        model.params = &p.params;
        model.keys = &p.keys;
        model.keyArea = quimbelarea::buildKeyLayout(ctx);
        p.page.build(model);
        // The stick mode's drop-down is registered under the name "stick".
        const QString dd = r.name == "stickMode" ? "stick" : r.name;
        ASSERT_NE(p.page.areaDropdown(dd), nullptr) << dd.toStdString();
        EXPECT_EQ(p.page.areaDropdown(dd)->shownText(), r.shown) << r.name.toStdString();
    }
}

TEST_F(SettingPageWidgets, QuimbelTabsShowKeysOrDials)
{
    Placed keysTab(Model::Quimbel, "std", 0, 0);
    EXPECT_NE(keysTab.page.keyButton("Z1"), nullptr);
    EXPECT_EQ(keysTab.page.keyButton("D1Left1"), nullptr);
    EXPECT_EQ(keysTab.page.button(quimbelarea::keysTab)->text(), "Keys");
    EXPECT_EQ(keysTab.page.button(quimbelarea::dialsTab)->text(), "Dials");
    for (const QString &dir : {QString("std"), QString("flip")}) {
        Placed dials(Model::Quimbel, dir, 0, 1);
        EXPECT_EQ(dials.page.keyButton("Z1"), nullptr);
        EXPECT_EQ(dials.page.keyButton("1"), nullptr);
        // Columns: wheel, dial 1, dial 2, dial 3 (mirrored: the other way round).
        const QStringList heads = dir == "std" ? QStringList{"P3", "P4", "P5", "P6"} : QStringList{"P6", "P5", "P4", "P3"};
        for (int i = 1; i < heads.size(); ++i)
            EXPECT_GT(dials.at(heads[i]).left(), dials.at(heads[i - 1]).left());
        const QStringList dial1{"P4", "D1Left1", "D1Right1", "D1Left2", "D1Right2", "D1Left3", "D1Right3"};
        for (int i = 1; i < dial1.size(); ++i)
            EXPECT_EQ(dials.at(dial1[i]).top(), dials.at(dial1[i - 1]).bottom() + 1);
        // Each dial has its own key colour. The dial keys are 170 wide, and the wheel keys keep
        // 150.
        EXPECT_EQ(dials.page.keyButton("D2Left1")->color(), keycolor::lightBlue());
        EXPECT_EQ(dials.page.keyButton("D3Left1")->color(), keycolor::brown());
        EXPECT_EQ(dials.page.keyButton("D1Left1")->buttonSize(), QSize(170, 35));
        EXPECT_EQ(dials.page.keyButton("Up1")->buttonSize(), QSize(150, 35));
    }
}

} // namespace

namespace {

TEST_F(SettingPageWidgets, AnOpenMenuSurvivesARebuild)
{
    PageRig rig;
    DropdownItem *sense = rig.page.areaDropdown("senseLeft");
    ASSERT_NE(sense, nullptr);
    // The same widget instance survives the rebuild, its menu stays open, and its text shows the
    // new value 6 as "Low2".
    sense->showPopup();
    ASSERT_TRUE(sense->view()->isVisible());
    rig.params.insert("senseLeft", 6);
    rig.params.insert("ledR", 100);
    rig.keys.insert("P2", "L-Ctrl + z");
    rig.build();
    EXPECT_EQ(rig.page.areaDropdown("senseLeft"), sense);
    EXPECT_TRUE(sense->view()->isVisible());
    EXPECT_EQ(sense->shownText(), "Low2");
    sense->hidePopup();
    // The condition box's menus too.
    rig.page.channelDropdown()->showPopup();
    rig.params.insert("channel", 3);
    // Channel 3 shows "4", the fourth entry.
    rig.build();
    EXPECT_TRUE(rig.page.channelDropdown()->view()->isVisible());
    EXPECT_EQ(rig.page.channelDropdown()->shownText(), "4");
    rig.page.channelDropdown()->hidePopup();
}

TEST_F(SettingPageWidgets, KeysMissingFromTheMapShowTheirIdAlone)
{
    PageRig rig;
    // Only "1" has an assignment. The other keys show their id and the separator.
    rig.keys.insert("1", "L-Shift + a");
    rig.build();
    EXPECT_EQ(rig.page.keyButton("1")->text(), "1 : L-Shift + a");
    EXPECT_EQ(rig.page.keyButton("Z1")->text(), "Z1 : ");
    EXPECT_EQ(rig.page.keyButton("P2")->text(), "P2 : ");
}

TEST_F(SettingPageWidgets, ControlsCarryTheirNames)
{
    PageRig rig;
    EXPECT_EQ(rig.page.channelDropdown()->accessibleName(), "Channel");
    EXPECT_EQ(rig.page.modeDropdown()->accessibleName(), "Mode");
    EXPECT_EQ(rig.page.keyboardDropdown()->accessibleName(), "Keyboard Layout");
    EXPECT_EQ(rig.page.ledRow(2)->slider()->accessibleName(), "LED Color B");
    EXPECT_EQ(rig.page.presets()->list()->accessibleName(), "Preset Files");
    // Every visible button reachable by Tab must have an accessible name or visible text, so a
    // screen reader has something to announce.
    for (QWidget *w : rig.page.findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus && w->isVisible() && qobject_cast<QAbstractButton *>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty() && static_cast<QAbstractButton *>(w)->text().isEmpty())
                << w->objectName().toStdString();
        }
}

} // namespace
