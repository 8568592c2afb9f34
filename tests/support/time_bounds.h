#pragma once
// Upper time bounds of the steps that no clock of the test drives.

namespace testenv {

// Added to such a bound: far past what a loaded or sanitized run adds, so
// that only a step that hangs or waits far too long fails it.
constexpr int kSlowRunMs = 20000;

// The bound of a step expected to take about `ms`: ten times that, and the
// slow-run margin on top, so neither a loaded machine nor a sanitized build
// comes near it.
constexpr double slowRunBound(double ms) { return 10 * ms + kSlowRunMs; }

} // namespace testenv
