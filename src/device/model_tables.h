#pragma once
// The program-wide key lists, key maps and parameter tables of the Gallix,
// Rovane, Fenrik, Pirok, Corvel and Sundra screens. The screens work on these
// objects themselves (not on copies), so what one screen stores is what the
// next screen of the same model starts with. Made on first use.
#include <QStringList>
#include <memory>

#include "common/ordered_map.h"

// Key ids in the device's key order: position = key index of the key cells.
const QStringList &arrayGallixFunction();
const QStringList &arrayRovaneFunction();
const QStringList &arrayFenrikFunction();
const QStringList &arrayPirokFunction();
const QStringList &arrayCorvelFunction();
const QStringList &arraySundraFunction();

// Key id to assignment text, every value "" at first.
const std::shared_ptr<KeyMap> &gallixKeys();
const std::shared_ptr<KeyMap> &rovaneKeys();
const std::shared_ptr<KeyMap> &fenrikKeys();
const std::shared_ptr<KeyMap> &pirokKeys();
const std::shared_ptr<KeyMap> &corvelKeys();
const std::shared_ptr<KeyMap> &sundraKeys();

// Parameter name to value, with their start values.
const std::shared_ptr<ParamMap> &gallixParams();
const std::shared_ptr<ParamMap> &rovaneParams();
const std::shared_ptr<ParamMap> &fenrikParams();
const std::shared_ptr<ParamMap> &pirokParams();
const std::shared_ptr<ParamMap> &corvelParams();
const std::shared_ptr<ParamMap> &sundraParams();

// For tests: puts every key map and parameter table back to its first
// values, in place (holders keep the same objects).
void resetModelTables();
