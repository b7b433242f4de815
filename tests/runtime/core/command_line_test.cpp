/*
 * Tests the start-up helpers for the command line. They cover cutting the program path down to its
 * folder and joining the arguments into one line. They also cover spotting the chaining suffix on
 * a command line, then reading and deleting the handover file it names. ChainHandover gives each
 * test a fresh temporary folder, and write always creates the same file name inside it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>

#include "runtime/core/command_line.h"

namespace {

TEST(ExecutableFolder, CutAtTheLastSeparator) {
  struct Case { const char* path; const char* folder; };
  // Either slash counts as a separator, and the cut is made at the last one: "D:\\a:b/c\\m.exe"
  // keeps "D:\\a:b/c". A trailing separator is simply cut, so "/opt/mw/" gives "/opt/mw".
  const Case cases[] = {
      {"/usr/games/marrowick", "/usr/games"},
      {"C:\\GAMES\\MARROW.EXE", "C:\\GAMES"},
      {"C:MARROW.EXE", "C:"},               // only a drive colon: the drive itself
      {"C:\\MARROW.EXE", "C:"},             // cut at the slash behind the colon
      {"D:\\a:b/c\\m.exe", "D:\\a:b/c"},
      {"/marrowick", "/"},                  // the root, not an empty folder
      {"marrowick", ""},
      {"", ""},
      {"/opt/mw/", "/opt/mw"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::executable_folder(c.path), c.folder) << c.path;
}

TEST(CommandLine, ArgumentsAfterTheProgramNameJoinedWithOneSpace) {
  const char* none[] = {"marrowick", nullptr};
  const char* two[] = {"marrowick", "a", "b", nullptr};
  // Arguments are not quoted: the empty argument leaves two spaces in a row, and "\"q\"" keeps its
  // own quotes.
  const char* spaced[] = {"marrowick", "x y", "", "\"q\"", nullptr};
  const char* cut_short[] = {"marrowick", "a", nullptr, "never"};
  EXPECT_EQ(rt::join_command_line(1, none), "");
  EXPECT_EQ(rt::join_command_line(3, two), "a b");
  EXPECT_EQ(rt::join_command_line(4, spaced), "x y  \"q\"");
  EXPECT_EQ(rt::join_command_line(4, cut_short), "a");  // a null argument ends the list
  EXPECT_EQ(rt::join_command_line(0, nullptr), "");
  // A negative count is treated like zero.
  EXPECT_EQ(rt::join_command_line(-3, two), "");
}

TEST(ChainingCheck, RecognisesOnlyTheExactSuffix) {
  const std::string tag = rt::kChainTag;
  struct Case { std::string line; const char* file; std::string stripped; };
  // Only the tag followed by "chain", three characters that contain no slash of either kind, and
  // ".tmp" is accepted. The part before the tag may be empty; one space in front of it is dropped,
  // as in "a b ".
  const Case cases[] = {
      {tag + "chain123.tmp", "chain123.tmp", ""},
      {"a b " + tag + "chainABC.tmp", "chainABC.tmp", "a b"},
      {"x" + tag + "chainABC.tmp", "chainABC.tmp", "x"},  // no separating space: x stays
      {tag + "chain12.tmp", nullptr, ""},                  // 31 characters
      {tag + "chain123.tmq", nullptr, ""},
      {tag + "chair123.tmp", nullptr, ""},
      {"(unique-tag:=/@*$+_)chain123.tmp", nullptr, ""},
      {tag + "chain/...tmp", nullptr, ""},  // a path, not a file name
      {"x " + tag + "chain12/.tmp", nullptr, ""},
      {tag + "chain\\...tmp", nullptr, ""},
      {"chain123.tmp", nullptr, ""},
      {"", nullptr, ""},
  };
  for (const Case& c : cases) {
    std::optional<std::string> file = rt::chain_handover_file(c.line);
    if (c.file == nullptr) {
      EXPECT_FALSE(file.has_value()) << c.line;
      continue;
    }
    ASSERT_TRUE(file.has_value()) << c.line;
    EXPECT_EQ(*file, c.file);
    // The stripped line is checked only for lines that were recognised.
    EXPECT_EQ(rt::strip_chain_suffix(c.line), c.stripped) << c.line;
  }
}

class ChainHandover : public ::testing::Test {
 protected:
  // The random number keeps folders of runs side by side apart. remove_all clears anything left
  // over first, because create_directory reports false for a folder that already exists.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Builds running side by side must not share the folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("mw-chain-" + std::string(info->name()) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    // generic_string uses forward slashes, so write can append "/chainT01.tmp".
    folder_ = folder.generic_string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string write(const std::string& content) {
    std::string path = folder_ + "/chainT01.tmp";
    // Each case overwrites the same file. Binary mode writes "\r\n" and the embedded NUL byte
    // exactly as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string folder_;
};

TEST_F(ChainHandover, ReadsTheSavedDirectoryAndDeletesTheFile) {
  struct Case { std::string content; std::string directory; };
  // Only the text before the first line feed, carriage return or NUL is returned: "/srv/games\r\n"
  // gives "/srv/games". An empty file still gives a value, the empty string.
  const Case cases[] = {
      {"/srv/games", "/srv/games"},
      {"/srv/games\nrest", "/srv/games"},
      {"/srv/games\r\n", "/srv/games"},
      {std::string("/a b\0more", 9), "/a b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string path = write(c.content);
    std::optional<std::string> directory = rt::take_chain_handover(path);
    ASSERT_TRUE(directory.has_value());
    EXPECT_EQ(*directory, c.directory);
    EXPECT_FALSE(std::filesystem::exists(path)) << "file left behind";
  }
}

TEST_F(ChainHandover, AMissingFileGivesNothing) {
  // A missing file gives no value at all, which is not the same as the empty string an empty file
  // gives.
  EXPECT_FALSE(rt::take_chain_handover(folder_ + "/chainNO0.tmp").has_value());
}

}  // namespace
