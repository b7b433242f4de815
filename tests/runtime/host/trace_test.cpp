// The trace log: off and silent by default, the topics asked for and no others, whole
// lines from many threads, and a clear word for a setting it cannot use.
#include "runtime/host/trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits the text at line feeds. getline yields nothing after a trailing line feed, so N written
// lines give N entries.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

class TraceTest : public ::testing::Test {
 protected:
  // stop_trace closes the file before it is removed, and it leaves every topic off for the next
  // test.
  void TearDown() override {
    host::stop_trace();
    std::remove(path_.c_str());
  }
  // For example, setting("keys,waits") gives "keys,waits,file=" followed by this test's path.
  std::string setting(const std::string& topics) { return topics + ",file=" + path_; }
  // A file of this test's own: ctest runs the tests side by side, each in its process.
  std::string path_ = testing::TempDir() + "marrowick_trace_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
};

// Counts how often a trace argument is evaluated. It stays 0 only if MW_TRACE skips its arguments
// entirely when the topic is off.
int g_evaluated = 0;
int counted() { return ++g_evaluated; }

TEST_F(TraceTest, OffByDefaultEvaluatesNothing) {
  // A null setting and an empty one both leave tracing off.
  host::start_trace(nullptr);
  host::start_trace("");
  for (host::TraceTopic topic : {host::TraceTopic::keys, host::TraceTopic::frames,
                                 host::TraceTopic::waits, host::TraceTopic::events}) {
    EXPECT_FALSE(host::tracing(topic));
  }
  ::testing::internal::CaptureStderr();
  MW_TRACE(keys, "never %d", counted());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_evaluated, 0);
}

TEST_F(TraceTest, WritesTheTopicsAskedForOneLineEach) {
  host::start_trace(setting("keys,waits").c_str());
  EXPECT_TRUE(host::tracing(host::TraceTopic::keys));
  EXPECT_FALSE(host::tracing(host::TraceTopic::frames));
  MW_TRACE(keys, "key %s down", "'a'");
  MW_TRACE(frames, "frame %d", 1);
  MW_TRACE(waits, "sleeps");
  host::stop_trace();
  const std::vector<std::string> lines = lines_of(read_file(path_));
  // frames was not asked for, so its line is dropped. Two lines remain, keys then waits, in the
  // order they were traced.
  ASSERT_EQ(lines.size(), 2u);
  // Topic names are padded to six characters plus a space, so "keys" is followed by three spaces
  // and "waits" by two.
  EXPECT_NE(lines[0].find(" keys   key 'a' down"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(" waits  sleeps"), std::string::npos) << lines[1];
  EXPECT_FALSE(host::trace_writes_to_standard_error());
  // Each line starts with the milliseconds since the trace began.
  EXPECT_GE(std::stod(lines[0]), 0.0);
  // stop_trace turns every topic off again.
  EXPECT_FALSE(host::tracing(host::TraceTopic::keys));
}

TEST_F(TraceTest, AllTopicsToStandardError) {
  // "all" turns on every topic. With no file= part, the lines go to stderr.
  host::start_trace("all");
  EXPECT_TRUE(host::trace_writes_to_standard_error());
  ::testing::internal::CaptureStderr();
  MW_TRACE(events, "focus gained");
  MW_TRACE(frames, "frame 2");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("events focus gained\n"), std::string::npos) << err;
  EXPECT_NE(err.find("frames frame 2\n"), std::string::npos) << err;
}

TEST_F(TraceTest, AnUnknownTopicOrAnUnwritableFileIsSaidAndTheRestUsed) {
  ::testing::internal::CaptureStderr();
  // The misspelt topic and the unwritable file are each reported. The valid topic is still used,
  // and since the file cannot be written, its lines go to stderr.
  host::start_trace("kes,frames,file=/nonexistent-dir/trace.log");
  MW_TRACE(frames, "frame 3");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("marrowick: MARROWICK_TRACE: no topic \"kes\""), std::string::npos) << err;
  EXPECT_NE(err.find("marrowick: MARROWICK_TRACE: cannot write /nonexistent-dir/trace.log"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("frames frame 3\n"), std::string::npos) << err;
  ::testing::internal::CaptureStderr();
  // A setting that names a file but no topic traces nothing, and it says so on stderr.
  host::start_trace(("file=" + path_).c_str());
  EXPECT_FALSE(host::tracing(host::TraceTopic::keys));
  EXPECT_FALSE(host::trace_writes_to_standard_error());
  const std::string none = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(none.find("MARROWICK_TRACE names no topic"), std::string::npos) << none;
}

TEST_F(TraceTest, LinesFromManyThreadsStayWhole) {
  host::start_trace(setting("events").c_str());
  // Four threads of 200 lines make 800 lines. Any line split apart, or run into another thread's
  // line, changes that count.
  constexpr int kThreads = 4, kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) MW_TRACE(events, "thread %d line %d end", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  host::stop_trace();
  const std::vector<std::string> lines = lines_of(read_file(path_));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  for (const std::string& line : lines) {
    // The first "events" on each line must begin "events thread", so no other line's text is
    // wedged before it.
    ASSERT_EQ(line.find("events thread"), line.find("events")) << line;
    // Each line must end in " end", so no other line's text follows it.
    ASSERT_EQ(line.rfind(" end"), line.size() - 4) << line;
  }
}

}  // namespace
