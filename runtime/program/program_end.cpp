// The end of the program: the "Press any key to continue" wait, after which the refresh
// thread ends the process.
#include "runtime/core/close_requests.h"
#include "runtime/core/exit_sequence.h"
#include "runtime/core/refresh_wake.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/refresh.h"
#include "runtime/host/host.h"
#include "runtime/program/program.h"
#include "runtime/screen/screen_state.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/string_storage.h"

namespace rt {

namespace {

constexpr char kEndPrompt[] = "Press any key to continue";

// Reads one key and releases the temporary it came in; true when there was one.
bool take_key() {
  int32_t mark = temporary_mark();
  StringValue* key = read_key();
  bool got = key != nullptr && key->length > 0;
  release_temporaries(mark, nullptr);
  return got;
}

// The prompt goes on the bottom text row of the displayed page, which becomes the
// only row of the text window so that nothing above it scrolls.
void show_end_prompt() {
  select_destination(display_page_slot());
  Image* page = display_page();
  if (page == nullptr) return;
  int32_t bottom = image_text_rows(page);
  int32_t mark = temporary_mark();
  set_text_window(bottom, bottom, 1);
  print_text(nullptr, 1);
  print_text(string_from_c_text(kEndPrompt), 0);
  release_temporaries(mark, nullptr);
}

// Keys typed before the prompt appeared must not dismiss it.
void drain_key_buffer() {
  while (take_key()) host::sleep_milliseconds(0);
}

void wait_for_any_key() {
  for (;;) {
    host::sleep_milliseconds(0);
    if (exit_is_in_progress()) park_script_thread();
    if (take_key()) return;
  }
}

}  // namespace

void end_program() {
  // No file service is part of this program, so there are no open files to close.
  let_close_end_program();
  show_end_prompt();
  drain_key_buffer();
  enable_auto_display();
  wait_for_any_key();
  request_stop();
  park_script_thread();
}

}  // namespace rt
