#include "runtime/frontend/terminal/message_box.h"

#include "runtime/frontend/terminal/key_sequences.h"

namespace frontend::terminal {

namespace {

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

void BoxHandoff::terminal_gone() {
  std::lock_guard<std::mutex> lock(mutex_);
  gone_ = true;
  if (open_ && !answer_.has_value()) answer_ = unanswered(question_.buttons);
  changed_.notify_all();
}

std::optional<host::MessageBoxAnswer> answer_of_key(const KeyEvent& key,
                                                    host::MessageBoxButtons buttons) {
  if (key.kind != KeyEvent::Kind::Character) return std::nullopt;
  if (key.modifiers & (rt::kModifierCtrl | rt::kModifierAlt)) return std::nullopt;
  const bool yes_no = buttons == host::MessageBoxButtons::YesNo;
  switch (key.value) {
    case kCharEnter:
    case ' ': return yes_no ? host::MessageBoxAnswer::Yes : host::MessageBoxAnswer::Ok;
    case kCharEscape:
      if (yes_no) return std::nullopt;  // a Yes/No box has no cancel answer
      return host::MessageBoxAnswer::Ok;
    case 'y':
    case 'Y':
      if (!yes_no) return std::nullopt;
      return host::MessageBoxAnswer::Yes;
    case 'n':
    case 'N':
      if (!yes_no) return std::nullopt;
      return host::MessageBoxAnswer::No;
    default: return std::nullopt;
  }
}

}  // namespace frontend::terminal
