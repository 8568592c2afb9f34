// Internal state of the simulated device library. Everything here is guarded
// by Sim::mutex; the exported C functions take it for their whole call.
#pragma once

#pragma GCC visibility push(default)
#include <libserialport.h>
#pragma GCC visibility pop

#include <QJsonObject>

#include "two_bank.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace devsim {

// Milliseconds on the monotonic clock (the same base as QElapsedTimer).
double nowMs();

struct FsBehaviour {
    bool errorOnWrite = false;
    bool noReady = false;
    bool partial = false;
    bool errorDuringData = false;
    bool readyAndSuccessTogether = false;
    bool silentEnd = false;
};

// A reply is one or more blocks; std::nullopt in the replies table means "say nothing".
using Blocks = std::vector<std::string>;

// The analog stick and its range recording (tuning.cpp).
struct Stick {
    // Readings answered to "xSTK;" and "ySTK;" in turn, nothing for a silent
    // pass; the last one repeats once the list is used up.
    std::vector<std::optional<int>> x{512}, y{512};
    size_t xNext = 0, yNext = 0;
    std::string recorded = "255,255,255,255"; // what a recording gives at "calibStop;"
    std::string stored = "255,255,255,255";   // the range "calibRead;" reports
    bool recording = false;
};

struct Device {
    std::optional<std::string> id;
    // The channel personality (four-character cells): on when channelCount > 0.
    int keyCount = 0;
    int channelCount = 0;
    std::optional<int> releaseWait;
    int dumpBlockBytes = 64;
    int dumpGapMs = 1;
    std::optional<int> version;
    std::optional<int> direction;
    int channel = 0;  // counted from 0
    int addressWidth = 4;
    std::map<std::string, int> cells;
    std::map<std::string, std::optional<Blocks>> replies;
    std::string lineEnd = "\r\n";
    int blockGapMs = 20;
    bool blocksApart = false; // a reply's later block arrives only once the one before was read
    FsBehaviour fs;
    std::map<std::string, std::string> files;
    Stick stick;
    std::optional<TwoBank> twoBank;  // the three-character model's own commands
};

// One scripted misbehaviour; it applies the next `times` times its trigger
// matches (-1: always), counted only once it is armed.
struct Script {
    enum class Kind { Reply, Open, Write };
    Kind kind = Kind::Reply;
    std::string command;   // Reply and Write: the command with its ";"; a final "*" matches a prefix
    int openMode = 0;      // Open: SP_MODE_READ, _WRITE or _READ_WRITE; 0 any
    int times = 1;
    std::string after;     // armed once the device has received this command
    bool armed = true;
    bool replaceReply = false;
    std::optional<Blocks> reply; // with replaceReply: the reply instead (nullopt: silent)
    std::vector<size_t> cuts;    // the reply's bytes cut into blocks at these offsets
    int gapMs = -1;              // between the cut blocks (-1: the device's blockGapMs)
    int delayMs = 0;             // the reply this much later
    std::string prefix, suffix;  // foreign bytes around the reply
    size_t flood = 0;            // > 0: the reply repeated to exactly this many bytes
    bool floodLineEnds = true;   // false: the flood holds no "\r" or "\n"
    size_t blockBytes = 0;       // > 0: the reply cut into blocks of this many bytes
};

struct Failure {
    int openFails = 0;  // -1: every open fails; N > 0: the next N opens fail
    bool silent = false;
    int replyDelayMs = 0;
    int splitParts = 1;
    int splitGapMs = 0;
    int shortWrite = 0;  // 0 off, -1 half of each write, N > 0 at most N bytes per write
    bool vanish = false;
    bool unlisted = false;
    bool writeError = false;
    bool factError = false; // the USB number facts fail with a system error
    std::vector<Script> scripts;
};

struct Facts {
    std::string name;
    std::optional<std::string> description, manufacturer, product, serial, bluetoothAddress;
    int vid = -1, pid = -1, bus = -1, address = -1;
    sp_transport transport = SP_TRANSPORT_USB;
};

// Boot loader behaviour (boot_device.cpp).
struct Boot {
    std::string sresetMarker;       // "sreset;" creates this file (for a stand-in dfu-util)
    std::string volumesDir;         // the close after a 1200-baud setting makes a drive here
    std::string volumeName = "RP2350";
    int hideMs = 500;               // the port is gone this long before the drive appears
};

struct PortSpec {
    Facts facts;
    std::optional<Device> device;
    Failure failure;
    Boot boot;
};

