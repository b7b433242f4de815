// The one UTF-8 decoder the terminal's key parser and the line mode read typed text with.
#include "runtime/frontend/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace frontend {
namespace {

using Kind = Utf8Step::Kind;

// Each case decodes a single step from the front of the bytes, and length is how many bytes that
// step used.
TEST(Utf8, EachFormDecodesOrIsRejectedAsItShould) {
  struct Case {
    const char* name;
    std::string bytes;
    Kind kind;
    char32_t character;
    size_t length;
  };
  // An Invalid step always uses 1 byte, so the caller skips only the bad lead byte; in "lead then
  // ASCII" the 'a' is read by the next step. An Incomplete step reports the bytes present so far,
  // for example 2 for E2 82, which then wait for more.
  const Case cases[] = {
      {"ASCII", "a", Kind::Character, U'a', 1},
      {"two bytes", "\xC3\x87", Kind::Character, U'\u00C7', 2},
      {"three bytes", "\xE2\x82\xAC", Kind::Character, U'\u20AC', 3},
      {"four bytes", "\xF0\x9F\x98\x80", Kind::Character, U'\U0001F600', 4},
      {"last code point", "\xF4\x8F\xBF\xBF", Kind::Character, U'\U0010FFFF', 4},
      {"followed by more", "\xC3\xA9x", Kind::Character, U'\u00E9', 2},
      {"overlong two-byte", "\xC1\x81", Kind::Invalid, 0, 1},
      {"overlong three-byte", "\xE0\x83\x87", Kind::Invalid, 0, 1},
      {"overlong four-byte", "\xF0\x80\x80\x80", Kind::Invalid, 0, 1},
      {"UTF-16 surrogate", "\xED\xA0\x80", Kind::Invalid, 0, 1},
      {"past Unicode", "\xF4\x90\x80\x80", Kind::Invalid, 0, 1},
      {"lead byte past F4", "\xF5\x80\x80\x80", Kind::Invalid, 0, 1},
      {"stray continuation", "\x80", Kind::Invalid, 0, 1},
      {"lead then ASCII", "\xC3" "a", Kind::Invalid, 0, 1},
      {"cut short", "\xE2\x82", Kind::Incomplete, 0, 2},
      {"lead byte alone", "\xF0", Kind::Incomplete, 0, 1},
      {"cut short after an invalid second byte", "\xE0\x80", Kind::Invalid, 0, 1},
      {"a surrogate cut short", "\xED\xA0", Kind::Invalid, 0, 1},
  };
  // When a form can never become valid, even while cut short, it is Invalid and not Incomplete. E0
  // must be followed by A0 to BF, and ED followed by A0 would start a surrogate.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Step step = decode_utf8(c.bytes);
    EXPECT_EQ(step.kind, c.kind);
    EXPECT_EQ(step.length, c.length);
    // character is meaningful only for a decoded character, so it is not checked for the other
    // kinds.
    if (c.kind == Kind::Character) {
      EXPECT_EQ(step.character, c.character);
    }
  }
}

}  // namespace
}  // namespace frontend
