// The line mode's input and output on Windows. Standard input may be a console or a
// pipe, neither of which can be waited on together with a wake, so a thread of its own
// reads it (a console through ReadConsoleW, for any character; a pipe or a file as
// bytes) and wakes the loop through an event. Output to a console goes through
// WriteConsoleW, so that every character shows whatever the console's code page;
// output to a pipe or a file is UTF-8 with CR LF line ends.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/frontend/plain/line_input.h"
#include "runtime/frontend/plain/plain_io.h"

namespace frontend::plain::io {

namespace {

constexpr DWORD kReadChunk = 4096;
constexpr size_t kWriteChunk = 1 << 14;  // characters or bytes a write hands over at once
// The reader waits while this much input has not been taken: an endless input costs
// no more memory than this.
constexpr size_t kMostPendingBytes = 1 << 16;
// Windows ends the process this long after a close event's handler was called; the
// handler waits, so that the game's own exit ends it first.
constexpr DWORD kCloseHandlerWaitMs = 4000;

struct WindowsLines {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  bool input_is_console = false;
  bool output_is_console = false;
  std::atomic<HANDLE> wake_event{nullptr};
  std::atomic<int> close_signal{0};
  std::mutex mutex;  // guards what the reader hands over
  std::condition_variable room;
  std::string pending;
  bool ended = false;
};
WindowsLines g_lines;

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void set_wake() {
  if (HANDLE event = g_lines.wake_event.load()) SetEvent(event);
}

BOOL WINAPI on_console_event(DWORD event) {
  g_lines.close_signal.store(1);
  set_wake();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(kCloseHandlerWaitMs);
  return TRUE;
}

std::string utf8_of(const wchar_t* units, int count) {
  if (count <= 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, units, count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, units, count, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring utf16_of(std::string_view text) {
  if (text.empty()) return {};
  const int count = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), count, nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), count, out.data(), size);
  return out;
}

// One read of standard input; false at its end.
bool read_some(std::string& bytes) {
  if (g_lines.input_is_console) {
    wchar_t units[kReadChunk];
    DWORD count = 0;
    if (!ReadConsoleW(g_lines.input, units, kReadChunk, &count, nullptr) || count == 0) return false;
    bytes = utf8_of(units, static_cast<int>(count));
    return !console_line_ends_input(bytes);
  }
  char chunk[kReadChunk];
  DWORD count = 0;
  if (!ReadFile(g_lines.input, chunk, kReadChunk, &count, nullptr) || count == 0) return false;
  bytes.assign(chunk, count);
  return true;
}

void reader_main() {
  for (;;) {
    std::string bytes;
    const bool more = read_some(bytes);
    {
      std::unique_lock<std::mutex> lock(g_lines.mutex);
      g_lines.pending += bytes;
      if (!more) g_lines.ended = true;
    }
    set_wake();
    if (!more) return;
    std::unique_lock<std::mutex> lock(g_lines.mutex);
    g_lines.room.wait(lock, [] { return g_lines.pending.size() < kMostPendingBytes; });
  }
}

}  // namespace

bool start() {
  g_lines.input = GetStdHandle(STD_INPUT_HANDLE);
  g_lines.output = GetStdHandle(STD_OUTPUT_HANDLE);
  g_lines.input_is_console = is_console(g_lines.input);
  g_lines.output_is_console = is_console(g_lines.output);
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (event == nullptr) return false;
  g_lines.wake_event.store(event);
  SetConsoleCtrlHandler(on_console_event, TRUE);
  if (g_lines.input == nullptr || g_lines.input == INVALID_HANDLE_VALUE) {
    g_lines.ended = true;  // no input at all: it has ended
  } else {
    std::thread(reader_main).detach();
  }
  return true;
}

void leave() {}

WaitResult wait(int64_t timeout_ms, bool want_input) {
  WaitResult happened;
  const DWORD timeout = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
  if (WaitForSingleObject(g_lines.wake_event.load(), timeout) == WAIT_FAILED) Sleep(1);
  if (want_input) {
    std::lock_guard<std::mutex> lock(g_lines.mutex);
    happened.input.swap(g_lines.pending);
    happened.input_ended = g_lines.ended;
    g_lines.room.notify_all();
  }
  happened.close_signal = g_lines.close_signal.exchange(0) != 0;
  return happened;
}

void wake() { set_wake(); }

namespace {

// A failed write to a pipe whose reader closed is the player gone; any other failure of a
// file or pipe is said with the system's number for it.
WriteResult failed_write() {
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) return {Written::ReaderGone, {}};
  return {Written::Failed, "system error " + std::to_string(error)};
}

}  // namespace

WriteResult write_text(std::string_view text) {
  if (g_lines.output_is_console) {
    // A console that takes no more has been closed: the player has gone with it.
    const std::wstring units = utf16_of(text);
    for (size_t at = 0; at < units.size();) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min(units.size() - at, kWriteChunk));
      if (!WriteConsoleW(g_lines.output, units.data() + at, chunk, &written, nullptr) || written == 0)
        return {Written::ReaderGone, {}};
      at += written;
    }
    return {};
  }
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 32);
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  std::string_view rest(bytes);
  while (!rest.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min(rest.size(), kWriteChunk));
    if (!WriteFile(g_lines.output, rest.data(), chunk, &written, nullptr)) return failed_write();
    if (written == 0) return {Written::Failed, "the output takes no bytes"};
    rest.remove_prefix(written);
  }
  return {};
}

}  // namespace frontend::plain::io
