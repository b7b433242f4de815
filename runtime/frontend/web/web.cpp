#include "runtime/frontend/web/web.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <malloc.h>

#include <atomic>
#include <optional>
#include <string>

#include "runtime/display/keyboard.h"
#include "runtime/display/refresh.h"
#include "runtime/frontend/box_handoff.h"
#include "runtime/frontend/runtime_events.h"
#include "runtime/frontend/story.h"
#include "runtime/frontend/web/dom_keys.h"
#include "runtime/frontend/web/live_text.h"
#include "runtime/frontend/web/page_frames.h"
#include "runtime/frontend/web/text_view.h"
#include "runtime/host/trace.h"

namespace frontend::web {

namespace {

// What the page reads after mw_web_take_frame, as 32-bit words.
struct FrameReport {
  int32_t rgba;  // the address of the RGBA pixels
  int32_t width;
  int32_t height;
  int32_t band_first;
  int32_t band_end;
};

struct PageState {
  // 1 while a wake is on its way to the page. A page that waits on this word itself
  // (Atomics.waitAsync) is woken by a notify on it: no message is posted per frame, and
  // posting one cost the publishing thread and the page more than drawing the frame.
  std::atomic<int32_t> frame_posted{0};
  std::atomic<bool> page_waits_on_word{false};
  std::atomic<bool> caps_lock{false};
  std::atomic<bool> num_lock{false};
  std::atomic<bool> scroll_lock{false};
  BoxHandoff box;  // the asking thread waits, the page answers
  // The page's thread alone uses these.
  PageFrames frames;
  LiveText live;
  std::optional<TextView> text_view;  // from the first frame on
  HeldKeys held;
  FrameReport report{};
  std::string text;  // what the last text call returned
};

PageState& page() {
  static PageState& state = *new PageState;  // threads may still use it as the page ends
  return state;
}

host::HostKeyState lock_toggles() {
  host::HostKeyState s;
  s.caps_lock_on = page().caps_lock.load();
  s.num_lock_on = page().num_lock.load();
  s.scroll_lock_on = page().scroll_lock.load();
  return s;
}

plain::Observation observe() {
  return plain::Observation{static_cast<int64_t>(emscripten_get_now()), rt::key_read_tally(),
                            rt::frame_counter(), rt::latest_frame(), rt::composed_in_script_sleep()};
}

// A key of a line from the text view: no releases come with a line, so each goes up
// right after it went down.
void type_text_key(uint8_t code) {
  constexpr uint32_t kNoModifiers = 0;
  rt::take_key_event(rt::KeyEvent{rt::character_key(code), true, kNoModifiers});
  rt::take_key_event(rt::KeyEvent{rt::character_key(code), false, kNoModifiers});
}

TextView& text_view() {
  auto& p = page();
  if (!p.text_view) p.text_view.emplace(observe(), TextView::Hooks{type_text_key, rt::close_request});
  return *p.text_view;
}

bool edits_command_line(rt::Key key) {
  if (key == rt::keys::kDelete) return true;
  return key.code <= 0xFF && key != rt::keys::kEnter && key != rt::keys::kEscape;
}

// ---- the front end --------------------------------------------------------------

bool can_start(int, char**) {
  // The page tells the lock lights with each key event; nothing else knows them, and
  // the keyboard model follows them when they change, not by asking every pass.
  host::set_host_key_state_hook(lock_toggles);
  rt::set_lock_key_events(true);
  return true;
}

// The page's thread goes back to the browser, which runs it from then on; the runtime
// stays alive for the page's calls.
[[noreturn]] void run(int&, char**) {
  MAIN_THREAD_ASYNC_EM_ASM({ MarrowickPage.started(); });
  emscripten_exit_with_live_runtime();
  __builtin_unreachable();
}

// One wake at a time: the page takes every frame published before it draws.
void frame_published() {
  auto& p = page();
  if (p.frame_posted.exchange(1) != 0) return;
  if (p.page_waits_on_word.load()) {
    emscripten_futex_wake(&p.frame_posted, 1);
  } else {
    MAIN_THREAD_ASYNC_EM_ASM({ MarrowickPage.frameReady(); });
  }
}

// On the asking thread, once its question is open: the page shows it. The call waits
// until the page's thread has run it, so the question's strings are still there.
void show_open_question() {
  const std::optional<Question> q = page().box.open_question();
  if (!q) return;
  MAIN_THREAD_EM_ASM(
      { MarrowickPage.showMessageBox($0, UTF8ToString($1), UTF8ToString($2), $3 != 0); },
      static_cast<int>(q->serial), q->text.c_str(), q->caption.c_str(),
      q->buttons == host::MessageBoxButtons::YesNo);
}

std::optional<host::MessageBoxAnswer> message_box(const std::string& text, const std::string& caption,
                                                  host::MessageBoxButtons buttons) {
  // The page's own thread cannot wait for an answer only it can give.
  if (emscripten_is_main_browser_thread()) return std::nullopt;
  return page().box.ask(text, caption, buttons, show_open_question);
}

constexpr FrontEnd kWebFrontEnd = {
    .name = "web",
    .can_start = can_start,
    .run = run,
    .frame_published = frame_published,
    .message_box = message_box,
    .before_exit = nullptr,
};

int64_t page_now_ms() { return static_cast<int64_t>(emscripten_get_now()); }

}  // namespace

const FrontEnd& web_front_end() { return kWebFrontEnd; }

}  // namespace frontend::web

