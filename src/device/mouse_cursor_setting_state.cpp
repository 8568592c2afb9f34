/*
 * Decides which columns and rows of the mouse page a device shows, and turns each change into a
 * serial write to the current channel's block. The rows come from one fixed table filtered by the
 * device profile, which is looked up by name on each call, with the ball speed's range set from
 * the sensor. change is the single write path: it checks the name and the channel, sends the cell
 * command through a checked write, then stores the value in the shared map and rebuilds before
 * sending "complete;". initState must run before any write, as it reads the current channel from
 * the map.
 */
#include "device/mouse_cursor_setting_state.h"

#include "common/func.h"
#include "device/device_profile.h"
#include "device/device_registry.h"
#include "i18n/locale_settings.h"

namespace {

// Parameter name to its offset in the channel block; the same on every model.
// Offsets 21 and 22 carry the stick sensitivities on the stick models and the
// key threshold and forward flag on the trackballs.
const OrderedMap<QString, int> &offsets()
{
    // Two names share offset 21 and two share 22, but the trackball names sit in column 2 and the
    // stick names in column 3, which columns() never shows together, so a page shows only one name
    // of each pair.
    static const OrderedMap<QString, int> table{
        {QStringLiteral("ballVel"), 5},
        {QStringLiteral("ballScrVelX"), 7},
        {QStringLiteral("ballScrVelY"), 8},
        {QStringLiteral("ballScrLock"), 9},
        {QStringLiteral("wheelVel"), 10},
        {QStringLiteral("mouseVel"), 11},
        {QStringLiteral("invertX"), 12},
        {QStringLiteral("invertY"), 13},
        {QStringLiteral("swapXY"), 14},
        {QStringLiteral("ballScrLockDuration"), 15},
        {QStringLiteral("tiltVel"), 16},
        {QStringLiteral("jiggler"), 17},
        {QStringLiteral("mouseKeyVel"), 18},
        {QStringLiteral("mouseKeyAcc"), 19},
        {QStringLiteral("mouseKeyVelMax"), 20},
        {QStringLiteral("mouseSenseX"), 21},
        {QStringLiteral("ballKeyThreshold"), 21},
        {QStringLiteral("mouseSenseY"), 22},
        {QStringLiteral("ballKeyContinueFwd"), 22},
        {QStringLiteral("ballKeyContinueBwd"), 23},
        {QStringLiteral("ballKeyContinueLeft"), 24},
        {QStringLiteral("ballKeyContinueRight"), 25},
        {QStringLiteral("invertScrX"), 26},
        {QStringLiteral("invertScrY"), 27},
        {QStringLiteral("ballAngle"), 28},
        {QStringLiteral("cursorScaleX"), 29},
        {QStringLiteral("cursorScaleY"), 30},
    };
    return table;
}

// Indexed by direction in changeBallKeyContinue: 0 forward, 1 backward, 2 left, 3 right.
const QStringList kContinueNames{QStringLiteral("ballKeyContinueFwd"), QStringLiteral("ballKeyContinueBwd"),
                                 QStringLiteral("ballKeyContinueLeft"), QStringLiteral("ballKeyContinueRight")};

// For values stored from 0 but shown from 1: a stored 9 shows as 10.
QString plusOne(int v) { return QString::number(v + 1); }
QString asStored(int v) { return QString::number(v); }

// Row builders take catalogue keys and parameter names as Latin-1 literals; every row shows on
// every profile unless given a narrower When.
MouseRow heading(int column, const char *key, MouseRow::When when = MouseRow::When::Always)
{
    MouseRow r;
    r.kind = MouseRow::Kind::Heading;
    r.column = column;
    r.label = QString::fromLatin1(key);
    r.when = when;
    return r;
}

MouseRow slider(int column, const char *key, const char *name, int max, std::function<QString(int)> text,
                MouseRow::When when = MouseRow::When::Always, const char *prefix = "")
{
    MouseRow r;
    r.kind = MouseRow::Kind::Slider;
    r.column = column;
    r.label = QString::fromLatin1(key);
    r.prefix = QString::fromLatin1(prefix);
    r.name = QString::fromLatin1(name);
    r.max = max;
    r.valueText = std::move(text);
    r.when = when;
    return r;
}

// Each pair is a label key and a parameter name; all boxes of one call share one line on the page.
MouseRow checks(int column, std::initializer_list<std::pair<const char *, const char *>> boxes,
                MouseRow::When when = MouseRow::When::Always)
{
    MouseRow r;
    r.kind = MouseRow::Kind::Checks;
    r.column = column;
    for (const auto &[key, name] : boxes)
        r.checks.append({QString::fromLatin1(key), QString::fromLatin1(name)});
    r.when = when;
    return r;
}

// The picture row carries no label or parameter; the page fills it with a fixed image.
MouseRow picture(int column)
{
    MouseRow r;
    r.kind = MouseRow::Kind::Picture;
    r.column = column;
    return r;
}

// The page's rows in column order; ballVel's range is the sensor's (set below).
const std::vector<MouseRow> &allRows()
{
    using W = MouseRow::When;
    // Worked values of the formatters: ballVel 0..19 shows 200 to 4000; ballAngle 0..160 shows −80
    // to 80; lock duration 0..38 shows "100 ms" to "1950 ms"; plusOne ranges such as 0..29 show 1
    // to 30.
    static const std::vector<MouseRow> rows{
        heading(1, "mouse.ballCursor"),
        slider(1, "mouse.velocity", "ballVel", 0, [](int v) { return QString::number(v * 200 + 200); }),
        slider(1, "mouse.cursorScaleX", "cursorScaleX", 20, asStored, W::BoostModels),
        slider(1, "mouse.cursorScaleY", "cursorScaleY", 20, asStored, W::BoostModels),
        slider(1, "mouse.ballAngle", "ballAngle", 160, [](int v) { return QString::number(v - 80); },
               W::BoostModels),
        picture(1),
        heading(1, "mouse.opDirection"),
        checks(1, {{"mouse.invertX", "invertX"}, {"mouse.invertY", "invertY"}, {"mouse.swapXY", "swapXY"}}),

        heading(2, "mouse.ballScroll"),
        slider(2, "mouse.scroll", "ballScrVelY", 19, plusOne),
        slider(2, "mouse.tilt", "ballScrVelX", 19, plusOne),
        checks(2, {{"mouse.invertScrY", "invertScrY"}, {"mouse.invertScrX", "invertScrX"}}),
        heading(2, "mouse.ballKey"),
        slider(2, "mouse.ballKeyhreshold", "ballKeyThreshold", 29, plusOne),
        checks(2, {{"mouse.continuousFwd", "ballKeyContinueFwd"}, {"mouse.continuousBwd", "ballKeyContinueBwd"}}),
        checks(2,
               {{"mouse.continuousLeft", "ballKeyContinueLeft"}, {"mouse.continuousRight", "ballKeyContinueRight"}}),
        heading(2, "mouse.dirLock"),
        checks(2, {{"mouse.scrollLock", "ballScrLock"}}),
        slider(2, "mouse.lockDuration", "ballScrLockDuration", 38,
               [](int v) { return QString::number(v * 50 + 100) + QStringLiteral(" ms"); }),

        heading(3, "mouse.stickMouse"),
        slider(3, "mouse.velocity", "mouseVel", 99, plusOne),
        slider(3, "mouse.sensitivity", "mouseSenseX", 9, plusOne, W::Always, "X "),
        slider(3, "mouse.sensitivity", "mouseSenseY", 9, plusOne, W::Always, "Y "),

        heading(4, "mouse.mouseKey"),
        slider(4, "mouse.velocity", "mouseKeyVel", 19, plusOne),
        slider(4, "mouse.acceleration", "mouseKeyAcc", 19, plusOne),
        slider(4, "mouse.maxVelocity", "mouseKeyVelMax", 19, plusOne),
        heading(4, "mouse.wheelVelocity"),
        slider(4, "mouse.scroll", "wheelVel", 29, plusOne),
        slider(4, "mouse.tilt", "tiltVel", 19, plusOne),
        heading(4, "mouse.other", W::Trackball),
        checks(4, {{"mouse.jiggler", "jiggler"}}, W::Trackball),
    };
    return rows;
}

// The ball speed's range follows the sensor; no slider for another sensor.
int ballVelMax(const DeviceProfile *p)
{
    // pmw3360 gives 20 steps (shown 200 to 4000), pmw3610 gives 15 (shown up to 3000); any other
    // sensor or no profile gives 0, which rows() passes on so the page puts no slider.
    if (p && p->sensor == QStringLiteral("pmw3360"))
        return 19;
    if (p && p->sensor == QStringLiteral("pmw3610"))
        return 14;
    return 0;
}

// Boost rows need both the pmw3610 sensor and the uf2 update method; with no profile only Always
// rows pass.
bool rowShown(const MouseRow &r, const DeviceProfile *p)
{
    switch (r.when) {
    case MouseRow::When::Always:
        return true;
    case MouseRow::When::Trackball:
        return p && p->isTrackball;
    case MouseRow::When::BoostModels:
        return p && p->sensor == QStringLiteral("pmw3610") && p->updateMethod == QStringLiteral("uf2");
    }
    return false;
}

} // namespace

