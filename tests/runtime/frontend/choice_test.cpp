// Our own options come off the command line; everything else stays the script's.
#include "runtime/frontend/choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/command_line.h"

namespace frontend {
namespace {

// The options taken off the command line, paired with the single string the script would see as
// its command line.
struct Parsed {
  OwnOptions options;
  std::string script_line;  // what start-up makes the script's command-line string
};

// Builds an argv from the words and hands it to take_own_options, then joins what is left the way
// start-up does.
Parsed parse(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // Each call's words are kept in this static store, so the char pointers that options.rest holds
  // stay valid after parse returns and while the test compares them.
  static std::vector<std::vector<std::string>> keep;  // the pointers outlive the call
  keep.push_back(words);
  std::vector<char*> stable;
  for (std::string& w : keep.back()) stable.push_back(w.data());
  stable.push_back(nullptr);
  // The count leaves out the trailing null, as argc does: {"marrowick", "a"} gives 2.
  Parsed p{take_own_options(static_cast<int>(stable.size()) - 1, stable.data()), {}};
  // rest_count is passed with rest.data(), so the join stops before rest's closing null.
  p.script_line = rt::join_command_line(p.options.rest_count(), p.options.rest.data());
  return p;
}

TEST(OwnOptions, AreTakenOffAndTheRestJoinsAsBefore) {
  struct Case {
    std::vector<std::string> argv;
    bool help, version;
    const char* script_line;
  };
  // Only the exact spellings "--help", "-h" and "--version", plus "--window" wherever it stands,
  // are taken. Other case, "=value" or a single dash reach the script unchanged, in their order.
  const Case cases[] = {
      {{"marrowick"}, false, false, ""},
      {{"marrowick", "--help"}, true, false, ""},
      {{"marrowick", "-h", "two", "words"}, true, false, "two words"},
      {{"marrowick", "--version"}, false, true, ""},
      {{"marrowick", "--nonsense"}, false, false, "--nonsense"},
      {{"marrowick", "-display", ":3", "a", "--HELP"}, false, false, "-display :3 a --HELP"},
      {{"marrowick", "x", "--window", "y"}, false, false, "x y"},
      {{"marrowick", "--help=yes", "-help"}, false, false, "--help=yes -help"},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.argv);
    EXPECT_EQ(p.options.help, c.help) << c.script_line;
    EXPECT_EQ(p.options.version, c.version) << c.script_line;
    EXPECT_EQ(p.script_line, c.script_line);
    // The program name always stays first in what is left.
    EXPECT_STREQ(p.options.rest.front(), c.argv.front().c_str());
    // The rest ends with a null pointer, like an argv.
    EXPECT_EQ(p.options.rest.back(), nullptr);
  }
}

TEST(OwnOptions, TheFirstBuiltFrontEndIsTheDefaultAndAnOptionPicksByName) {
  const auto& built = built_front_ends();
  ASSERT_FALSE(built.empty());
  // With no option, the first built front end is chosen.
  EXPECT_EQ(parse({"marrowick"}).options.front_end, built.front());
  for (const FrontEnd* front_end : built) {
    // Each built front end is picked by "--" plus its name, and the word after it still goes to
    // the script.
    Parsed p = parse({"marrowick", "--" + std::string(front_end->name), "rest"});
    EXPECT_EQ(p.options.front_end, front_end);
    EXPECT_EQ(p.script_line, "rest");
  }
}

// The Windows console program starts in the line mode: a program may prefer a front end
// other than the first, which an option still overrides; a name the build lacks leaves
// the first.
TEST(OwnOptions, AProgramMayPreferAnotherDefault) {
  const auto& built = built_front_ends();
  ASSERT_FALSE(built.empty());
  const FrontEnd* last = built.back();
  // The preference is shared state that later parses see. The name that no build has, used at the
  // end, falls back to the first, so later tests start from the usual default.
  prefer_front_end(last->name);
  EXPECT_EQ(default_front_end(), last);
  EXPECT_EQ(parse({"marrowick"}).options.front_end, last);
  EXPECT_EQ(parse({"marrowick", "--" + std::string(built.front()->name)}).options.front_end, built.front());
  prefer_front_end("no-such-front-end");
  EXPECT_EQ(parse({"marrowick"}).options.front_end, built.front());
}

// A front end this build lacks is no option of ours: the script gets the word.
TEST(OwnOptions, AFrontEndNotBuiltStaysAnArgument) {
  Parsed p = parse({"marrowick", "--no-such-front-end"});
  EXPECT_EQ(p.options.front_end, built_front_ends().front());
  EXPECT_EQ(p.script_line, "--no-such-front-end");
}

TEST(OwnOptions, ScaleAndFullscreenAreTheWindowsAndABadScaleIsAnError) {
  struct Case {
    std::vector<std::string> argv;
    int scale;
    bool fullscreen;
    const char* script_line;
    const char* error;  // a part of the message; "" for none
  };
  // Scale is 1 when not given and 0 when it was rejected. The value may follow as the next word or
  // after "=". Only whole numbers from 1 to 16 are taken. "--SCALE" is not ours and goes to the
  // script.
  const Case cases[] = {
      {{"marrowick", "a"}, 1, false, "a", ""},
      {{"marrowick", "--scale", "2", "a"}, 2, false, "a", ""},
      {{"marrowick", "--scale=16"}, 16, false, "", ""},
      {{"marrowick", "a", "--fullscreen", "b"}, 1, true, "a b", ""},
      {{"marrowick", "--fullscreen", "--scale", "3"}, 3, true, "", ""},
      {{"marrowick", "--scale", "0"}, 0, false, "", "not \"0\""},
      {{"marrowick", "--scale", "17"}, 0, false, "", "from 1 to 16"},
      {{"marrowick", "--scale", "2x"}, 0, false, "", "not \"2x\""},
      {{"marrowick", "--scale", "-2"}, 0, false, "", "not \"-2\""},
      {{"marrowick", "--scale="}, 0, false, "", "not \"\""},
      {{"marrowick", "--scale"}, 0, false, "", "after it"},
      {{"marrowick", "--SCALE", "2"}, 1, false, "--SCALE 2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : c.argv[0]);
    Parsed p = parse(c.argv);
    EXPECT_EQ(p.options.window.scale, c.scale);
    EXPECT_EQ(p.options.window.fullscreen, c.fullscreen);
    EXPECT_EQ(p.script_line, c.script_line);
    // An empty expected message means the parse must leave no error at all.
    if (*c.error == '\0') {
      EXPECT_EQ(p.options.error, "");
    } else {
      EXPECT_NE(p.options.error.find(c.error), std::string::npos) << p.options.error;
    }
  }
}

TEST(OwnOptions, NoArgumentVectorStillNamesTheProgram) {
  // Even with no arguments the rest is the program name "marrowick" followed by the closing null,
  // so it holds two entries.
  OwnOptions options = take_own_options(0, nullptr);
  ASSERT_EQ(options.rest.size(), 2u);
  EXPECT_STREQ(options.rest[0], "marrowick");
}

}  // namespace
}  // namespace frontend
