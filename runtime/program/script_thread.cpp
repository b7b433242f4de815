#include "runtime/program/script_thread.h"

#include <optional>
#include <string>

#include "runtime/core/arithmetic_fault.h"
#include "runtime/core/command_line.h"
#include "runtime/host/host.h"
#include "runtime/program/program.h"

namespace rt {

namespace {

struct ScriptThreadState {
  ScriptBody script = nullptr;
  bool precision_set = false;  // the control word is set once per process
};
ScriptThreadState g_script;

}  // namespace

void set_script_body(ScriptBody script) { g_script.script = script; }

void run_chaining_check() {
  StringValue* line = command_line();
  std::string text(reinterpret_cast<const char*>(line->data), static_cast<size_t>(line->length));
  std::optional<std::string> file = chain_handover_file(text);
  if (!file) return;
  // A missing or unreadable hand-over file leaves the directory as it is; the suffix
  // is ours, not the user's, so it goes either way.
  if (std::optional<std::string> directory = take_chain_handover(*file)) {
    host::change_directory(*directory);
  }
  std::string stripped = strip_chain_suffix(text);
  set_command_line(stripped.data(), static_cast<int32_t>(stripped.size()));
}

void script_thread_entry() {
  if (!g_script.precision_set) {
    g_script.precision_set = true;
    host::set_extended_precision();
  }
  host::install_arithmetic_fault_handler(report_arithmetic_fault);
  run_chaining_check();
  if (g_script.script != nullptr) g_script.script();
  end_program();
}

}  // namespace rt