// ---- what the page calls, on its own thread --------------------------------------------

using frontend::web::page;

extern "C" {

// A key went down or up: its DOM `code` and `key`, the modifiers and lock lights.
EMSCRIPTEN_KEEPALIVE void mw_web_key(const char* code, const char* key, int down, int shift,
                                     int ctrl, int alt, int caps, int num, int scroll) {
  using namespace frontend::web;
  const bool caps_was = page().caps_lock.exchange(caps != 0);
  const bool num_was = page().num_lock.exchange(num != 0);
  const bool scroll_was = page().scroll_lock.exchange(scroll != 0);
  if (caps_was != (caps != 0) || num_was != (num != 0) || scroll_was != (scroll != 0))
    rt::lock_keys_changed();
  const uint32_t modifiers = dom_modifiers(shift != 0, ctrl != 0, alt != 0);
  MW_TRACE(keys, "page: DOM code %s key \"%s\" %s", code, key, down ? "down" : "up");
  if (down) {
    const std::optional<rt::Key> k = dom_key(code, key, modifiers);
    if (!k) return;
    // What the game showed while it waited for this key counts as seen, however briefly.
    const rt::KeyReadTally reads = rt::key_read_tally();
    page().live.key_pressed(reads.asleep || frontend::reads_look_like_a_wait(reads));
    page().held.press(code, *k);
    if (edits_command_line(*k)) page().live.typed(page_now_ms());
    rt::take_key_event(rt::KeyEvent{*k, true, modifiers});
  } else if (const std::optional<rt::Key> k = page().held.release(code)) {
    rt::take_key_event(rt::KeyEvent{*k, false, modifiers});
  }
}

// The page's ?trace=: the trace log's topics, written to the console.
EMSCRIPTEN_KEEPALIVE void mw_web_trace(const char* setting) { host::start_trace(setting); }

// The page lost the keys (another window, another tab): nothing stays held.
EMSCRIPTEN_KEEPALIVE void mw_web_focus(int gained) {
  if (gained) {
    rt::focus_gained(host::HostKeyState{});
  } else {
    page().held.clear();
    rt::focus_lost();
  }
}

EMSCRIPTEN_KEEPALIVE void mw_web_close() {
  page().box.answer_for_close();
  rt::close_request();
}

// answer: 0 OK, 1 Yes, 2 No.
EMSCRIPTEN_KEEPALIVE void mw_web_answer(int serial, int answer) {
  const host::MessageBoxAnswer answers[] = {host::MessageBoxAnswer::Ok, host::MessageBoxAnswer::Yes,
                                            host::MessageBoxAnswer::No};
  if (answer < 0 || answer > 2) return;
  page().box.answer(static_cast<uint64_t>(serial), answers[answer]);
  frontend::web::text_view().restart(frontend::web::observe());
}

// ---- the text view ----------------------------------------------------------------------

// A line from the text view's command field (UTF-8).
EMSCRIPTEN_KEEPALIVE void mw_web_text_line(const char* line) {
  frontend::web::text_view().add_line(line != nullptr ? line : "");
}

// What the text view prints now, one line per line (empty when nothing), after typing
// what may go.
EMSCRIPTEN_KEEPALIVE const char* mw_web_text_step() {
  auto& p = page();
  p.text.clear();
  const frontend::plain::Observation now = frontend::web::observe();
  const bool frame_waiting = rt::latest_frame() != 0 && rt::latest_frame() != p.frames.seen();
  for (const std::string& line : frontend::web::text_view().step(now, frame_waiting)) {
    p.text += line;
    p.text += '\n';
  }
  return p.text.c_str();
}

// 1 when nothing waits in the text view: the page steps it again at the next frame or line.
EMSCRIPTEN_KEEPALIVE int mw_web_text_idle() { return frontend::web::text_view().idle() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* mw_web_time_left() {
  auto& p = page();
  p.text = frontend::web::text_view().time_left();
  return p.text.c_str();
}

// The word the page may wait on for frames (1: a frame is waiting); from this call on,
// frames wake the page through it and post no message.
EMSCRIPTEN_KEEPALIVE const int32_t* mw_web_wait_on_frame_word() {
  static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t));
  page().page_waits_on_word.store(true);
  return reinterpret_cast<const int32_t*>(&page().frame_posted);
}

