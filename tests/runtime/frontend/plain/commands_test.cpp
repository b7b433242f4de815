// The line mode's own commands and the message box on lines.
#include "runtime/frontend/plain/commands.h"

#include <gtest/gtest.h>

namespace frontend::plain {
namespace {

using host::MessageBoxAnswer;
using host::MessageBoxButtons;

// Only a backslash as the very first character makes a command: a leading space gives nullopt. The
// letter's case and trailing spaces don't matter, as "\\T " shows. A backslash alone or followed
// by a whole word gives Unknown.
TEST(Commands, ABackslashStartsOne) {
  const struct {
    const char* line;
    std::optional<Command> command;
  } cases[] = {
      {"\\t", Command::TimeLeft}, {"\\T ", Command::TimeLeft}, {"\\s", Command::Screen},
      {"\\c", Command::Countdown}, {"\\q", Command::Close},    {"\\h", Command::Help},
      {"\\?", Command::Help},      {"\\", Command::Unknown},   {"\\time", Command::Unknown},
      {"north", std::nullopt},     {"", std::nullopt},         {" \\t", std::nullopt},
  };
  // Streaming c.line into the failure message names which case went wrong.
  for (const auto& c : cases) EXPECT_EQ(command_of(c.line), c.command) << c.line;
}

TEST(Commands, WhatTheyPrint) {
  EXPECT_EQ(time_left_line(std::string("9:41.250")), "Time left: 9:41.250");
  EXPECT_EQ(time_left_line(std::nullopt), "No clock is on the screen.");
  // Only checks that the on and off lines differ, not their wording.
  EXPECT_NE(countdown_line(true), countdown_line(false));
  // A line that comes back never brings a control character with it.
  const std::string unknown = unknown_command_line("\\x\x1B]0;title\x07\x1B[2J");
  // Every byte must be at least 0x20 and not DEL, so the escape and bell bytes of the echoed input
  // must not come back.
  for (char c : unknown) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) << unknown;
  // The typed command itself must still be shown.
  EXPECT_NE(unknown.find("\\x"), std::string::npos);
  bool lists_each = true;
  std::string help;
  // Joining all help lines lets each command be searched for once across the whole list.
  for (const std::string& line : command_help()) help += line + "\n";
  for (const char* command : {"\\t", "\\s", "\\c", "\\q", "\\h"}) lists_each = lists_each && help.find(command) != std::string::npos;
  EXPECT_TRUE(lists_each) << help;
}

TEST(MessageBoxLines, TheBoxAsLinesAndTheAnswersALineGives) {
  // The title comes first in brackets, the message is split at both CRLF and LF, and the last line
  // names the keys the buttons take.
  EXPECT_EQ(box_lines("Line:5\r\nSubscript out of range\nContinue?", "Unhandled Error #9", MessageBoxButtons::YesNo),
            (std::vector<std::string>{"[Unhandled Error #9]", "Line:5", "Subscript out of range", "Continue?",
                                      "Answer y (Yes) or n (No):"}));
  // Answers are trimmed and case-blind, and an empty line means Yes; a word merely starting with
  // n, or "yn", is no answer.
  const struct {
    const char* line;
    std::optional<MessageBoxAnswer> answer;
  } yes_no[] = {
      {"y", MessageBoxAnswer::Yes}, {" YES ", MessageBoxAnswer::Yes}, {"", MessageBoxAnswer::Yes},
      {"n", MessageBoxAnswer::No},  {"No", MessageBoxAnswer::No},     {"north", std::nullopt},
      {"yn", std::nullopt},
  };
  for (const auto& c : yes_no) EXPECT_EQ(box_answer(c.line, MessageBoxButtons::YesNo), c.answer) << c.line;
  // With only an Ok button, any line, even "n", answers Ok.
  EXPECT_EQ(box_answer("n", MessageBoxButtons::Ok), MessageBoxAnswer::Ok);
  EXPECT_EQ(box_answer("", MessageBoxButtons::Ok), MessageBoxAnswer::Ok);
}

}  // namespace
}  // namespace frontend::plain
