/*
 * Passes one message box at a time from asking threads to a front end. ask waits for any earlier
 * box to close, posts the question under a new serial, wakes the front end and blocks until the
 * answer arrives. The front end finds the question through open_question and answers it by serial.
 * answer_for_close and player_gone fill in the default answer, and once player_gone has run, later
 * asks return nothing.
 */
#include "runtime/frontend/box_handoff.h"

namespace frontend {

namespace {

// An Ok-only box gets Ok; any other gets No.
host::MessageBoxAnswer unanswered(host::MessageBoxButtons buttons) {
  return buttons == host::MessageBoxButtons::Ok ? host::MessageBoxAnswer::Ok
                                                : host::MessageBoxAnswer::No;
}

}  // namespace

std::optional<host::MessageBoxAnswer> BoxHandoff::ask(const std::string& text,
                                                      const std::string& caption,
                                                      host::MessageBoxButtons buttons,
                                                      void (*wake)()) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !open_ || gone_; });
  if (gone_) return std::nullopt;
  open_ = true;
  question_ = Question{question_.serial + 1, text, caption, buttons};
  answer_.reset();
  // wake runs without the lock, so it can call back into the handoff without deadlocking.
  lock.unlock();
  wake();
  lock.lock();
  changed_.wait(lock, [this] { return answer_.has_value() || gone_; });
  const std::optional<host::MessageBoxAnswer> result = answer_;
  open_ = false;
  answer_.reset();
  changed_.notify_all();  // the next asker, and the loop that takes the box away
  return result;
}

std::optional<Question> BoxHandoff::open_question() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_ || answer_.has_value()) return std::nullopt;
  return question_;
}

void BoxHandoff::answer(uint64_t serial, host::MessageBoxAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The serial check drops an answer meant for an earlier question.
  if (!open_ || answer_.has_value() || question_.serial != serial) return;
  answer_ = answer;
  changed_.notify_all();
}

void BoxHandoff::answer_for_close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_ || answer_.has_value()) return;
  answer_ = unanswered(question_.buttons);
  changed_.notify_all();
}

void BoxHandoff::player_gone() {
  std::lock_guard<std::mutex> lock(mutex_);
  gone_ = true;
  if (open_ && !answer_.has_value()) answer_ = unanswered(question_.buttons);
  changed_.notify_all();
}

}  // namespace frontend
