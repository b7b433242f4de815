/*
 * Turns a trace setting into a topic bit mask and a destination, then writes timestamped lines
 * there under one mutex. start_trace first stops any earlier trace, splits the setting on commas
 * into topic words and a file= path, opens the destination, records the start time and only then
 * publishes the bits. trace_line checks the stream again under the mutex, so a line racing
 * stop_trace is dropped. stop_trace clears the bits before closing an owned file.
 */
#include "runtime/host/trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "runtime/host/fatal.h"
#include "runtime/host/host.h"

namespace host {

namespace trace_detail {
// Zero means off; tracing() reads it without the mutex, so start_trace stores it last and
// stop_trace clears it first.
std::atomic<uint32_t> topics{0};
}

namespace {

struct TraceLog {
  std::mutex guard;  // one line at a time, whole, from any thread
  std::FILE* out = nullptr;
  // Set only for a file opened here; standard error is never closed.
  bool owns_file = false;
  // Start time in monotonic microseconds; each line prints its offset from this.
  int64_t start_us = 0;
};

// Never destroyed: a detached thread may trace while the process ends.
TraceLog& log() {
  static TraceLog& l = *new TraceLog;
  return l;
}

struct TopicName {
  const char* name;
  uint32_t bits;
};
constexpr TopicName kTopicNames[] = {
    {"keys", static_cast<uint32_t>(TraceTopic::keys)},
    {"frames", static_cast<uint32_t>(TraceTopic::frames)},
    {"waits", static_cast<uint32_t>(TraceTopic::waits)},
    {"events", static_cast<uint32_t>(TraceTopic::events)},
};
constexpr uint32_t kAllTopics = [] {
  uint32_t bits = 0;
  for (const TopicName& t : kTopicNames) bits |= t.bits;
  return bits;
}();
constexpr char kAllWord[] = "all";

// "keys, frames, waits, events, all": what a setting may name.
std::string topic_list() {
  std::string list;
  for (const TopicName& t : kTopicNames) list += std::string(t.name) + ", ";
  return list + kAllWord;
}

const char* topic_name(TraceTopic topic) {
  for (const TopicName& t : kTopicNames) {
    if (t.bits == static_cast<uint32_t>(topic)) return t.name;
  }
  return "?";
}

uint32_t topic_bits(const std::string& word) {
  if (word == kAllWord) return kAllTopics;
  for (const TopicName& t : kTopicNames) {
    if (word == t.name) return t.bits;
  }
  // An unknown word adds no bits, so the other topics still apply.
  tell_user("MARROWICK_TRACE: no topic \"%s\" (%s).", word.c_str(), topic_list().c_str());
  return 0;
}

std::FILE* open_destination(const std::string& path, bool& owns) {
  owns = false;
  if (path.empty()) return stderr;
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    tell_user("MARROWICK_TRACE: cannot write %s: %s; tracing to standard error.", path.c_str(),
              std::strerror(errno));
    return stderr;
  }
  owns = true;
  return file;
}

}  // namespace

void start_trace(const char* setting) {
  stop_trace();
  if (setting == nullptr || *setting == '\0') return;
  uint32_t bits = 0;
  std::string path;
  std::string rest = setting;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string word = rest.substr(0, comma);
    // Adjacent or trailing commas give empty words, which are skipped: "keys,,file=/t" yields
    // "keys", "" and "file=/t".
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    // A later file= replaces an earlier one; "file=" alone means standard error.
    if (word.rfind("file=", 0) == 0) {
      path = word.substr(5);
    } else if (!word.empty()) {
      bits |= topic_bits(word);
    }
  }
  // With no topic, the log stays as stop_trace left it: no file is opened.
  if (bits == 0) {
    tell_user("MARROWICK_TRACE names no topic (%s); tracing is off.", topic_list().c_str());
    return;
  }
  TraceLog& l = log();
  {
    std::lock_guard<std::mutex> lock(l.guard);
    l.out = open_destination(path, l.owns_file);
    l.start_us = monotonic_microseconds();
  }
  trace_detail::topics.store(bits);
}

bool trace_writes_to_standard_error() {
  TraceLog& l = log();
  std::lock_guard<std::mutex> lock(l.guard);
  return trace_detail::topics.load() != 0 && l.out == stderr;
}

void start_trace_from_environment() { start_trace(std::getenv("MARROWICK_TRACE")); }

void stop_trace() {
  trace_detail::topics.store(0);
  TraceLog& l = log();
  std::lock_guard<std::mutex> lock(l.guard);
  if (l.owns_file) std::fclose(l.out);
  l.out = nullptr;
  l.owns_file = false;
}

void trace_line(TraceTopic topic, const char* format, ...) {
  TraceLog& l = log();
  std::lock_guard<std::mutex> lock(l.guard);
  if (l.out == nullptr) return;
  // For 1234567 microseconds the line opens with "   1234.567": milliseconds padded to seven
  // columns, then the topic left-aligned in six.
  const int64_t us = monotonic_microseconds() - l.start_us;
  std::fprintf(l.out, "%7lld.%03lld %-6s ", static_cast<long long>(us / 1000),
               static_cast<long long>(us % 1000), topic_name(topic));
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(l.out, format, arguments);
  va_end(arguments);
  std::fputc('\n', l.out);
  // Flushed line by line: the log is read after a hang or a crash.
  std::fflush(l.out);
}

}  // namespace host
