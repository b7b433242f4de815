#include "runtime/core/checkpoint.h"

#include <string>

#include "runtime/core/close_requests.h"
#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/exit_sequence.h"
#include "runtime/core/key_signals.h"
#include "runtime/core/refresh_wake.h"
#include "runtime/core/script_wake.h"
#include "runtime/host/host.h"
#include "runtime/host/trace.h"

namespace rt {

namespace {

// The key that ends a pause and the exit both wake the script; the limit only bounds a
// wake that could be missed.
constexpr int64_t kPauseWaitLimitMs = 1000;
// The memory-block errors cannot be continued from: their dialog has only OK.
constexpr ErrorCode kFirstCriticalDialogCode = 300;
constexpr ErrorCode kLastCriticalDialogCode = 313;

bool is_critical_dialog_code(ErrorCode code) {
  return code >= kFirstCriticalDialogCode && code <= kLastCriticalDialogCode;
}

void wait_while_paused_or_park() {
  for (;;) {
    const uint64_t seen = script_wake_count();  // before the checks: no wake is missed
    if (exit_is_in_progress()) park_script_thread();
    if (!is_paused()) return;
    MW_TRACE(waits, "script held by Pause");
    begin_script_quiet();
    wait_for_script_wake(seen, kPauseWaitLimitMs);
    end_script_quiet();
  }
}

}  // namespace

std::string error_dialog_text(ErrorCode code, uint32_t line) {
  std::string text = "Line:" + std::to_string(line) + "\n" + error_message(code);
  if (!is_critical_dialog_code(code)) text += "\nContinue?";
  return text;
}

std::string error_dialog_caption(ErrorCode code) {
  return (is_critical_dialog_code(code) ? "Critical Error #" : "Unhandled Error #") +
         std::to_string(code);
}

void statement_checkpoint(uint32_t line) {
  event_pending.store(0);
  wait_while_paused_or_park();
  if (pending_error() != 0) {
    set_error_line(line);
    show_error_dialog();
    return;
  }
  dispatch_events();
}

void show_error_dialog() {
  ErrorCode code = pending_error();
  std::string text = error_dialog_text(code, error_line());
  std::string caption = error_dialog_caption(code);
  if (is_critical_dialog_code(code)) {
    host::message_box(text, caption, host::MessageBoxButtons::Ok);
    host::process_exit(0);
  }
  host::MessageBoxAnswer answer =
      host::message_box(text, caption, host::MessageBoxButtons::YesNo);
  if (answer != host::MessageBoxAnswer::Yes) {
    request_stop();
    park_script_thread();
  }
  clear_pending_error();
}

void dispatch_events() {
  if (pending_error() != 0) return;
  // Input-device buttons would be scanned first; no input-device service feeds this
  // program, so that table is always empty.
  dispatch_key_events();
  dispatch_timed_events();
}

}  // namespace rt
