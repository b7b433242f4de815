// The program's start-up: our own options off the command line, then the process-wide
// tables in a fixed order, then the three worker threads, then the front end, whose
// loop the main thread runs from then on.
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/command_line.h"
#include "runtime/core/events.h"
#include "runtime/core/low_memory.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/refresh.h"
#include "runtime/frontend/choice.h"
#include "runtime/host/fatal.h"
#include "runtime/host/host.h"
#include "runtime/host/trace.h"
#include "runtime/program/program.h"
#include "runtime/program/usage.h"
#include "runtime/screen/display_sync.h"
#include "runtime/screen/screen_state.h"
#include "runtime/strings/string_storage.h"
#include "runtime/strings/timing.h"

namespace rt {

namespace {

// The script's command-line string, which the script may read at any time.
StringValue* g_command_line = nullptr;

// Best effort: a folder that cannot be entered leaves the directory as it was.
void change_to_executable_folder() {
  host::change_directory(executable_folder(host::executable_path()));
}

}  // namespace

StringValue* command_line() {
  if (g_command_line == nullptr) set_command_line("", 0);
  return g_command_line;
}

void set_command_line(const char* bytes, int32_t length) {
  if (length < 0) length = 0;
  StringValue* s = string_new(length, false);
  if (s == nullptr) return;
  if (length > 0) std::memcpy(s->data, bytes, static_cast<size_t>(length));
  if (g_command_line != nullptr) string_release(g_command_line);
  g_command_line = s;
}

void start_runtime_threads() {
  host::start_thread(script_thread_entry);
  start_event_timer_thread();
  mark_display_ready();
  host::start_thread(refresh_thread_main);
}

void prepare_runtime(int argc, char** argv, ScriptBody script) {
  set_script_body(script);
  clear_frame_ring();
  preset_event_tables();
  change_to_executable_folder();
  // The environment count and the bookkeeping lists serve services this program lacks.
  initialise_low_memory();
  initialise_string_storage();
  std::string joined = join_command_line(argc, argv);
  set_command_line(joined.data(), static_cast<int32_t>(joined.size()));
  initialise_time_of_day();
  initialise_keyboard();
  // The image table, fonts, palettes and the first text screen, in that order.
  initialise_screen();
}

namespace {

constexpr int kUsageErrorExitCode = 2;

// The process ends without flushing stdio: output sent to a file or a pipe, which is
// buffered, would be lost.
[[noreturn]] void print_and_exit(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  host::process_exit(0);
}

// Before any thread starts, so that a front end that cannot run (no display) ends the
// process while nothing else runs.
const frontend::FrontEnd& front_end_or_exit(const frontend::OwnOptions& options) {
  if (options.help) print_and_exit(usage_text());
  if (options.version) print_and_exit(std::string("marrowick ") + kVersion + "\n");
  if (!options.error.empty()) {
    host::tell_user("%s (see marrowick --help).", options.error.c_str());
    host::process_exit(kUsageErrorExitCode);
  }
  const frontend::FrontEnd* front_end = options.front_end;
  if (front_end == nullptr) {
    host::fatal("this build contains no front end to show the game.");
  }
  char** rest = const_cast<char**>(options.rest.data());
  if (!front_end->can_start(options.rest_count(), rest)) {
    const std::string hint = cannot_start_hint(*front_end);
    if (hint.empty()) host::process_exit(host::kFailureExitCode);
    host::fatal("%s", hint.c_str());
  }
  return *front_end;
}

}  // namespace

int runtime_main(int argc, char** argv, ScriptBody script) {
  host::open_closed_standard_streams();
  host::start_trace_from_environment();
  frontend::OwnOptions options = frontend::take_own_options(argc, argv);
  const frontend::FrontEnd& front_end = front_end_or_exit(options);
  int rest_count = options.rest_count();
  char** rest = options.rest.data();
  frontend::set_window_options(options.window);
  frontend::install_front_end(front_end);
  prepare_runtime(rest_count, rest, script);
  start_runtime_threads();
  front_end.run(rest_count, rest);
  return 0;  // not reached: the loop runs until the process ends
}

}  // namespace rt
