#include "runtime/frontend/terminal/terminal.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/display/key_text.h"
#include "runtime/display/keyboard.h"
#include "runtime/frontend/frame_reader.h"
#include "runtime/frontend/runtime_events.h"
#include "runtime/frontend/terminal/cell_writer.h"
#include "runtime/frontend/terminal/colors.h"
#include "runtime/frontend/terminal/key_parser.h"
#include "runtime/frontend/terminal/message_box.h"
#include "runtime/frontend/terminal/overlays.h"
#include "runtime/frontend/terminal/terminal_io.h"
#include "runtime/host/fatal.h"
#include "runtime/host/trace.h"

namespace frontend::terminal {

namespace {

// A lone ESC is the Escape key once this long has passed with nothing after it: a
// terminal sends the bytes of one key's sequence together. A slow link (a serial line,
// ssh on a busy network) may need longer: ESCDELAY sets it in milliseconds, as curses
// programs read it.
constexpr int64_t kEscapeWaitMs = 50;
constexpr int64_t kLongestEscapeWaitMs = 10000;
// A new frame, a key or a signal wakes the loop at once; the limit only bounds a wake
// that could be missed.
constexpr int64_t kIdleWaitMs = 1000;
// On the way out a write stuck on a terminal that reads nothing must not hold the end.
constexpr std::chrono::milliseconds kOutputWaitOnExit{500};

struct TerminalState {
  std::atomic<std::thread::id> loop_thread{};
  std::timed_mutex output;             // one writer at a time: the loop, or the exit
  std::atomic<bool> put_back{false};   // the modes are back: nothing more is written
  BoxHandoff box;
};
TerminalState g_terminal;

int64_t escape_wait_ms() {
  static const int64_t wait = [] {
    const char* text = std::getenv("ESCDELAY");
    if (text == nullptr || *text == '\0') return kEscapeWaitMs;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || value < 0 || value > kLongestEscapeWaitMs) return kEscapeWaitMs;
    return static_cast<int64_t>(value);
  }();
  return wait;
}

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---- keys into the keyboard model ---------------------------------------------------

void trace_bytes(const std::string& input) {
  std::string hex;
  for (unsigned char byte : input) {
    char two[4];
    std::snprintf(two, sizeof two, " %02x", byte);
    hex += two;
  }
  MW_TRACE(keys, "terminal reads%s", hex.c_str());
}

// A terminal tells neither modifier keys nor releases: the modifiers a key came with go
// down before it (Shift, Ctrl, Alt) and up after it (in the reverse order), and each key
// goes up right after it went down. Each event reports the modifiers held after it.
void deliver_key(const rt::KeyEvent& key) {
  constexpr std::pair<uint32_t, rt::Key> kModifierKeys[] = {
      {rt::kModifierShift, rt::keys::kLeftShift},
      {rt::kModifierCtrl, rt::keys::kLeftCtrl},
      {rt::kModifierAlt, rt::keys::kLeftAlt}};
  const uint32_t modifiers = key.modifiers.value_or(0);
  uint32_t held = 0;
  for (const auto& [bit, modifier] : kModifierKeys) {
    if ((modifiers & bit) == 0) continue;
    held |= bit;
    rt::take_key_event(rt::KeyEvent{modifier, true, held});
  }
  rt::take_key_event(rt::KeyEvent{key.key, true, held});
  rt::take_key_event(rt::KeyEvent{key.key, false, held});
  for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it) {
    if ((held & it->first) == 0) continue;
    held &= ~it->first;
    rt::take_key_event(rt::KeyEvent{it->second, false, held});
  }
}

// ---- the loop -------------------------------------------------------------------

class Loop {
 public:
  Loop() : writer_(color_mode_of(std::getenv("COLORTERM"), std::getenv("TERM"))) {}

  void turn() {
    const io::WaitResult happened = io::wait(wait_limit_ms());
    bool redraw = false;
    if (happened.continued) {
      io::enter_again();
      writer_.forget();
      redraw = true;
    }
    if (happened.resized) {
      size_ = io::size();
      writer_.forget();
      redraw = true;
    }
    take_keys(happened.input);
    if (happened.input_ended) terminal_gone();
    if (happened.close_signal) close();
    redraw = frames_.take(screen_) || redraw;
    redraw = follow_box() || redraw;
    if (redraw) draw();
  }

  void start() {
    size_ = io::size();
    frames_.take(screen_);
    draw();
  }

 private:
  int64_t wait_limit_ms() const {
    if (!parser_.waiting()) return kIdleWaitMs;
    return std::max<int64_t>(0, escape_deadline_ - now_ms());
  }

