// The trace log: one line per event of the topics asked for, to explain a lost key or a
// stalled screen after the fact. MARROWICK_TRACE names the topics, separated by commas
// (keys, frames, waits, events, or all), and optionally file=PATH to write there instead
// of standard error:
//     MARROWICK_TRACE=keys,waits,file=/tmp/marrowick.trace marrowick --terminal
// Off by default; while off, a trace point costs one relaxed load and a branch.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/host/printf_format.h"

namespace host {

enum class TraceTopic : uint32_t {
  keys = 1u << 0,    // a key at each front end's edge, in the keyboard model, read by the script
  frames = 1u << 1,  // a frame published, drawn by the window or read by a text front end
  waits = 1u << 2,   // the script and the refresh thread going to sleep and waking
  events = 1u << 3,  // close, focus, the window shown or hidden, dialogs, errors, the exit
};

namespace trace_detail {
extern std::atomic<uint32_t> topics;
}

inline bool tracing(TraceTopic topic) {
  return (trace_detail::topics.load(std::memory_order_relaxed) &
          static_cast<uint32_t>(topic)) != 0;
}

// Takes the topics and the destination from a MARROWICK_TRACE value (null or empty:
// off). An unknown topic or a file that cannot be opened is said on stderr, and the rest
// is used. Start-up calls it before the threads start; the page, which has no
// environment, calls it once it runs (?trace=). Safe while other threads trace.
void start_trace(const char* setting);
void start_trace_from_environment();  // reads MARROWICK_TRACE
void stop_trace();                    // closes the file
// Tracing is on and its lines go to standard error (no file, or one that would not open).
bool trace_writes_to_standard_error();

// One line: the milliseconds since the trace started, the topic and the text. Callers
// test tracing() first (MW_TRACE does), so the arguments cost nothing while off.
void trace_line(TraceTopic topic, const char* format, ...) MW_PRINTF_FORMAT(2, 3);

}  // namespace host

#define MW_TRACE(topic, ...)                                             \
  do {                                                                   \
    if (::host::tracing(::host::TraceTopic::topic))                     \
      ::host::trace_line(::host::TraceTopic::topic, __VA_ARGS__);        \
  } while (0)
