// The message box handed from the asking thread to the loop, and the keys that answer it.
#include "runtime/frontend/terminal/message_box.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "runtime/display/keyboard.h"
#include "runtime/frontend/terminal/key_sequences.h"

namespace frontend::terminal {
namespace {

using host::MessageBoxAnswer;
using host::MessageBoxButtons;

// The counter is atomic because count_wake runs on the asking thread while the test thread reads
// it. It is shared by every test, so the checks only ask for at least one wake.
std::atomic<int> g_wakes{0};
void count_wake() { ++g_wakes; }

// The loop's side: the question, once it is open.
Question wait_for_question(BoxHandoff& box) {
  // open_question gives nothing until the asker has posted its question, so the loop's side spins
  // with a yield until one appears.
  for (;;) {
    if (std::optional<Question> q = box.open_question()) return *q;
    std::this_thread::yield();
  }
}

TEST(BoxHandoff, TheLoopSeesTheQuestionAndItsAnswerReturns) {
  BoxHandoff box;
  // ask blocks until it is answered, so it must run on a thread of its own; a deferred future
  // would run it only inside get() and never let the test answer.
  auto asked = std::async(std::launch::async, [&] {
    return box.ask("Line:5\nContinue?", "Unhandled Error #9", MessageBoxButtons::YesNo, count_wake);
  });
  const Question q = wait_for_question(box);
  EXPECT_EQ(q.text, "Line:5\nContinue?");
  EXPECT_EQ(q.caption, "Unhandled Error #9");
  EXPECT_EQ(q.buttons, MessageBoxButtons::YesNo);
  EXPECT_GE(g_wakes.load(), 1);
  // This answer carries a serial the open question does not have, so it must be ignored. If it
  // were taken, the future below would return No rather than Yes.
  box.answer(q.serial + 1, MessageBoxAnswer::No);  // an answer to another question
  box.answer(q.serial, MessageBoxAnswer::Yes);
  EXPECT_EQ(asked.get(), MessageBoxAnswer::Yes);
  // Once answered, the question is closed, so the loop has nothing left to draw.
  EXPECT_FALSE(box.open_question().has_value());
}

TEST(BoxHandoff, ASecondAskerWaitsForTheFirstAnswer) {
  BoxHandoff box;
  auto first = std::async(std::launch::async,
                          [&] { return box.ask("first", "", MessageBoxButtons::Ok, count_wake); });
  const Question q1 = wait_for_question(box);
  auto second = std::async(std::launch::async,
                           [&] { return box.ask("second", "", MessageBoxButtons::YesNo, count_wake); });
  // The second asker is blocked behind the first, so the open question is still the first one.
  EXPECT_EQ(box.open_question()->text, "first");
  box.answer(q1.serial, MessageBoxAnswer::Ok);
  EXPECT_EQ(first.get(), MessageBoxAnswer::Ok);
  const Question q2 = wait_for_question(box);
  EXPECT_EQ(q2.text, "second");
  // Each question gets a fresh serial, so a late answer meant for q1 can never settle q2.
  EXPECT_NE(q2.serial, q1.serial);
  box.answer(q2.serial, MessageBoxAnswer::No);
  EXPECT_EQ(second.get(), MessageBoxAnswer::No);
}

TEST(BoxHandoff, ACloseAnswersAsABoxNobodySees) {
  // A close picks the answer a box would have if nobody saw it: No for Yes/No, and Ok for the
  // single OK button.
  for (auto [buttons, expected] : {std::pair{MessageBoxButtons::YesNo, MessageBoxAnswer::No},
                                   std::pair{MessageBoxButtons::Ok, MessageBoxAnswer::Ok}}) {
    BoxHandoff box;
    // The button set is copied into the lambda so the asking thread holds its own value.
    auto asked = std::async(std::launch::async, [&, b = buttons] { return box.ask("t", "c", b, count_wake); });
    wait_for_question(box);
    box.answer_for_close();
    EXPECT_EQ(asked.get(), expected);
  }
}

TEST(BoxHandoff, OnceThePlayerIsGoneNoQuestionWaits) {
  BoxHandoff box;
  auto asked = std::async(std::launch::async,
                          [&] { return box.ask("t", "c", MessageBoxButtons::YesNo, count_wake); });
  wait_for_question(box);
  // player_gone releases the waiting asker with No, and it makes every later ask return nullopt at
  // once instead of waiting.
  box.player_gone();
  EXPECT_EQ(asked.get(), MessageBoxAnswer::No);
  EXPECT_EQ(box.ask("later", "c", MessageBoxButtons::YesNo, count_wake), std::nullopt);
}

TEST(BoxKeys, WhatEachKeyAnswers) {
  using B = MessageBoxButtons;
  using A = MessageBoxAnswer;
  struct Case {
    rt::KeyEvent key;
    B buttons;
    std::optional<A> answer;
  };
  // Yes and No accept either letter case, and Enter and space pick Yes. Escape answers an OK box
  // but leaves a Yes/No box open, any key held with Alt or Ctrl is ignored, and letters answer
  // only a Yes/No box.
  const Case cases[] = {
      {typed('y'), B::YesNo, A::Yes},       {typed('Y'), B::YesNo, A::Yes},
      {typed('n'), B::YesNo, A::No},        {typed('N'), B::YesNo, A::No},
      {typed(rt::keys::kEnter), B::YesNo, A::Yes}, {typed(' '), B::YesNo, A::Yes},
      {typed(rt::keys::kEscape), B::YesNo, std::nullopt},
      {typed(rt::keys::kEnter), B::Ok, A::Ok},    {typed(rt::keys::kEscape), B::Ok, A::Ok},
      {typed(' '), B::Ok, A::Ok},           {typed('y'), B::Ok, std::nullopt},
      {typed('n'), B::Ok, std::nullopt},    {typed('x'), B::YesNo, std::nullopt},
      {typed(rt::function_key(1)), B::YesNo, std::nullopt},
      {typed('y', rt::kModifierAlt), B::YesNo, std::nullopt},
      {typed('y', rt::kModifierCtrl), B::YesNo, std::nullopt},
      {typed(rt::keys::kEnter, rt::kModifierAlt), B::Ok, std::nullopt},
  };
  for (const Case& c : cases) {
    // The failing key is printed as its code and its modifier bits, with 0 when modifiers is
    // empty.
    EXPECT_EQ(answer_of_key(c.key, c.buttons), c.answer) << c.key.key.code << " " << c.key.modifiers.value_or(0);
  }
}

}  // namespace
}  // namespace frontend::terminal