  void take_keys(const std::string& input) {
    std::vector<rt::KeyEvent> keys;
    if (!input.empty()) {
      if (host::tracing(host::TraceTopic::keys)) trace_bytes(input);
      parser_.feed(input, keys);
      if (parser_.waiting()) escape_deadline_ = now_ms() + escape_wait_ms();
    } else if (parser_.waiting() && now_ms() >= escape_deadline_) {
      parser_.flush(keys);
    }
    // Behind the notice the player sees neither the game nor the box: keys act on
    // nothing they cannot see.
    if (showing_notice()) {
      MW_TRACE(keys, "terminal: %d keys behind the notice act on nothing",
               static_cast<int>(keys.size()));
      return;
    }
    for (const rt::KeyEvent& key : keys) {
      MW_TRACE(keys, "terminal key %s%s", rt::key_event_text(key).c_str(),
               box_ ? " (for the dialog)" : "");
      if (box_) {
        if (auto answer = answer_of_key(key, box_->buttons)) g_terminal.box.answer(box_->serial, *answer);
      } else {
        deliver_key(key);
      }
    }
  }

  // The box shown is the question open now; true when that changed.
  bool follow_box() {
    std::optional<Question> open = g_terminal.box.open_question();
    const bool same = open.has_value() == box_.has_value() && (!open || open->serial == box_->serial);
    box_ = std::move(open);
    return !same;
  }

  void close() {
    g_terminal.box.answer_for_close();
    rt::close_request();
  }

  void terminal_gone() {
    gone_ = true;
    g_terminal.box.player_gone();
    rt::close_request();
  }

  CellSize needed() const { return CellSize{screen_.columns, screen_.rows}; }
  bool showing_notice() const { return screen_.columns != 0 && too_small(size_, needed()); }

  // The frames taken are let go of even when nothing can be drawn (no terminal any
  // more), so that the composer never waits for them.
  void draw() {
    if (!gone_ && screen_.columns != 0) send(composed());
    frames_.mark_drawn();
  }

  std::string composed() {
    std::string out;
    if (showing_notice()) {
      writer_.write(too_small_notice(size_, needed()), out);
    } else if (box_) {
      rt::ScreenText with_box = screen_;
      draw_message_box(with_box, box_->text, box_->caption, box_->buttons);
      writer_.write(with_box, out);
    } else {
      writer_.write(screen_, out);
    }
    return out;
  }

  void send(const std::string& out) {
    if (out.empty()) return;
    std::lock_guard<std::timed_mutex> lock(g_terminal.output);
    if (g_terminal.put_back.load()) return;
    switch (io::write_all(out)) {
      case io::Written::All: break;
      case io::Written::Gone: gone_ = true; break;
      // Cut off while the terminal read nothing: what it shows is unknown, so the next
      // frame is written whole.
      case io::Written::Stopped: writer_.forget(); break;
    }
  }

  KeyParser parser_;
  int64_t escape_deadline_ = 0;
  CellWriter writer_;
  FrameReader frames_;
  rt::ScreenText screen_;
  CellSize size_;
  std::optional<Question> box_;
  bool gone_ = false;
};

// ---- the front end --------------------------------------------------------------

bool can_start(int, char**) {
  if (!io::attached_to_terminal()) {
    host::tell_user("--terminal needs a terminal on standard input and output.");
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::strcmp(term, "dumb") == 0) {
    host::tell_user("this terminal (TERM=dumb) cannot place the cursor.");
    return false;
  }
  // The trace would write over the game's screen: it needs a file of its own.
  if (host::trace_writes_to_standard_error() && io::error_output_is_terminal()) {
    host::tell_user("MARROWICK_TRACE: with --terminal, name a file (file=PATH) or send "
                    "standard error elsewhere; tracing is off.");
    host::stop_trace();
  }
  // A terminal tells no lock lights nor held modifiers; the keyboard of the machine the
  // game runs on (Windows would answer for its own) may not be the player's.
  host::set_host_key_state_hook([] { return host::HostKeyState{}; });
  g_terminal.loop_thread.store(std::this_thread::get_id());
  return true;
}

[[noreturn]] void run(int&, char**) {
  if (!io::enter()) {
    host::fatal("cannot set the terminal's modes.");
  }
  Loop loop;
  loop.start();
  for (;;) loop.turn();
}

void frame_published() { io::wake(); }

std::optional<host::MessageBoxAnswer> message_box(const std::string& text, const std::string& caption,
                                                  host::MessageBoxButtons buttons) {
  // The loop cannot wait for an answer that only it can read.
  if (std::this_thread::get_id() == g_terminal.loop_thread.load()) return std::nullopt;
  return g_terminal.box.ask(text, caption, buttons, io::wake);
}

void before_exit() {
  // A write waiting on a terminal that reads nothing gives up and lets go of the output.
  io::stop_writing();
  std::unique_lock<std::timed_mutex> lock(g_terminal.output, std::defer_lock);
  (void)lock.try_lock_for(kOutputWaitOnExit);
  g_terminal.put_back.store(true);
  io::leave();
  // The lock stays taken: the process ends next, and the loop must write nothing more.
  lock.release();
}

constexpr FrontEnd kTerminalFrontEnd = {
    .name = "terminal",
    .can_start = can_start,
    .run = run,
    .frame_published = frame_published,
    .message_box = message_box,
    .before_exit = before_exit,
};

}  // namespace

const FrontEnd& terminal_front_end() { return kTerminalFrontEnd; }

}  // namespace frontend::terminal