std::shared_ptr<MouseCursorSettingState> MouseCursorSettingState::create(QString address, SharedParamMap params,
                                                                         QString deviceName)
{
    return make<MouseCursorSettingState>(std::move(address), std::move(params), std::move(deviceName));
}

// A null map is replaced by an empty one, so params_ is never null and every later dereference
// holds.
MouseCursorSettingState::MouseCursorSettingState(QString address, SharedParamMap params, QString deviceName)
    : address_(std::move(address)), params_(params ? std::move(params) : std::make_shared<ParamMap>()),
      deviceName_(std::move(deviceName))
{
}

void MouseCursorSettingState::initState()
{
    // Read once: a later change of "channel" in the map does not move the page to another block
    // until initState runs again.
    currentChannel_ = params_->value(QStringLiteral("channel"));
    rebuild();
}

const DeviceProfile *MouseCursorSettingState::profile() const { return DeviceRegistry::get(deviceName_); }

// With no profile the device is taken to have 10 channel blocks; a missing or negative channel is
// never valid.
bool MouseCursorSettingState::channelValid() const
{
    const DeviceProfile *p = profile();
    const int count = p ? p->channelCount : 10;
    return currentChannel_ && *currentChannel_ >= 0 && *currentChannel_ < count;
}

// Trackballs get columns 1 and 2; a non-trackball with a stick format and an update method other
// than avrdude gets 3; column 4 always comes last. E.g. a trackball gives 1, 2, 4, and no profile
// gives only 4.
QList<int> MouseCursorSettingState::columns() const
{
    const DeviceProfile *p = profile();
    QList<int> out;
    if (p && p->isTrackball)
        out << 1 << 2;
    if (p && p->stkFormat && p->updateMethod != QStringLiteral("avrdude") && !p->isTrackball)
        out << 3;
    out << 4;
    return out;
}

