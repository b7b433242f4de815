// How the window's message box lays out its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/frontend/window/message_layout.h"

namespace {

// An empty text still gives one empty line, and a trailing line feed adds an empty last line. At 9
// columns "three four" is 10 characters, one too many, so it breaks at the space. A 12-letter word
// at 5 columns is cut after every 5 characters, and 0 columns puts each word on its own line.
TEST(MessageLayout, WrapsAtSpacesKeepsLineFeedsAndCutsLongWords) {
  struct Case {
    const char* text;
    size_t columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"Line:79\nRETURN without GOSUB\nContinue?", 60,
       {"Line:79", "RETURN without GOSUB", "Continue?"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
      {"a\n\nb", 5, {"a", "", "b"}},
      {"trailing\n", 20, {"trailing", ""}},
      {"exactly ten", 11, {"exactly ten"}},
      {"x y", 0, {"x", "y"}},
  };
  for (const Case& c : cases) {
    // Streaming the text names the failing case.
    EXPECT_EQ(frontend::window::wrap_message_text(c.text, c.columns), c.lines) << c.text;
  }
}

}  // namespace
