#include "runtime/frontend/plain/plain.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/exit_sequence.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/refresh.h"
#include "runtime/frontend/box_handoff.h"
#include "runtime/frontend/frame_reader.h"
#include "runtime/frontend/plain/commands.h"
#include "runtime/frontend/plain/line_input.h"
#include "runtime/frontend/plain/plain_io.h"
#include "runtime/frontend/plain/settle.h"
#include "runtime/frontend/plain/transcript.h"
#include "runtime/frontend/runtime_events.h"
#include "runtime/host/fatal.h"
#include "runtime/host/trace.h"

namespace frontend::plain {

namespace {

// Until the screen has settled the loop looks again this often; a settled screen waits
// for a frame, a line or a signal (the limit only bounds a wake that could be missed).
constexpr int64_t kUnsettledPollMs = 5;
constexpr int64_t kIdleWaitMs = 1000;
// Lines read ahead of the game; more input waits in the pipe.
constexpr size_t kMostQueuedLines = 256;
// A line types at most a screen row of characters (the reader takes some 15 a second).
constexpr size_t kDefaultLongestTyped = 80;
constexpr uint8_t kEnterKey = 13;
// On the way out a write stuck on an output that reads nothing must not hold the end.
constexpr std::chrono::milliseconds kOutputWaitOnExit{500};

struct PlainState {
  std::atomic<std::thread::id> loop_thread{};
  std::timed_mutex output;               // one writer at a time: the loop, or the exit
  std::atomic<bool> finished{false};     // the exit has begun: nothing more is written
  BoxHandoff box;
};
PlainState g_plain;

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Observation observe() {
  return Observation{now_ms(), rt::key_read_tally(), rt::frame_counter(), rt::latest_frame(),
                     rt::composed_in_script_sleep()};
}

// A line gives no key releases: each key goes up right after it went down.
void type_key(uint8_t code) {
  constexpr uint32_t kNoModifiers = 0;
  rt::take_key_event(rt::KeyEvent{rt::character_key(code), true, kNoModifiers});
  rt::take_key_event(rt::KeyEvent{rt::character_key(code), false, kNoModifiers});
}

class Loop {
 public:
  Loop() : rule_(observe()) {}

  void turn() {
    const io::WaitResult happened = io::wait(wait_limit_ms(), lines_.size() < kMostQueuedLines);
    splitter_.feed(happened.input, lines_);
    if (happened.input_ended && !input_ended_) {
      splitter_.finish(lines_);
      input_ended_ = true;
    }
    if (happened.close_signal) close();
    if (happened.output_gone) output_gone();
    // Seen before the frames are taken: a wait seen now began after whatever frame the
    // refresh thread had composed by then, which is taken next.
    const Observation now = observe();
    const bool changed = take_frames();
    follow_box();
    if (box_) {
      answer_box();
    } else {
      go_on(now, changed);
    }
  }

 private:
  int64_t wait_limit_ms() const {
    if (closed_ || box_ || ready_) return kIdleWaitMs;
    return kUnsettledPollMs;
  }

  // True when the story on the screen changed.
  bool take_frames() {
    if (!frames_.take(screen_)) return false;
    frames_.mark_drawn();
    std::vector<std::string> story = story_rows(screen_);
    if (story == story_) return false;
    story_ = std::move(story);
    rule_.story_changed(observe());
    ready_ = false;
    return true;
  }

  // Prints, types and ends as the game's state allows. A screen that has just changed
  // has not settled.
  void go_on(const Observation& now, bool changed) {
    if (closed_) return;
    SettleRule::Verdict verdict;
    if (!changed) verdict = rule_.check(now);
    if (verdict.settled) print_changes();
    if (verdict.may_type) ready_ = true;
    while (ready_ && !closed_ && !lines_.empty()) {
      std::string line = take_line();
      if (const std::optional<Command> command = command_of(line)) {
        run(*command, line);
      } else {
        type_line(line);
      }
    }
    if (ready_ && !closed_ && lines_.empty() && input_ended_) {
      // Every line has been taken: the end of the input closes the game.
      close();
    }
  }

  std::string take_line() {
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }

  void type_line(const std::string& line) {
    MW_TRACE(keys, "plain types the line \"%s\" and Enter", line.c_str());
    const Observation before = observe();
    const size_t longest = screen_.columns > 0 ? static_cast<size_t>(screen_.columns) : kDefaultLongestTyped;
    for (uint8_t key : line_keys(line, longest)) type_key(key);
    type_key(kEnterKey);
    typed_ = line;
    rule_.typed(before);
    ready_ = false;
  }

  void run(Command command, const std::string& line) {
    switch (command) {
      case Command::TimeLeft: print({time_left_line(clock_text(screen_))}); break;
      case Command::Screen: {
        std::vector<std::string> lines{kScreenStart};
        for (std::string& row : whole_screen(screen_)) lines.push_back(std::move(row));
        lines.push_back(kScreenEnd);
        print(lines);
        break;
      }
      case Command::Countdown:
        transcript_.show_countdown(!transcript_.countdown_shown());
        print({countdown_line(transcript_.countdown_shown())});
        break;
      case Command::Close: close(); break;
      case Command::Help: print(command_help()); break;
      case Command::Unknown: print({unknown_command_line(line)}); break;
    }
  }

