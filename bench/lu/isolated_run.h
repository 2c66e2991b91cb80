// Runs one library's measurements in a child process, so that a call that crashes or does not
// end is reported as such and the driver goes on with the other libraries and matrices.
#pragma once

#include <cstddef>
#include <functional>

#include "lu_report.h"

namespace vuk::bench {

// What the work tells before each step: its results so far and the step it starts, a phase or
// kCheckingRefactor for the solves on the refactorised factors.
inline constexpr int kCheckingRefactor = 4;
using ProgressReport = std::function<void(const LibraryRun& so_far, int next)>;

// In the child: the memory peak counts from here. The work calls it once the matrix the
// library is given lies in the library's input arrays, so that every library's peak counts
// its own storage and not its caller's.
void restart_memory_peak();

// Writes BYTES of fresh memory in a throw-away child process and waits for it to end. Memory
// that a process gives back may be handed on to the host after a short delay (a balloon
// device's free page reporting), and the next process to touch it then pays a fault in the
// host for each page: run right before each library's child, it gives every library the same
// start, memory the system has just had back, whatever ran before. At most half of the
// memory the system has available is written.
void touch_fresh_memory(std::size_t bytes);

// The result of WORK run in a child process. When the child crashes or is still running after
// LIMIT_SECONDS (then it is killed), the result is the last progress it reported, failed in
// the step it had started.
LibraryRun run_isolated(const std::function<LibraryRun(const ProgressReport&)>& work,
                        double limit_seconds);

}  // namespace vuk::bench
