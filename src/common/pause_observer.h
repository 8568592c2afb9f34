#pragma once
// Tests: told of every protocol pause as it starts, with the protocol's own
// length, so that a test sees which pauses an exchange takes however slow the
// machine. The pauses themselves go through tavrik::delay (common/async.h).
#include <functional>

namespace tavrik {

void setPauseObserver(std::function<void(int ms)> observer);

} // namespace tavrik
