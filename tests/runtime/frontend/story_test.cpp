// What the screen tells a listener: the compass found among the rows and said in words.
#include "runtime/frontend/story.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

// E and W are read from the rule row beside its cross, N and S from the rows just above and below
// it. A letter only counts where it stands alone, so "NO" gives no north.
TEST(Story, TheCompassAndItsExits) {
  const std::string rule = "*-----*   +   *-----*";
  const std::string rule_east = "*-----*   + E *-----*";
  const std::string rule_both = "*-----* W + E *-----*";
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::optional<size_t> rule_row;
    const char* said;
  };
  // A case with rule_row nullopt expects no compass, and its empty sentence is never checked.
  const Case cases[] = {
      {"every way", {"Title", "          N", rule_both, "          S"}, 2, "Exits: north, east, south, west."},
      {"east only", {"", rule_east, ""}, 1, "Exits: east."},
      {"none", {rule}, 0, "No exits."},
      {"a letter that is no N", {"         NO", rule, "  S  "}, 1, "Exits: south."},
      {"no compass: a rule of words", {"*-- ROOM + HALL --*"}, std::nullopt, ""},
      {"no compass: dashes without a cross", {"*-----------*"}, std::nullopt, ""},
      {"no compass at all", {"A lane.", ">"}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Compass> compass = find_compass(c.rows);
    ASSERT_EQ(compass.has_value(), c.rule_row.has_value());
    if (!compass) continue;
    EXPECT_EQ(compass->rule_row, *c.rule_row);
    EXPECT_EQ(exits_sentence(*compass), c.said);
    EXPECT_TRUE(compass->covers(*c.rule_row));
    // covers takes in the rule row but not a row two below it.
    EXPECT_FALSE(compass->covers(*c.rule_row + 2));
  }
}

}  // namespace
}  // namespace frontend
