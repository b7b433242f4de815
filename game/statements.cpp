/*
 * Implements the statement pieces on top of the runtime: every numbered statement of the script
 * ends in after_statement, which reports the line to a test observer, releases temporaries down to
 * the mark begin_statements took, and hands a pending event to the checkpoint. The key waits and
 * return_from_subroutine build on it, so each loop pass and each RETURN gets that step.
 */
#include "game/statements.h"

#include <atomic>

#include "runtime/core/checkpoint.h"
#include "runtime/core/return_stack.h"
#include "runtime/core/script_wake.h"
#include "runtime/display/keyboard.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/string_ops.h"
#include "runtime/strings/string_storage.h"

namespace game {

namespace {

// Temporaries enrolled at or above this mark belong to the statement being run.
int32_t g_statement_mark = 1;
// Set by a test before the script thread starts, read by the script thread.
std::atomic<StatementObserver> g_observer{nullptr};

}  // namespace

void begin_statements() { g_statement_mark = rt::temporary_mark(); }

void set_statement_observer(StatementObserver observer) { g_observer.store(observer); }

void after_statement(uint32_t line) {
  if (StatementObserver observer = g_observer.load()) observer(line);
  rt::release_temporaries(g_statement_mark, nullptr);
  // The observer runs first, so a test sees the line even when the checkpoint then acts on a
  // pending event.
  if (rt::event_pending.load()) rt::statement_checkpoint(line);
}

void assign(StringValue* variable, StringValue* value) {
  if (!rt::error_pending()) rt::string_assign(variable, value);
}

StringValue* literal(std::string_view text) {
  return rt::string_from_literal(text.data(), static_cast<int32_t>(text.size()));
}

void print_line(StringValue* item) {
  rt::ensure_item_fits(item);
  rt::print_text(item, 0);
  rt::print_text(rt::shared_empty_string(), 1);
}

void print_part(StringValue* item) {
  rt::ensure_item_fits(item);
  rt::print_text(item, 0);
}

void print_empty_line() { rt::print_text(rt::shared_empty_string(), 1); }

bool equals(StringValue* value, std::string_view text) {
  return rt::string_equal(value, literal(text)) != 0;
}

bool no_key_waiting() { return rt::read_key()->length == 0; }

void drain_keys(uint32_t line) {
  for (;;) {
    // done is taken before the step, so the final pass, the one that finds the queue empty, still
    // gets its checkpoint.
    const bool done = until(no_key_waiting());
    after_statement(line);
    if (done) return;
  }
}

void wait_for_key(uint32_t line) {
  for (;;) {
    const bool done = until(!no_key_waiting());
    after_statement(line);
    if (done) return;
  }
}

void gosub(int32_t return_point, void (*subroutine)()) {
  rt::push_return_point(return_point);
  subroutine();
}

void return_from_subroutine(uint32_t line, void (*next)()) {
  // Return points are 1 or more: 0 means the return found none and raised error 3.
  const bool returned = rt::pop_return_point(kLargestReturnPoint) != 0;
  // The step runs before next, so error 3 reaches the checkpoint with the RETURN's own line, not a
  // line of next.
  after_statement(line);
  if (!returned) next();
}

}  // namespace game
