// The stick and the device-wide settings of a simulated device: stick
// readings from scripted lists, the range recording, and "valCheck" answered
// from the setting cells.
#include "rules.h"

#include <QJsonArray>

namespace devsim {

namespace {
// The range that "calibClear" stores; "calibRead" and "calibStop" answer with it until another
// range is stored.
const char *const kUncalibrated = "255,255,255,255";

// An absent key returns true and leaves the list as it was. A single number or null counts as a
// one-element list, so "x": 512 and "x": [512] read the same. Any other element type sets the
// error and fails.
bool parseReadings(const QJsonValue &value, std::vector<std::optional<int>> *out, std::string *error)
{
    if (value.isUndefined())
        return true;
    const QJsonArray list = value.isArray() ? value.toArray() : QJsonArray{value};
    out->clear();
    for (const QJsonValue &v : list) {
        if (v.isNull())
            out->push_back(std::nullopt);
        else if (v.isDouble())
            out->push_back(v.toInt());
        else {
            *error = "stick readings must be numbers or null";
            return false;
        }
    }
    // An empty array becomes one null, so stickReading always has a last element to repeat and the
    // axis stays silent.
    if (out->empty())
        out->push_back(std::nullopt);
    return true;
}

// Every answer built here is a single block: the text followed by the device's line ending.
std::optional<Blocks> line(const Device &d, const std::string &text)
{
    return Blocks{text + d.lineEnd};
}
} // namespace

// "stick": {"x": 512 or [512, null, 513, ...], "y": ..., "recorded": "200,40,210,30", "stored": "..."}
bool parseStick(const QJsonObject &device, Stick *stick, std::string *error)
{
    // A missing or null "stick" keeps the device's existing stick. "recorded" and "stored" are
    // taken only when they are strings; other types are ignored without an error.
    const QJsonValue value = device.value(QLatin1String("stick"));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject()) {
        *error = "\"stick\" must be an object";
        return false;
    }
    const QJsonObject o = value.toObject();
    if (!parseReadings(o.value(QLatin1String("x")), &stick->x, error)
        || !parseReadings(o.value(QLatin1String("y")), &stick->y, error))
        return false;
    if (o.value(QLatin1String("recorded")).isString())
        stick->recorded = o.value(QLatin1String("recorded")).toString().toStdString();
    if (o.value(QLatin1String("stored")).isString())
        stick->stored = o.value(QLatin1String("stored")).toString().toStdString();
    return true;
}

namespace {
std::optional<Blocks> stickReading(Device &d, char axis)
{
    // Each axis has its own list and cursor, both kept in the Device, so x and y reads advance
    // independently across commands.
    auto &list = axis == 'x' ? d.stick.x : d.stick.y;
    size_t &next = axis == 'x' ? d.stick.xNext : d.stick.yNext;
    // The cursor is clamped to the last entry. With {512, null, 513}, reads answer 512, nothing,
    // 513, 513, and so on. The cursor still advances on a null, so each null silences exactly one
    // read.
    const std::optional<int> reading = list[std::min(next, list.size() - 1)];
    ++next;
    if (!reading)
        return std::nullopt;
    return line(d, std::to_string(*reading));
}
} // namespace

std::optional<Blocks> stickX(Context &c) { return stickReading(c.device, 'x'); }
std::optional<Blocks> stickY(Context &c) { return stickReading(c.device, 'y'); }

std::optional<Blocks> calibCommand(Context &c)
{
    // One handler serves four commands by comparing the command text; any other command gets no
    // answer.
    Device &d = c.device;
    const std::string &command = c.command;
    Stick &s = d.stick;
    if (command == "calibStart") {
        s.recording = true;
        return line(d, "calibStart");
    }
    if (command == "calibStop") {
        // Only a stop that follows a start copies the scripted range into stored. A stop without a
        // start answers the old stored value unchanged.
        if (s.recording)
            s.stored = s.recorded;
        s.recording = false;
        return line(d, s.stored);
    }
    if (command == "calibRead")
        return line(d, s.stored);
    if (command == "calibClear") {
        // Only stored is reset; recorded keeps the scripted range, so a later start and stop bring
        // it back.
        s.stored = kUncalibrated;
        return line(d, "calibClear");
    }
    return std::nullopt;
}

// "valCheck" + slot: the value of the slot's cell ("0005" for 5), nothing when unset.
std::optional<Blocks> valCheck(Context &c)
{
    Device &d = c.device;
    const std::string &slot = c.argument;
    // The slot must be one to four decimal digits and is left-padded to four. So "5" and "05" both
    // read cell "0005", while "12345", "5a" or an empty argument get no answer.
    if (slot.empty() || slot.size() > 4 || slot.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::string cell = std::string(4 - slot.size(), '0') + slot;
    auto it = d.cells.find(cell);
    if (it == d.cells.end())
        return std::nullopt;
    return line(d, std::to_string(it->second));
}

} // namespace devsim
