// The page's text view: the same running game as the canvas, as real text. The story is
// printed as the line mode prints it (what changed, once the screen has settled), and the
// lines from the command field are typed into the game as the line mode types them: each
// once the game has taken the one before. An empty line presses Enter ("press any key");
// a line that starts with a backslash is the line mode's own command (\t the time left,
// \s the whole screen, \h the list).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/display/screen_text.h"
#include "runtime/frontend/plain/commands.h"
#include "runtime/frontend/plain/settle.h"
#include "runtime/frontend/plain/transcript.h"

namespace frontend::web {

class TextView {
 public:
  struct Hooks {
    void (*type_key)(uint8_t code);  // a key tapped into the game
    void (*close)();                 // \q: the game asked to close
  };
  TextView(const plain::Observation& start, Hooks hooks);

  // A frame was taken: the screen it shows, at `now`.
  void see(const rt::ScreenText& screen, const plain::Observation& now);
  // A line from the command field.
  void add_line(std::string line);
  // The page's dialog was answered: the key reads seen before it tell nothing now.
  void restart(const plain::Observation& now) { rule_.restart(now); ready_ = false; }
  // Prints what has settled and types the lines that may go: the lines for the log.
  // `now` is seen before the newest frame is taken: while a frame newer than the last one
  // seen waits to be taken, the screen is not judged (what the game has drawn since is
  // not known yet).
  std::vector<std::string> step(const plain::Observation& now, bool frame_waiting);
  // Nothing waits to be printed or typed: the page may stop stepping until a frame or a
  // line comes.
  bool idle() const { return quiet_ && lines_.empty(); }
  // The time left, as \t says it.
  std::string time_left() const;

 private:
  void type_line(const std::string& line, const plain::Observation& now);
  void run(plain::Command command, const std::string& line, std::vector<std::string>& out);

  Hooks hooks_;
  plain::SettleRule rule_;
  plain::Transcript transcript_;
  rt::ScreenText screen_;
  std::vector<std::string> story_;
  std::deque<std::string> lines_;
  std::string typed_;
  bool changed_ = false;  // the story changed since the last step
  bool ready_ = false;    // the game has taken the last line: the next may go
  bool quiet_ = false;    // the last step found the screen settled
  bool last_line_empty_ = true;  // what was printed last ends with an empty line
};

}  // namespace frontend::web
