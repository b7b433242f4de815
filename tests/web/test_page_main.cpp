// The game as the browser tests play it: the same program with two hooks only tests can
// reach, never part of the page players get.
// - mw_test_skip_ms(ms) moves every clock the game reads forward, so that the ten-minute
//   countdown can run out in a test;
// - the command line "ERROR" (the page's ?args=ERROR) raises a run-time error before the
//   game starts, so that the error dialog shows: Yes plays on, No ends the program;
// - the command line "SHIFT-ERROR" raises that error once Shift is held, so that a key is
//   down when the dialog opens;
// - the command line "DIVIDE" divides an integer by zero before the game starts, so that
//   the "Division by zero" box shows and the program ends;
// - mw_test_key_is_down(code) tells whether the keyboard model holds a key (a code of
//   runtime/display/keyboard.h), so that a test sees what losing the focus let go of;
// - mw_test_read_canvas(rgba, width, height) reads the canvas's pixels back as text, so
//   that the tests read what the player sees, not only what the program composed.
#include <emscripten.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "game/script.h"
#include "game/statements.h"
#include "runtime/core/errors.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/refresh.h"
#include "runtime/display/screen_text.h"
#include "runtime/host/host.h"
#include "runtime/host/native.h"
#include "runtime/program/program.h"

namespace {

std::atomic<int64_t> g_skipped_ms{0};

void install_clock_hooks() {
  host::set_clock_hook([] { return host::native::process_milliseconds() + g_skipped_ms.load(); });
  host::set_calendar_milliseconds_hook(
      [] { return host::native::calendar_milliseconds() + g_skipped_ms.load(); });
  host::set_calendar_hook(
      [] { return (host::native::calendar_milliseconds() + g_skipped_ms.load()) / 1000; });
}

constexpr uint32_t kErrorLine = 1;
constexpr int64_t kShiftPollMs = 5;

bool command_line_is(const char* word) {
  const game::StringValue* line = rt::command_line();
  const size_t n = std::strlen(word);
  return line != nullptr && line->length == static_cast<int32_t>(n) &&
         std::memcmp(line->data, word, n) == 0;
}

void test_script_body() {
  if (command_line_is("ERROR")) {
    rt::raise_error(rt::kErrIllegalFunctionCall);
    game::after_statement(kErrorLine);
  }
  if (command_line_is("SHIFT-ERROR")) {
    while (rt::key_is_down(rt::kKeyLeftShift) == 0) host::sleep_milliseconds(kShiftPollMs);
    rt::raise_error(rt::kErrIllegalFunctionCall);
    game::after_statement(kErrorLine);
  }
  if (command_line_is("DIVIDE")) {
    volatile int32_t zero = 0;
    volatile int32_t quotient = 1 / zero;
    (void)quotient;
    game::after_statement(kErrorLine);
  }
  game::script_body();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mw_test_skip_ms(int milliseconds) {
  g_skipped_ms.fetch_add(milliseconds);
}

extern "C" EMSCRIPTEN_KEEPALIVE int mw_test_key_is_down(int code) {
  return rt::key_is_down(code) != 0 ? 1 : 0;
}

// The canvas's bytes R, G, B, A back to 0xAARRGGBB; the cells matched against the font
// of the newest frame.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mw_test_read_canvas(const uint8_t* rgba, int width,
                                                                int height) {
  static std::string text;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = rgba + 4 * i;
    pixels[i] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  rt::FramePixels frame;
  frame.pixels = pixels.data();
  frame.width = width;
  frame.height = height;
  const int32_t latest = rt::latest_frame();
  if (latest != 0) {
    frame.font = rt::frame_slot(latest).font;
    frame.paper = rt::frame_slot(latest).paper;
  }
  const rt::ScreenText screen = rt::read_screen_text(frame);
  text.clear();
  for (int32_t row = 1; row <= screen.rows; ++row) {
    text += rt::code_page_437_to_utf8(screen.row_text(row));
    text += '\n';
  }
  return text.c_str();
}

int main(int argc, char** argv) {
  install_clock_hooks();
  return rt::runtime_main(argc, argv, test_script_body);
}