  // ---- the message box --------------------------------------------------------------

  // A new question is printed after the screen as it stands; once it has been answered
  // the game goes on, and what its key reads told before tells nothing now.
  void follow_box() {
    std::optional<Question> open = g_plain.box.open_question();
    if (open && (!box_ || box_->serial != open->serial)) {
      print_changes();
      print(box_lines(open->text, open->caption, open->buttons));
      box_ = std::move(open);
    } else if (!open && box_) {
      box_.reset();
      rule_.restart(observe());
      ready_ = false;
    }
  }

  void answer_box() {
    while (!lines_.empty()) {
      const std::string line = take_line();
      if (const std::optional<Command> command = command_of(line)) {
        run(*command, line);
        if (closed_) return;
        continue;
      }
      if (const std::optional<host::MessageBoxAnswer> answer = box_answer(line, box_->buttons)) {
        g_plain.box.answer(box_->serial, *answer);
        return;
      }
      print({kBoxAskAgain});
    }
    if (input_ended_) player_gone();
  }

  // ---- the end ----------------------------------------------------------------------

  void close() {
    if (closed_) return;
    closed_ = true;
    g_plain.box.answer_for_close();
    rt::close_request();
  }

  // Nobody is left to answer: no more input, or nowhere to print.
  void player_gone() {
    g_plain.box.player_gone();
    close();
  }

  void output_gone() {
    if (output_gone_) return;
    output_gone_ = true;
    player_gone();
  }

  // The transcript cannot be written (a full disk): the player is told on standard error
  // and the game ends with an exit code that says it failed.
  void output_failed(const std::string& error) {
    host::tell_user("cannot write the game to standard output: %s.", error.c_str());
    rt::set_exit_code(host::kFailureExitCode);
    output_gone();
  }

  // What changed on the screen, apart by an empty line from what was printed before, so
  // that each turn's text stands as a paragraph of its own.
  void print_changes() {
    std::vector<std::string> lines = transcript_.changes(screen_, typed_);
    if (lines.empty()) return;
    if (!last_line_empty_) lines.insert(lines.begin(), std::string());
    print(lines);
  }

  void print(const std::vector<std::string>& lines) {
    if (lines.empty() || output_gone_) return;
    std::string text;
    for (const std::string& line : lines) {
      text += line;
      text += '\n';
    }
    last_line_empty_ = lines.back().empty();
    std::lock_guard<std::timed_mutex> lock(g_plain.output);
    if (g_plain.finished.load()) return;
    const io::WriteResult result = io::write_text(text);
    if (result.outcome == io::Written::ReaderGone) output_gone();
    if (result.outcome == io::Written::Failed) output_failed(result.error);
  }

  FrameReader frames_;
  rt::ScreenText screen_;
  std::vector<std::string> story_;
  Transcript transcript_;
  SettleRule rule_;
  LineSplitter splitter_;
  std::deque<std::string> lines_;
  std::string typed_;                 // the line typed last, whose echo is not printed
  std::optional<Question> box_;
  bool ready_ = false;                // settled, and the game has taken the last line
  bool input_ended_ = false;
  bool closed_ = false;
  bool output_gone_ = false;
  bool last_line_empty_ = true;       // nothing printed yet counts as a paragraph's end
};

// ---- the front end --------------------------------------------------------------

bool can_start(int, char**) {
  // Lines tell no lock lights nor held modifiers; the keyboard of the machine the game
  // runs on (Windows would answer for its own) may not be the player's.
  host::set_host_key_state_hook([] { return host::HostKeyState{}; });
  g_plain.loop_thread.store(std::this_thread::get_id());
  return true;
}

[[noreturn]] void run(int&, char**) {
  if (!io::start()) {
    host::fatal("cannot wait for the input.");
  }
  Loop loop;
  for (;;) loop.turn();
}

void frame_published() { io::wake(); }

std::optional<host::MessageBoxAnswer> message_box(const std::string& text, const std::string& caption,
                                                  host::MessageBoxButtons buttons) {
  // The loop cannot wait for an answer that only it can read.
  if (std::this_thread::get_id() == g_plain.loop_thread.load()) return std::nullopt;
  return g_plain.box.ask(text, caption, buttons, io::wake);
}

void before_exit() {
  std::unique_lock<std::timed_mutex> lock(g_plain.output, std::defer_lock);
  (void)lock.try_lock_for(kOutputWaitOnExit);
  g_plain.finished.store(true);
  io::leave();
  // The lock stays taken: the process ends next, and the loop must write nothing more.
  lock.release();
}

constexpr FrontEnd kPlainFrontEnd = {
    .name = "plain",
    .can_start = can_start,
    .run = run,
    .frame_published = frame_published,
    .message_box = message_box,
    .before_exit = before_exit,
};

}  // namespace

const FrontEnd& plain_front_end() { return kPlainFrontEnd; }

}  // namespace frontend::plain