// Filters first by column, then by the row's When; only the copied ballVel row gets the sensor's
// range, while the shared table keeps 0.
std::vector<MouseRow> MouseCursorSettingState::rows() const
{
    const DeviceProfile *p = profile();
    const QList<int> shown = columns();
    std::vector<MouseRow> out;
    for (const MouseRow &r : allRows()) {
        if (!shown.contains(r.column) || !rowShown(r, p))
            continue;
        out.push_back(r);
        if (r.name == QStringLiteral("ballVel"))
            out.back().max = ballVelMax(p);
    }
    return out;
}

std::optional<int> MouseCursorSettingState::offsetOf(const QString &name) { return offsets().value(name); }

// E.g. channel 2, offset 11 (mouseVel), value 7: 100 + 100 + 11 = 211, giving "02117;"; the cell
// number and the value run on with no separator.
QString MouseCursorSettingState::command(int channel, int offset, int value)
{
    return QStringLiteral("0") + QString::number(100 + 50 * channel + offset) + QString::number(value)
        + QStringLiteral(";");
}

// A direction outside 0..3 goes to change with an empty name, which has no offset, so it shows the
// write error and sends nothing.
QCoro::Task<> MouseCursorSettingState::changeBallKeyContinue(int direction, int v)
{
    if (direction < 0 || direction >= kContinueNames.size())
        return change(QString(), v);
    return change(kContinueNames.at(direction), v);
}

QCoro::Task<> MouseCursorSettingState::change(QString name, int value)
{
    // Holds the state alive across the awaits below even if the page lets go of it.
    auto keep = self(this);
    const std::optional<int> offset = offsetOf(name);
    // A channel outside the device's blocks would write into another block.
    if (!offset || !channelValid()) {
        textUpdate(currentStrings().main2().writeError());
        co_return;
    }
    // The map changes only after this checked write succeeds, so it never holds a value the device
    // refused.
    const bool ok = co_await SerialWriteCheck(0, address_, command(*currentChannel_, *offset, value));
    if (!ok) {
        textUpdate(currentStrings().main2().writeError());
        co_return;
    }
    params_->insert(name, value);
    rebuild();
    // Sent after the store and rebuild; its result is not looked at.
    co_await SerialWrite(address_, QStringLiteral("complete;"));
}
