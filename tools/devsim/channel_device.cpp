// The channel personality of the four-character models: per channel 50
// parameter cells from 100 + 50 x channel and four key tables (code,
// modifier 1, modifier 2, function flag) from 1000, 2000, 7000 and 6000 plus
// 100 x channel. A cell never written reads 255.
#include "rules.h"

#include <cstdio>
#include <sstream>

namespace devsim {

namespace {

constexpr int kParamCells = 50;
constexpr int kKeyTableBases[] = {1000, 2000, 7000, 6000}; // the order of a preset image

bool hasChannels(const Device &d)
{
    // Channel commands apply only to models with four-digit addresses and at least one channel.
    return d.channelCount > 0 && d.addressWidth == 4;
}

std::string address4(int address)
{
    char text[8];
    // Cells are keyed by this zero-padded text, so address 100 becomes "0100" and 4 becomes
    // "0004".
    std::snprintf(text, sizeof text, "%04d", address);
    return text;
}

int cellValue(const Device &d, int address)
{
    const auto it = d.cells.find(address4(address));
    return it == d.cells.end() ? 255 : it->second;
}

std::optional<Blocks> line(const Device &d, int value)
{
    return Blocks{std::to_string(value) + d.lineEnd};
}

// The dump of one channel in address order, cut into blocks of dumpBlockBytes.
Blocks dumpOf(const Device &d, int channel)
{
    std::vector<int> addresses;
    for (int o = 0; o < kParamCells; ++o)
        addresses.push_back(100 + 50 * channel + o);
    // The dump lists the tables by ascending base (6000 before 7000), which differs from the
    // preset order, and only keyCount entries per table. For channel index 1 that is cells
    // 150..199, then 1100, 2100, 6100 and 7100 onwards.
    for (int base : {1000, 2000, 6000, 7000})
        for (int k = 0; k < d.keyCount; ++k)
            addresses.push_back(base + 100 * channel + k);
    std::string text;
    for (int a : addresses)
        text += address4(a) + std::to_string(cellValue(d, a)) + d.lineEnd;
    Blocks blocks;
    // With dumpBlockBytes 64, a 200-byte dump is cut into blocks of 64, 64, 64 and 8 bytes.
    const size_t size = size_t(d.dumpBlockBytes);
    for (size_t from = 0; from < text.size(); from += size)
        blocks.push_back(text.substr(from, size));
    return blocks;
}

// Accepts one to nine ASCII digits with no sign or spaces, so std::stoi stays within range (at
// most 999999999).
bool decimal(const std::string &s, int *value)
{
    if (s.empty() || s.size() > 9)
        return false;
    for (char ch : s)
        if (ch < '0' || ch > '9')
            return false;
    *value = std::stoi(s);
    return true;
}

} // namespace

std::optional<Blocks> releaseWaitRegister(Context &c)
{
    if (!hasChannels(c.device) || !c.device.releaseWait)
        return std::nullopt;
    return line(c.device, *c.device.releaseWait);
}

std::optional<Blocks> keyboardCell(Context &c)
{
    // Two-bank models are answered by twoBankKeyboard before the channel check; the others read
    // cell "0004".
    if (c.device.twoBank)
        return twoBankKeyboard(c);
    if (!hasChannels(c.device))
        return std::nullopt;
    return line(c.device, cellValue(c.device, 4));
}

std::optional<Blocks> channelDump(Context &c)
{
    // The channel is selected before the checks, so "channel09" switches the current channel even
    // when the dump is then refused because 9 exceeds channelCount.
    selectChannel(c);
    if (!hasChannels(c.device) || c.argument.size() != 2)
        return std::nullopt;
    int n = 0;
    if (!decimal(c.argument, &n) || n < 1 || n > c.device.channelCount)
        return std::nullopt;
    // The dump's blocks are spaced by dumpGapMs instead of the device's blockGapMs.
    c.gapMs = c.device.dumpGapMs;
    return dumpOf(c.device, n - 1);
}

// The image: the device id, 50 parameter lines, then 100 lines per key table.
std::optional<Blocks> setPreset(Context &c)
{
    Device &d = c.device;
    const auto file = d.files.find("/remote/preset.dat");
    // The image is read from the device's files map, which a complete FS upload fills under its
    // path.
    if (!hasChannels(d) || file == d.files.end())
        return std::nullopt;
    std::vector<std::string> lines;
    std::stringstream in(file->second);
    for (std::string l; std::getline(in, l, '\n');)
        lines.push_back(l);
    // 451 lines are one id line plus 50 parameter lines plus 4 x 100 key lines; a final newline
    // adds no extra line, but a trailing "\r" on any value line makes decimal fail.
    if (lines.size() != 451)
        return std::nullopt;
    std::vector<int> values(450);
    for (size_t i = 1; i < lines.size(); ++i)
        if (!decimal(lines[i], &values[i - 1]))
            return std::nullopt;
    // Values go to the currently selected channel, and all 100 keys of each table are written
    // regardless of keyCount.
    const int ch = d.channel;
    for (int o = 0; o < kParamCells; ++o)
        d.cells[address4(100 + 50 * ch + o)] = values[size_t(o)];
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 100; ++k)
            d.cells[address4(kKeyTableBases[t] + 100 * ch + k)] = values[size_t(kParamCells + 100 * t + k)];
    // There is no reply whether the image was applied or refused.
    return std::nullopt;
}

// Maps a channel-0 address to the same cell on another channel: "0105" on channel 2 gives "0205",
// and "2003" on channel 1 gives "2103". Addresses outside the parameter block and the four tables
// give nullopt.
std::optional<std::string> channelAddress(const std::string &channel0Address, int channel)
{
    int a = 0;
    if (channel0Address.size() != 4 || !decimal(channel0Address, &a) || channel < 0)
        return std::nullopt;
    if (a >= 100 && a < 150)
        return address4(a + 50 * channel);
    for (int base : kKeyTableBases)
        if (a >= base && a < base + 100)
            return address4(a + 100 * channel);
    return std::nullopt;
}

} // namespace devsim
