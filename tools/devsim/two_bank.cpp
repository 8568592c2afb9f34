#include "two_bank.h"

#include "sim.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace devsim {

bool parseTwoBank(const QJsonValue &value, std::optional<TwoBank> *out, std::string *error)
{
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
    t.unset = o.value(QLatin1String("unset")).toInt(255);
    if (o.value(QLatin1String("lineEnd")).isString())
        t.lineEnd = o.value(QLatin1String("lineEnd")).toString().toStdString();
    for (const QJsonValue &cut : o.value(QLatin1String("cuts")).toArray())
        if (cut.toInt(-1) > 0)
            t.cuts.push_back(size_t(cut.toInt()));
    std::sort(t.cuts.begin(), t.cuts.end());
    t.garbageAfter = o.value(QLatin1String("garbageAfter")).toInt(-1);
    t.dumpDelayMs = std::max(0, o.value(QLatin1String("dumpDelayMs")).toInt(0));
    t.emptyDump = o.value(QLatin1String("emptyDump")).toBool();
    *out = t;
    return true;
}

std::vector<int> twoBankDumpAddresses(TwoBank::Model model, int b)
{
    // Key slots in the first cell row, the parameter cells of the model, and
    // Pirok's late triples after the outer modifiers.
    const int keys = model == TwoBank::Model::Pirok ? 41 : model == TwoBank::Model::Corvel ? 22 : 5;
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
    char name[8];
    std::snprintf(name, sizeof name, "%03d", address);
    const auto it = d.cells.find(name);
    return it == d.cells.end() ? unset : it->second;
}

} // namespace

std::optional<Blocks> twoBankKeyboard(Device &d)
{
    if (!d.twoBank)
        return std::nullopt;
    return Blocks{std::to_string(cellValue(d, 907, d.twoBank->unset)) + d.lineEnd};
}

std::optional<Blocks> twoBankHole(Device &d)
{
    if (!d.twoBank || !d.twoBank->hole)
        return std::nullopt;
    return Blocks{std::to_string(*d.twoBank->hole) + d.lineEnd};
}

std::optional<Blocks> twoBankComplete(Device &d)
{
    if (d.twoBank)
        ++d.twoBank->completes;
    return std::nullopt;
}

std::optional<Blocks> twoBankPrepare(Device &d)
{
    if (d.twoBank)
        ++d.twoBank->prepares;
    return std::nullopt;
}

// The dump is laid out here rather than returned, so that it can come late
// and in the blocks the config cuts it into.
std::optional<Blocks> twoBankDump(Port &port, Device &d, int bankBase)
{
    if (!d.twoBank || d.twoBank->emptyDump || port.spec.failure.silent)
        return std::nullopt;
    const TwoBank &t = *d.twoBank;
    if (t.model == TwoBank::Model::Sundra && bankBase != 100)
        return std::nullopt;
    std::string text;
    int lines = 0;
    for (int a : twoBankDumpAddresses(t.model, bankBase)) {
        if (lines++ == t.garbageAfter)
            text += "garbage line" + t.lineEnd;
        char address[8];
        std::snprintf(address, sizeof address, "%03d", a);
        text += address + std::to_string(cellValue(d, a, t.unset)) + t.lineEnd;
    }
    Blocks blocks;
    size_t from = 0;
    for (size_t cut : t.cuts) {
        if (cut <= from || cut >= text.size())
            continue;
        blocks.push_back(text.substr(from, cut - from));
        from = cut;
    }
    blocks.push_back(text.substr(from));
    double due = std::max(nowMs() + port.spec.failure.replyDelayMs + t.dumpDelayMs, port.lastDue);
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            due += d.blockGapMs;
        port.pending.push_back({due, blocks[i]});
    }
    port.lastDue = due;
    return std::nullopt;
}

} // namespace devsim
