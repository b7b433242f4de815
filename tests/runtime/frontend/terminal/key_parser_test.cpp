// The key parser against what terminals send: every key of every kind, sequences split
// across reads, and garbage, which must drop and never take a good key with it.
#include "runtime/frontend/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/display/keyboard.h"
#include "runtime/frontend/terminal/key_sequences.h"

namespace frontend::terminal {
namespace {

constexpr uint32_t kShift = rt::kModifierShift, kCtrl = rt::kModifierCtrl, kAlt = rt::kModifierAlt;

using rt::KeyEvent;
namespace keys = rt::keys;

KeyEvent f(int n, uint32_t modifiers = 0) { return typed(rt::function_key(n), modifiers); }
// A code page 437 character above 127, or a control code typed with Ctrl.
KeyEvent code(int c, uint32_t modifiers = 0) {
  return typed(rt::character_key(static_cast<uint8_t>(c)), modifiers);
}

std::string describe(const std::vector<KeyEvent>& keys) {
  std::string text;
  for (const KeyEvent& k : keys) {
    text += std::to_string(k.key.code) + (k.down ? " down" : " up") + "/" +
            std::to_string(k.modifiers.value_or(0)) + " ";
  }
  return text;
}

// Feeds the reads one after the other, then lets the wait for more run out.
std::vector<KeyEvent> parse_reads(const std::vector<std::string>& reads, bool flush = true) {
  KeyParser parser;
  std::vector<KeyEvent> keys;
  for (const std::string& r : reads) parser.feed(r, keys);
  if (flush) parser.flush(keys);
  EXPECT_FALSE(flush && parser.waiting());
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<KeyEvent> keys;
};

using namespace std::string_literals;

const std::vector<Case> kCases = {
    // Characters and the control characters that keys send.
    {"letter", "a", {typed('a')}},
    {"capital", "A", {typed('A')}},
    {"space", " ", {typed(' ')}},
    {"carriage return is Enter", "\r", {typed(keys::kEnter)}},
    {"line feed is Enter", "\n", {typed(keys::kEnter)}},
    {"DEL is Backspace", "\x7f", {typed(keys::kBackspace)}},
    {"BS is Backspace", "\b", {typed(keys::kBackspace)}},
    {"tab", "\t", {typed(keys::kTab)}},
    {"Ctrl+C is a key", "\x03", {typed('c', kCtrl)}},
    {"Ctrl+A", "\x01", {typed('a', kCtrl)}},
    {"Ctrl+Z", "\x1a", {typed('z', kCtrl)}},
    {"Ctrl+backslash", "\x1c", {code(28, kCtrl)}},
    {"Ctrl+space", "\0"s, {code(0, kCtrl)}},
    {"several in one read", "ab\x1b[Ac", {typed('a'), typed('b'), typed(keys::kUp), typed('c')}},
    // Arrows and the editing keys, in xterm's two cursor modes and VT220's numbers.
    {"up", "\x1b[A", {typed(keys::kUp)}},
    {"down", "\x1b[B", {typed(keys::kDown)}},
    {"right", "\x1b[C", {typed(keys::kRight)}},
    {"left", "\x1b[D", {typed(keys::kLeft)}},
    {"up, application mode", "\x1bOA", {typed(keys::kUp)}},
    {"left, application mode", "\x1bOD", {typed(keys::kLeft)}},
    {"home", "\x1b[H", {typed(keys::kHome)}},
    {"home, application mode", "\x1bOH", {typed(keys::kHome)}},
    {"home, VT", "\x1b[1~", {typed(keys::kHome)}},
    {"home, rxvt", "\x1b[7~", {typed(keys::kHome)}},
    {"end", "\x1b[F", {typed(keys::kEnd)}},
    {"end, application mode", "\x1bOF", {typed(keys::kEnd)}},
    {"end, VT", "\x1b[4~", {typed(keys::kEnd)}},
    {"end, rxvt", "\x1b[8~", {typed(keys::kEnd)}},
    {"insert", "\x1b[2~", {typed(keys::kInsert)}},
    {"delete", "\x1b[3~", {typed(keys::kDelete)}},
    {"page up", "\x1b[5~", {typed(keys::kPageUp)}},
    {"page down", "\x1b[6~", {typed(keys::kPageDown)}},
    {"shift+tab", "\x1b[Z", {typed(keys::kTab, kShift)}},
    {"keypad enter", "\x1bOM", {typed(keys::kEnter)}},
    // Function keys: xterm, VT220 and the Linux console.
    {"F1 xterm", "\x1bOP", {f(1)}},
    {"F2 xterm", "\x1bOQ", {f(2)}},
    {"F3 xterm", "\x1bOR", {f(3)}},
    {"F4 xterm", "\x1bOS", {f(4)}},
    {"F1 VT", "\x1b[11~", {f(1)}},
    {"F2 VT", "\x1b[12~", {f(2)}},
    {"F3 VT", "\x1b[13~", {f(3)}},
    {"F4 VT", "\x1b[14~", {f(4)}},
    {"F5", "\x1b[15~", {f(5)}},
    {"F6", "\x1b[17~", {f(6)}},
    {"F7", "\x1b[18~", {f(7)}},
    {"F8", "\x1b[19~", {f(8)}},
    {"F9", "\x1b[20~", {f(9)}},
    {"F10", "\x1b[21~", {f(10)}},
    {"F11", "\x1b[23~", {f(11)}},
    {"F12", "\x1b[24~", {f(12)}},
    {"F1 console", "\x1b[[A", {f(1)}},
    {"F2 console", "\x1b[[B", {f(2)}},
    {"F3 console", "\x1b[[C", {f(3)}},
    {"F4 console", "\x1b[[D", {f(4)}},
    {"F5 console", "\x1b[[E", {f(5)}},
    // Modifiers as xterm reports them.
    {"ctrl+up", "\x1b[1;5A", {typed(keys::kUp, kCtrl)}},
    {"alt+left", "\x1b[1;3D", {typed(keys::kLeft, kAlt)}},
    {"shift+F1", "\x1b[1;2P", {f(1, kShift)}},
    {"ctrl+shift+F5", "\x1b[15;6~", {f(5, kShift | kCtrl)}},
    {"ctrl+delete", "\x1b[3;5~", {typed(keys::kDelete, kCtrl)}},
    {"meta counts as alt", "\x1b[1;9C", {typed(keys::kRight, kAlt)}},
    {"ctrl+F1, older xterm", "\x1bO5P", {f(1, kCtrl)}},
    // ESC and a key: Alt with that key; ESC alone: Escape once the wait runs out.
    {"alt+x", "\x1bx", {typed('x', kAlt)}},
    {"alt+enter", "\x1b\r", {typed(keys::kEnter, kAlt)}},
    {"alt+ctrl+a", "\x1b\x01", {typed('a', kCtrl | kAlt)}},
    {"escape", "\x1b", {typed(keys::kEscape)}},
    {"two escapes", "\x1b\x1b", {typed(keys::kEscape), typed(keys::kEscape)}},
    {"escape before a sequence", "\x1b\x1b[A", {typed(keys::kEscape), typed(keys::kUp)}},
    {"alt+[ typed", "\x1b[", {typed('[', kAlt)}},
    {"alt+O typed", "\x1bO", {typed('O', kAlt)}},
    // UTF-8 becomes the code page's character.
    {"e acute", "\xc3\xa9", {code(0x82)}},
    {"u diaeresis", "\xc3\xbc", {code(0x81)}},
    {"pound", "\xc2\xa3", {code(0x9c)}},
    {"full block", "\xe2\x96\x88", {code(219)}},
    {"alt+e acute", "\x1b\xc3\xa9", {code(0x82, kAlt)}},
    {"no such character", "\xe2\x82\xac" "a", {typed('a')}},
    {"emoji", "\xf0\x9f\x98\x80" "b", {typed('b')}},
    // Garbage: dropped, and what follows still arrives.
    {"unknown numbered key", "\x1b[99~a", {typed('a')}},
    {"a terminal's answer", "\x1b[?1;2cb", {typed('b')}},
    {"focus report", "\x1b[Ic", {typed('c')}},
    {"three parameters", "\x1b[27;5;13~d", {typed('d')}},
    {"console letter past F5", "\x1b[[Fe", {typed('e')}},
    {"sequence broken by a control", "\x1b[1\x03", {typed('c', kCtrl)}},
    {"sequence broken by escape", "\x1b[1;\x1b[B", {typed(keys::kDown)}},
    {"cut sequence", "\x1b[1;5", {}},
    {"cut console sequence", "\x1b[[", {}},
    {"cut character", "\xc3", {}},
    {"lone continuation byte", "\x80x", {typed('x')}},
    {"byte that begins nothing", "\xff\xc0y", {typed('y')}},
    {"lead without continuation", "\xc3z", {typed('z')}},
    {"overlong form of a character", "\xe0\x83\x87x", {typed('x')}},
    {"overlong two-byte form", "\xc1\x81y", {typed('y')}},
    {"UTF-16 surrogate", "\xed\xa0\x80z", {typed('z')}},
    {"overlong parameters", "\x1b[" + std::string(100, '1') + "~q", {typed('q')}},
    {"huge number", "\x1b[99999999999999999999~r", {typed('r')}},
    {"paste markers", "\x1b[200~hi\x1b[201~", {typed('h'), typed('i')}},
};

TEST(KeyParser, EverySequenceInOneRead) {
  for (const Case& c : kCases) {
    EXPECT_EQ(parse_reads({c.bytes}), c.keys) << c.name << ": " << describe(parse_reads({c.bytes}));
  }
}

// A key split across reads waits for its rest, whatever the split.
TEST(KeyParser, EverySequenceByteByByte) {
  for (const Case& c : kCases) {
    std::vector<std::string> reads;
    for (char b : c.bytes) reads.emplace_back(1, b);
    EXPECT_EQ(parse_reads(reads), c.keys) << c.name;
  }
}

TEST(KeyParser, WhatMayGrowWaitsUntilFlushed) {
  for (const std::string& start : {"\x1b"s, "\x1b["s, "\x1bO"s, "\x1b[1;"s, "\x1b[["s, "\xe2\x96"s}) {
    KeyParser parser;
    std::vector<KeyEvent> keys;
    parser.feed(start, keys);
    EXPECT_TRUE(keys.empty()) << describe(keys);
    EXPECT_TRUE(parser.waiting()) << describe(keys);
  }
  KeyParser parser;
  std::vector<KeyEvent> keys;
  parser.feed("\x1b", keys);
  parser.feed("[", keys);
  parser.feed("2", keys);
  EXPECT_TRUE(keys.empty());
  parser.feed("~", keys);
  EXPECT_EQ(keys, std::vector<KeyEvent>{typed(keys::kInsert)});
  EXPECT_FALSE(parser.waiting());
}

// Whatever bytes come, in whatever pieces, the parser ends without waiting and gives the
// same keys as when they come at once; bytes are drawn mostly from those that begin and
// continue sequences.
TEST(KeyParser, RandomBytesInRandomPiecesGiveTheSameKeys) {
  std::mt19937 random(20261212);
  const std::string alphabet = "\x1b\x1b\x1b[[O;;0123456789~ABCDHFPZM\x03\r\x7f\xc3\xa9\xe2\x96\x88\x80\xff"s;
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(1, 40)(random);
    for (int i = 0; i < length; ++i) {
      bytes += random() % 8 == 0 ? static_cast<char>(random() % 256)
                                 : alphabet[random() % alphabet.size()];
    }
    std::vector<std::string> pieces;
    for (size_t at = 0; at < bytes.size();) {
      const size_t n = std::uniform_int_distribution<size_t>(1, 5)(random);
      pieces.push_back(bytes.substr(at, n));
      at += n;
    }
    ASSERT_EQ(parse_reads(pieces), parse_reads({bytes})) << "round " << round;
  }
}

TEST(KeyParser, CodePage437CodesOfUnicode) {
  EXPECT_EQ(code_page_437_code(U'\u00e9'), 0x82);
  EXPECT_EQ(code_page_437_code(U'\u2588'), 219);
  EXPECT_EQ(code_page_437_code(U'\u00a0'), 255);
  EXPECT_EQ(code_page_437_code(U'a'), 0);  // ASCII is no business of this table
  EXPECT_EQ(code_page_437_code(U'\u263a'), 0);  // nor the pictographs of the control codes
  EXPECT_EQ(code_page_437_code(U'\u20ac'), 0);
}

}  // namespace
}  // namespace frontend::terminal
