/*
 * Turns the optional "twoBank" JSON object into a TwoBank record and answers that personality's
 * commands from the device's cells. parseTwoBank runs first and either sets the record or leaves
 * none. Every handler checks for the record and gives no answer without it, except presetPrepare,
 * which then falls back to storeCell. Dumps and the keyboard answer read cells through cellValue,
 * which supplies the model's unset value for cells never written; the dump's address set comes
 * from twoBankDumpAddresses. The completes and prepares counters are only raised here.
 */
#include "two_bank.h"

#include "rules.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace devsim {

bool parseTwoBank(const QJsonValue &value, std::optional<TwoBank> *out, std::string *error)
{
    // Resetting first means an absent key, a null or any failure leaves the device without a
    // TwoBank personality.
    out->reset();
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject()) {
        *error = "\"twoBank\" must be an object";
        return false;
    }
    const QJsonObject o = value.toObject();
    TwoBank t;
    const QString model = o.value(QLatin1String("model")).toString();
    // "model" is the only required key; a missing or unknown model fails the whole parse.
    if (model == QLatin1String("pirok"))
        t.model = TwoBank::Model::Pirok;
    else if (model == QLatin1String("corvel"))
        t.model = TwoBank::Model::Corvel;
    else if (model == QLatin1String("sundra"))
        t.model = TwoBank::Model::Sundra;
    else {
        *error = "\"twoBank\" needs a \"model\": pirok, corvel or sundra";
        return false;
    }
    if (o.value(QLatin1String("hole")).isDouble())
        t.hole = o.value(QLatin1String("hole")).toInt();
    // "unset" defaults to 255. "garbageAfter" defaults to -1, which the dump's line counter never
    // equals because it starts at 0 and only rises.
    t.unset = o.value(QLatin1String("unset")).toInt(255);
    if (o.value(QLatin1String("lineEnd")).isString())
        t.lineEnd = o.value(QLatin1String("lineEnd")).toString().toStdString();
    t.garbageAfter = o.value(QLatin1String("garbageAfter")).toInt(-1);
    *out = t;
    return true;
}

std::vector<int> twoBankDumpAddresses(TwoBank::Model model, int b)
{
    // Key slots in the first cell row, the parameter cells of the model, and
    // Pirok's late triples after the outer modifiers.
    const int keys = model == TwoBank::Model::Pirok ? 41 : model == TwoBank::Model::Corvel ? 22 : 5;
    // Example for Sundra with base 100: keys 100–104, 150–154 and 400–404, parameter 142, then
    // 900–907, sorted into 24 addresses. Pirok's b+341..b+349 run continues straight after its
    // third key run, which ends at b+340. The 900–907 run is not offset by the base, so both banks
    // end with the same cells.
    std::vector<int> params;
    switch (model) {
    case TwoBank::Model::Pirok:
        params = {42, 43, 44, 45, 46, 47, 48, 96, 97, 98};
        break;
    case TwoBank::Model::Corvel:
        params = {42, 43, 44, 45, 46, 47, 96, 97, 98};
        break;
    case TwoBank::Model::Sundra:
        params = {42};
        break;
    }
    std::vector<int> out;
    for (int i = 0; i < keys; ++i) {
        out.push_back(b + i);
        out.push_back(b + 50 + i);
        out.push_back(b + 300 + i);
    }
    for (int p : params)
        out.push_back(b + p);
    if (model == TwoBank::Model::Pirok)
        for (int a = b + 341; a <= b + 349; ++a)
            out.push_back(a);
    for (int a = 900; a <= 907; ++a)
        out.push_back(a);
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

int cellValue(const Device &d, int address, int unset)
{
    // Dump cells are looked up under three-digit names such as "042" or "907", while valCheck uses
    // four-digit names, so the two never read the same cell.
    char name[8];
    std::snprintf(name, sizeof name, "%03d", address);
    const auto it = d.cells.find(name);
    return it == d.cells.end() ? unset : it->second;
}

} // namespace

std::optional<Blocks> twoBankKeyboard(Context &c)
{
    if (!c.device.twoBank)
        return std::nullopt;
    // Answers with cell 907, which is also the last line of every dump. The answer ends with the
    // device's line ending, not the TwoBank one.
    return Blocks{std::to_string(cellValue(c.device, 907, c.device.twoBank->unset)) + c.device.lineEnd};
}

std::optional<Blocks> twoBankHole(Context &c)
{
    if (!c.device.twoBank || !c.device.twoBank->hole)
        return std::nullopt;
    return Blocks{std::to_string(*c.device.twoBank->hole) + c.device.lineEnd};
}

std::optional<Blocks> twoBankComplete(Context &c)
{
    // Only counts; "complete" is never answered.
    if (c.device.twoBank)
        ++c.device.twoBank->completes;
    return std::nullopt;
}

std::optional<Blocks> presetPrepare(Context &c)
{
    // Without a TwoBank, the prepare command is handled as an ordinary cell store; with one, it is
    // only counted.
    if (!c.device.twoBank)
        return storeCell(c);
    ++c.device.twoBank->prepares;
    return std::nullopt;
}

// One block; the failure scripts cut it, delay it or silence it.
std::optional<Blocks> twoBankDump(Context &c)
{
    if (!c.device.twoBank)
        return std::nullopt;
    const TwoBank &t = *c.device.twoBank;
    // "read200" dumps bank 200; any other command routed here dumps bank 100. Sundra answers only
    // bank 100.
    const int bankBase = c.command == "read200" ? 200 : 100;
    if (t.model == TwoBank::Model::Sundra && bankBase != 100)
        return std::nullopt;
    std::string text;
    int lines = 0;
    for (int a : twoBankDumpAddresses(t.model, bankBase)) {
        // The garbage line goes after the first garbageAfter dump lines: with 2, it sits between
        // the second and the third.
        if (lines++ == t.garbageAfter)
            text += "garbage line" + t.lineEnd;
        char address[8];
        std::snprintf(address, sizeof address, "%03d", a);
        // Address and value are joined without a separator, so cell 142 holding 7 gives "1427".
        text += address + std::to_string(cellValue(c.device, a, t.unset)) + t.lineEnd;
    }
    return Blocks{text};
}

} // namespace devsim