// Takes the newest frame; null when none is new. The report's pixels stay valid until
// the next call.
EMSCRIPTEN_KEEPALIVE const int32_t* mw_web_take_frame() {
  auto& p = page();
  p.frame_posted.store(0);
  if (!p.frames.take()) return nullptr;
  p.live.see(p.frames.screen(), frontend::web::page_now_ms(), p.frames.text_first(),
             p.frames.text_last());
  frontend::web::text_view().see(p.frames.screen(), frontend::web::observe());
  p.report = {static_cast<int32_t>(reinterpret_cast<uintptr_t>(p.frames.rgba())), p.frames.width(),
              p.frames.height(), p.frames.band().first, p.frames.band().end};
  MW_TRACE(frames, "page draws rows %d-%d", p.report.band_first, p.report.band_end - 1);
  return &p.report.rgba;
}

EMSCRIPTEN_KEEPALIVE void mw_web_frame_drawn() { page().frames.mark_drawn(); }

// The lines for the live region, one per line; empty when none is new.
EMSCRIPTEN_KEEPALIVE const char* mw_web_new_lines() {
  auto& p = page();
  p.text.clear();
  for (const std::string& line : p.live.take_new_lines(frontend::web::page_now_ms())) {
    p.text += line;
    p.text += '\n';
  }
  return p.text.c_str();
}

// Milliseconds until lines may be ready for the live region; -1 when none waits.
EMSCRIPTEN_KEEPALIVE int mw_web_next_lines_ms() {
  return static_cast<int>(page().live.next_check_ms(frontend::web::page_now_ms()));
}

// The whole screen as text, row by row, as the last frame drawn shows it.
EMSCRIPTEN_KEEPALIVE const char* mw_web_screen_text() {
  auto& p = page();
  const rt::ScreenText& screen = p.frames.screen();
  p.text.clear();
  for (int32_t row = 1; row <= screen.rows; ++row) {
    p.text += rt::code_page_437_to_utf8(screen.row_text(row));
    p.text += '\n';
  }
  return p.text.c_str();
}

// The bytes the program holds on its heap now, for measuring that the game does not grow.
EMSCRIPTEN_KEEPALIVE int mw_web_heap_bytes() { return static_cast<int>(mallinfo().uordblks); }

}  // extern "C"
