#pragma once
// The channel screens on simulated devices: a window with the page stack and
// the settings frame of one device, as the device card opens it.
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "common/async.h"
#include "common/widget/page_stack.h"
#include "device/channel_screen.h"
#include "device/device_registry.h"
#include "device/model_tables.h"
#include "device/rp2354_setting_mixin.h"
#include "device_check.h"
#include "macroEditor.h"
#include "macro_editor_state.h"
#include "support/shell_rig.h"
#include "support/test_env.h"

namespace screenrig {

inline const QString portName = QStringLiteral("/dev/cu.usbmodem4101");

inline QStringList models() { return {"sundra2", "rovane2", "quimbel", "wenlo", "gallix", "rovane", "fenrik"}; }

inline bool trackball(const QString &model) { return model.startsWith("rovane") || model == "fenrik"; }

inline QStringList directions(const QString &model)
{
    return trackball(model) ? QStringList{"rh", "lh"} : QStringList{"std", "flip"};
}

// The key ids in slot order.
inline QStringList keySlots(const QString &model)
{
    if (model == "gallix")
        return arrayGallixFunction();
    if (model == "rovane")
        return arrayRovaneFunction();
    if (model == "fenrik")
        return arrayFenrikFunction();
    return DeviceRegistry::get("tavrik-" + model)->keyNames;
}

// A device of the model on the channel personality. Assigned keys hold
// "L-Shift" and a letter; mode and the other channel cells as given.
inline QJsonObject devicePort(const QString &model, int direction, bool assigned, int mode = 0,
                              const QJsonObject &extraCells = {})
{
    const QString id = "tavrik-" + model;
    const DeviceProfile *profile = DeviceRegistry::get(id);
    const QStringList slotIds = keySlots(model);
    QJsonObject cells{{"0100", mode}, {"0102", 10}, {"0103", 20}, {"0104", 30}, {"0105", 4},
                      {"0106", 3},    {"0107", 5},  {"0108", 4},  {"0109", 1},  {"0112", 2}, {"0113", 2}};
    for (int k = 0; k < slotIds.size(); ++k) {
        cells[QString::number(1000 + k)] = assigned ? 97 + k % 26 : 0; // 'a' ...
        cells[QString::number(2000 + k)] = assigned ? 129 : 0;         // L-Shift
        cells[QString::number(7000 + k)] = 0;
        cells[QString::number(6000 + k)] = 0;
    }
    for (auto it = extraCells.begin(); it != extraCells.end(); ++it)
        cells[it.key()] = it.value();
    QJsonObject dev{{"id", id},
                    {"version", 99},
                    {"direction", direction},
                    {"addressWidth", 4},
                    {"releaseWait", 50},
                    {"keyCount", int(slotIds.size())},
                    {"channelCount", profile->channelCount},
                    // The whole dump in one block: the shortened listening time takes it all.
                    {"dumpBlockBytes", 8192},
                    {"dumpGapMs", 0},
                    {"cells", QJsonObject{{"0004", 0}}},
                    {"channelCells", QJsonObject{{"0", cells}}},
                    {"replies", QJsonObject{{"ready;", id}}}};
    return shellrig::port(portName, dev, "Raspberry Pi", "Pico2");
}

// Whether the model's profile makes a channel screen.
inline bool hasScreen(const QString &model)
{
    std::unique_ptr<QWidget> w(DeviceRegistry::get("tavrik-" + model)->viewBuilder("tavrik-" + model, "std", "-"));
    return qobject_cast<ChannelScreen *>(w.get()) != nullptr;
}

struct Rig {
    std::unique_ptr<QWidget> window;
    PageStack *stack = nullptr;
    ChannelScreen *view = nullptr;

