// The message box between the thread that asks (the script, or any thread raising a
// critical error) and the loop's thread, which owns the terminal's keys and draws the
// box. One question is open at a time; a second asker waits its turn.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/frontend/terminal/key_event.h"
#include "runtime/host/host.h"

namespace frontend::terminal {

struct Question {
  uint64_t serial = 0;
  std::string text;
  std::string caption;
  host::MessageBoxButtons buttons = host::MessageBoxButtons::Ok;
};

class BoxHandoff {
 public:
  // The asking side: wakes the loop with `wake` and waits for the answer. nullopt once
  // the terminal has gone: nobody can answer there any more.
  std::optional<host::MessageBoxAnswer> ask(const std::string& text, const std::string& caption,
                                            host::MessageBoxButtons buttons, void (*wake)());
  // The loop's side: the question waiting for an answer, if any.
  std::optional<Question> open_question();
  // Answers the question `serial`, if it is still the open one.
  void answer(uint64_t serial, host::MessageBoxAnswer answer);
  // The process is asked to close: the open question gets the answer a box nobody can
  // see gets (No, or OK), so that it does not hold the end up.
  void answer_for_close();
  // The terminal has gone: that answer, and nullopt to every question from now on.
  void terminal_gone();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  bool gone_ = false;
  Question question_;
  std::optional<host::MessageBoxAnswer> answer_;
};

// What a key answers in a box: Y and N a Yes/No box, Enter and Space its default
// button (the first: Yes, or OK), Esc an OK box; nothing for any other key.
std::optional<host::MessageBoxAnswer> answer_of_key(const KeyEvent& key,
                                                    host::MessageBoxButtons buttons);

}  // namespace frontend::terminal