struct Settings {
    int baudrate = 9600, bits = 8;
    int parity = SP_PARITY_NONE, stopbits = 1;
    int rts = SP_RTS_ON, cts = SP_CTS_IGNORE, dtr = SP_DTR_ON, dsr = SP_DSR_IGNORE;
    int xonXoff = SP_XONXOFF_DISABLED;
};

struct Arrival {
    double due;
    std::string bytes;
    size_t repeatTo = 0; // > 0: bytes is a flood's unit, repeated to this many bytes as it arrives
    bool afterRead = false; // arrives only while no input waits unread
};

struct Upload {
    bool active = false;
    bool failed = false;
    std::string path;
    long long length = 0;
    std::string data;
};

// One simulated port: what the config says, and what happens on the line.
struct Port {
    PortSpec spec;
    uint64_t openBy = 0;  // handle id, 0 when closed
    int mode = 0;
    Settings settings;
    std::string input;             // arrived, not yet read
    std::deque<Arrival> pending;   // scheduled, not yet arrived
    double lastDue = 0;
    std::string commandBuffer;     // written bytes up to the next ";"
    std::string pushedWhileClosed; // unsolicited input held for the next open
    Upload upload;
    int opensFailed = 0;

    bool isOpen() const { return openBy != 0; }
    // Moves every scheduled arrival that is due into the input buffer.
    void settle(double now);
    void dropLineState();
};

// The device's side of a write: splits commands at ";" and schedules the replies.
void deviceReceive(Port &port, const std::string &bytes, double now);

// The four-character cell of channel 0 moved to the channel (parameter cells
// by 50, key cells by 100); nullopt when the text is no such cell.
std::optional<std::string> channelAddress(const std::string &channel0Address, int channel);

// Scripts (scripts.cpp).
bool parseScript(const QJsonValue &value, Script *script, std::string *error);
// Whether a scripted open failure takes this open (and counts it).
bool scriptedOpenFails(Port &port, int mode);
// Whether a scripted write failure takes these bytes (and counts it); the bytes
// then never reach the device.
bool scriptedWriteFails(Port &port, const std::string &bytes);
// The first armed reply script for the command, counted; nullptr when none.
const Script *takeReplyScript(Port &port, const std::string &written);
// Arms the scripts waiting for this command.
void armScriptsAfter(Port &port, const std::string &written);
// A reply as a script shapes it. A flood that is shaped no further stays its
// unit and its size until it arrives: the megabyte is then made by the
// reading thread, not inside the writer's call.
struct ShapedReply {
    std::optional<Blocks> blocks;
    size_t floodTo = 0; // > 0: blocks holds one unit, repeated to this many bytes
};
ShapedReply shapeReply(const Script &script, std::optional<Blocks> reply);
// The unit repeated until it is exactly `bytes` long.
std::string repeated(const std::string &unit, size_t bytes);

struct Sim {
    std::mutex mutex;
    std::condition_variable changed;  // input arrived, a port closed, the config changed
    std::vector<Facts> listing;       // in config order, duplicates kept
    std::map<std::string, Port> ports;
    std::unordered_map<uint64_t, sp_port *> handles;
    uint64_t nextHandleId = 1;
    std::deque<std::string> trace;  // compact JSON objects
    std::string tracePath;
    bool initialised = false;

    Port *port(const std::string &name);
    void record(QJsonObject event);
    // Replaces the ports with those of a config text; false with a message when it is not valid.
    bool load(const QByteArray &json, std::string *error);
    void resetFromEnvironment();
};

// The one instance, initialised from the environment on first use. Lock its mutex.
Sim &sim();
std::unique_lock<std::mutex> lockSim();

// Config parsing, shared by the loader and the control interface.
bool parseDevice(const QJsonValue &value, std::optional<Device> *device, std::string *error);
bool parseFailure(const QJsonValue &value, Failure *failure, std::string *error);
bool parseBoot(const QJsonValue &value, Boot *boot, std::string *error);

// The "stick" object of a device config (tuning.cpp).
bool parseStick(const QJsonObject &device, Stick *stick, std::string *error);

// Clears the calling thread's last error (devsim_reset).
void clearLastError();

QString latin1(const std::string &bytes);
char *copyString(const std::string &text);

} // namespace devsim

// The handle a caller holds; freed by sp_free_port.
struct sp_port {
    uint64_t id;
    devsim::Facts facts;
    bool open = false;
    int fd = -1;
    int mode = 0;
    uint64_t openCount = 0;
};

struct sp_port_config {
    devsim::Settings values;
    unsigned setMask = 0;
};
