#include "device/two_bank_setting.h"

QCoro::Task<> TwoBankState::loadFiles() { co_return; }
QCoro::Task<> TwoBankState::savePresetFile() { co_return; }
QCoro::Task<> TwoBankState::saveAsPresetFile() { co_return; }
QCoro::Task<> TwoBankState::deletePresetFile() { co_return; }
QCoro::Task<> TwoBankState::readPresetFile() { co_return; }