    SettingPage *page() const { return view->page(); }
    ChannelSettingCore *core() const { return view->core(); }
    void rebuild() const { view->rebuild(); }
    // Waits until a channel read has ended: the dump's port closed, the overlay down.
    bool waitLoaded(int reads = 1, int ms = 60000) const
    {
        if (!shellrig::waitFor([this, reads] { return !core()->isLoading() && dumpsEnded() >= reads; }, ms))
            return false;
        settle();
        return true;
    }
    // Lets the posted rebuilds run.
    static void settle()
    {
        testenv::spin(30);
    }
    // The channel reads whose dump port has closed.
    static int dumpsEnded()
    {
        int ended = 0;
        bool inDump = false;
        for (const devsim::Event &e : shellrig::sim().events(portName)) {
            if (e.kind == "write" && e.text.startsWith("channel"))
                inDump = true;
            else if (e.kind == "close" && inDump) {
                inDump = false;
                ++ended;
            }
        }
        return ended;
    }
};

// Opens the model's screen for a simulated device, as the device card does,
// and waits for its first channel read; the protocol's pauses go by the
// delay scale. Null, with the reason in why, when that fails. scripts: the
// device's failure scripts.
inline std::unique_ptr<Rig> tryOpen(const QString &model, const QString &direction, int mode, bool assigned,
                                    const QJsonObject &extraCells, bool wait, double delayScale, std::string *why,
                                    const QJsonArray &scripts = {})
{
    resetModelTables();
    tavrik::setDelayScale(delayScale);
    const int answer = (direction == "flip" || direction == "lh") ? 1 : 0;
    QJsonObject port = devicePort(model, answer, assigned, mode, extraCells);
    if (!scripts.isEmpty())
        port["failure"] = QJsonObject{{"scripts", scripts}};
    if (!shellrig::load(QJsonArray{port})) {
        *why = "simulated device: " + shellrig::sim().lastError().toStdString();
        return nullptr;
    }
    auto rig = std::make_unique<Rig>();
    rig->window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(rig->window.get());
    column->setContentsMargins(0, 0, 0, 0);
    rig->stack = new PageStack(rig->window.get());
    column->addWidget(rig->stack);
    rig->stack->setRoot(new DeviceSetting("tavrik-" + model, direction, portName));
    rig->view = rig->stack->findChild<ChannelScreen *>();
    if (!rig->view) {
        *why = "no channel screen for " + model.toStdString();
        return nullptr;
    }
    rig->window->resize(1280, 800);
    rig->window->show();
    // The first read has ended once its last values are in: the red LED and
    // the last key of the dump.
    const int ledR = extraCells.value("0102").toInt(10);
    const QString lastKey = keySlots(model).last();
    auto arrived = [&rig, ledR, lastKey, assigned] {
        return rig->core()->param("ledR") == ledR
               && (!assigned || !rig->core()->keys()->valueOr(lastKey, QString()).isEmpty());
    };
    if (wait && !(rig->waitLoaded() && shellrig::waitFor(arrived))) {
        *why = "the first channel read did not end";
        return nullptr;
    }
    Rig::settle();
    return rig;
}

// As tryOpen at the scale 0.25, where the dump is heard for 125 ms; a failure
// fails the test.
inline std::unique_ptr<Rig> open(const QString &model, const QString &direction, int mode, bool assigned = true,
                                 const QJsonObject &extraCells = {}, bool wait = true, const QJsonArray &scripts = {})
{
    std::string why;
    std::unique_ptr<Rig> rig = tryOpen(model, direction, mode, assigned, extraCells, wait, 0.25, &why, scripts);
    if (!rig)
        ADD_FAILURE() << why;
    return rig;
}

// Opens the screen's macro editor and waits for its file listing; null when
// no editor came.
inline MacroEditor *openMacroEditor(const Rig &rig)
{
    QTest::mouseClick(rig.page()->button("macroEditor"), Qt::LeftButton);
    auto *editor = qobject_cast<MacroEditor *>(rig.stack->top());
    if (!editor || !shellrig::waitFor([editor] { return !editor->state().macroFolder().isEmpty(); }))
        return nullptr;
    Rig::settle();
    return editor;
}

// Starts a "Write Key" step as the user does: a double click on it in the palette.
inline void addWriteKeyStep(MacroEditor *editor)
{
    QListWidget *palette = editor->paletteList();
    const QPoint writeKey = palette->visualItemRect(palette->item(2)).center();
    QTest::mouseClick(palette->viewport(), Qt::LeftButton, {}, writeKey);
    QTest::mouseDClick(palette->viewport(), Qt::LeftButton, {}, writeKey);
}

} // namespace screenrig
