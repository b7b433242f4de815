// What each platform's backend provides beneath the host interface. The platform-free
// part (host_common.cpp) puts the tests' hooks in front of these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/host/host.h"

namespace host::native {

int64_t process_milliseconds();
int64_t calendar_seconds();       // -1 when unavailable
int64_t calendar_milliseconds();  // -1 when unavailable
MessageBoxAnswer message_box(const std::string& text, const std::string& caption,
                             MessageBoxButtons buttons);
HostKeyState query_host_key_state();
HostKeyState query_host_lock_toggles();
// Ends the process at once with the code: no exit handlers, no buffers flushed.
[[noreturn]] void process_exit(int code);

}  // namespace host::native

namespace host {

// The front end's own message box, nullopt where none is set or it cannot show one.
std::optional<MessageBoxAnswer> front_end_message_box(const std::string& text,
                                                      const std::string& caption,
                                                      MessageBoxButtons buttons);
void run_before_exit();

}  // namespace host
