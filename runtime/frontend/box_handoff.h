// The message box between the thread that asks (the script, or any thread raising a
// critical error) and the front end that shows it: a text front end's loop, which owns
// the player's input, or the page. One question is open at a time; a second asker waits
// its turn.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/host/host.h"

namespace frontend {

struct Question {
  uint64_t serial = 0;
  std::string text;
  std::string caption;
  host::MessageBoxButtons buttons = host::MessageBoxButtons::Ok;
};

class BoxHandoff {
 public:
  // The asking side: wakes the loop with `wake` and waits for the answer. nullopt once
  // the player has gone: nobody can answer any more.
  std::optional<host::MessageBoxAnswer> ask(const std::string& text, const std::string& caption,
                                            host::MessageBoxButtons buttons, void (*wake)());
  // The loop's side: the question waiting for an answer, if any.
  std::optional<Question> open_question();
  // Answers the question `serial`, if it is still the open one.
  void answer(uint64_t serial, host::MessageBoxAnswer answer);
  // The process is asked to close: the open question gets the answer a box nobody can
  // see gets (No, or OK), so that it does not hold the end up.
  void answer_for_close();
  // The player has gone (the terminal closed, the input ended): that answer, and
  // nullopt to every question from now on.
  void player_gone();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  bool gone_ = false;
  Question question_;
  std::optional<host::MessageBoxAnswer> answer_;
};

}  // namespace frontend
