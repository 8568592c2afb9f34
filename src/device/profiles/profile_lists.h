#pragma once
// The long lists of the ten profiles: key ids in device order, default
// parameters and the RP2354 parameter orders. Each call makes a new list.
#include <QStringList>

#include "common/ordered_map.h"

namespace profiledata {

QStringList quimbelKeyNames();
QStringList wenloKeyNames();
QStringList rovane2KeyNames();
QStringList sundra2KeyNames();
QStringList gallixKeyNames();
QStringList rovaneKeyNames();
QStringList fenrikKeyNames();
QStringList pirokKeyNames();
QStringList corvelKeyNames();
QStringList sundraKeyNames();

// Quimbel and Wenlo share these defaults.
ParamMap quimbelWenloDefaultParams();
ParamMap rovane2DefaultParams();
ParamMap sundra2DefaultParams();
ParamMap gallixDefaultParams();
// Rovane and Fenrik share these defaults.
ParamMap rovaneFenrikDefaultParams();
ParamMap pirokDefaultParams();
ParamMap corvelDefaultParams();
ParamMap sundraDefaultParams();

// Per-channel parameters in offset order.
QStringList stickParamOrder();     // Quimbel, Wenlo, Sundra2
QStringList trackballParamOrder(); // Rovane2

} // namespace profiledata
