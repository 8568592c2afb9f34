#pragma once
// The immutable record of one device model. Plain data and pure functions:
// nothing here talks to a device or touches a file.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "common/ordered_map.h"

class QWidget;

// Per-channel parameter offset to parameter name (RP2354 models).
using ParamIndex = OrderedMap<int, QString>;

// Builds the model's settings screen from deviceName (lower-case device id),
// direction (direction label) and address (serial port name), in this order.
using ViewBuilder =
    std::function<QWidget *(const QString &deviceName, const QString &direction, const QString &address)>;

// Builds the model's control-key panel; each key press reports its label.
using UniqueKeysBuilder =
    std::function<QWidget *(std::function<void(const QString &)> onSelect, std::shared_ptr<ParamMap> params)>;

struct DeviceProfile {
    QStringList channels;        // channel drop-down names; position = channel from 0
    QStringList modes;           // position = the "mode" value
    QStringList stickModes;      // position = the "stickMode" value
    QStringList keyNames;        // key ids in device order; position = key index
    KeyMap defaultKeys;          // every key id with ""
    ParamMap defaultParams;      // parameter name to default value
    ParamMap preferenceIndex;    // device-wide setting name to slot number
    QStringList macroCommands;   // macro step kinds of the macro editor
    QList<int> macroAddresses;   // address of macro n at position n - 1
    QList<int> keyCodes;         // code table of the model's key catalogue
    QString firmwareExtension;   // ".hex", ".bin" or ".uf2"
    QString firmwareName;        // "Tavrik-" and the model name
    int minFirmwareVersion = 0;
    bool hasControl = false;
    bool hasAutoChannel = false;
    int channelCount = 0;
    std::function<QString(int)> directionLabel;
    ViewBuilder viewBuilder;
    std::optional<QString> stkFormat; // "long" or "short"; absent without an analog stick
    QString updateMethod;             // "dfu", "uf2" or "avrdude"
    UniqueKeysBuilder uniqueKeysBuilder;
    std::optional<QString> sensor;    // "pmw3360" or "pmw3610"; absent without a trackball
    std::shared_ptr<const ParamIndex> paramIndex;  // RP2354 models only, else nullptr
    std::optional<std::array<int, 4>> keyTableBases; // key code, modifier 1, modifier 2, flag
    std::optional<QStringList> paramOrder;         // names of paramIndex in offset order
    bool isTrackball = false;
};

// The two rules every direction label function follows: the device's answer
// to "direction;" is compared with 1 and nothing else.
QString mountingDirectionLabel(int direction);   // "flip" for 1, else "std"
QString handednessDirectionLabel(int direction); // "lh" for 1, else "rh"

// The cell of a device-wide setting: "000" followed by its slot number, cut
// to the last four digits ("0005" for 5, "0010" for 10).
QString preferenceCell(int slot);
// The cell of the per-channel parameter with offset o on channel c (RP2354
// models): "0" followed by 100 + 50 x c + o ("0100" for the mode of channel 0).
QString channelParamCell(int channel, int offset);
