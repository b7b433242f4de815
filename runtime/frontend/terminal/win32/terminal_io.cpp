// The terminal on Windows: the console in its virtual-terminal modes, so that the same
// escape sequences draw (ENABLE_VIRTUAL_TERMINAL_PROCESSING) and keys arrive as the same
// sequences (ENABLE_VIRTUAL_TERMINAL_INPUT), in UTF-8. The loop sleeps on the console's
// input handle and an event that other threads and the console's control handler set.
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "runtime/display/screen_text.h"
#include "runtime/frontend/terminal/terminal_io.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#ifndef DISABLE_NEWLINE_AUTO_RETURN
#define DISABLE_NEWLINE_AUTO_RETURN 0x0008
#endif
#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif

namespace frontend::terminal::io {

namespace {

constexpr char kEnterModes[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr char kLeaveModes[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr DWORD kRecordsPerRead = 128;
// Windows ends the process this long after a close event's handler was called; the
// handler waits, so that the game's own exit ends it first.
constexpr DWORD kCloseHandlerWaitMs = 4000;

struct ConsoleTerminal {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD saved_input_mode = 0;
  DWORD saved_output_mode = 0;
  UINT saved_input_code_page = 0;
  UINT saved_output_code_page = 0;
  std::atomic<bool> entered{false};
  std::atomic<HANDLE> wake_event{nullptr};
  bool input_open = true;           // the loop's thread only
  wchar_t pending_high_surrogate = 0;
  std::atomic<int> close_signal{0};
};
ConsoleTerminal g_console;

BOOL WINAPI on_console_event(DWORD event) {
  g_console.close_signal.store(1);
  if (HANDLE wake_event = g_console.wake_event.load()) SetEvent(wake_event);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(kCloseHandlerWaitMs);
  return TRUE;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// In virtual-terminal input mode a key's sequence comes as the characters of key-down
// records, in UTF-16; the parser wants UTF-8 bytes.
void take_character(wchar_t unit, std::string& out) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    g_console.pending_high_surrogate = unit;
    return;
  }
  char32_t c = unit;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (g_console.pending_high_surrogate == 0) return;
    c = 0x10000 + ((static_cast<char32_t>(g_console.pending_high_surrogate) - 0xD800) << 10) + (unit - 0xDC00);
  }
  g_console.pending_high_surrogate = 0;
  rt::append_utf8(c, out);
}

void read_records(WaitResult& happened) {
  INPUT_RECORD records[kRecordsPerRead];
  DWORD count = 0;
  if (!ReadConsoleInputW(g_console.input, records, kRecordsPerRead, &count)) {
    happened.input_ended = true;
    g_console.input_open = false;
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& r = records[i];
    if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) happened.resized = true;
    if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
    const wchar_t unit = r.Event.KeyEvent.uChar.UnicodeChar;
    if (unit == 0) continue;  // a modifier or a key the console sends no text for
    for (WORD n = 0; n < std::max<WORD>(1, r.Event.KeyEvent.wRepeatCount); ++n)
      take_character(unit, happened.input);
  }
}

}  // namespace

bool attached_to_terminal() {
  return is_console(GetStdHandle(STD_INPUT_HANDLE)) && is_console(GetStdHandle(STD_OUTPUT_HANDLE));
}
bool error_output_is_terminal() { return is_console(GetStdHandle(STD_ERROR_HANDLE)); }

bool enter() {
  g_console.input = GetStdHandle(STD_INPUT_HANDLE);
  g_console.output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!GetConsoleMode(g_console.input, &g_console.saved_input_mode) ||
      !GetConsoleMode(g_console.output, &g_console.saved_output_mode))
    return false;
  // Consoles before Windows 10 know no virtual-terminal sequences: refused here.
  if (!SetConsoleMode(g_console.output, g_console.saved_output_mode | ENABLE_PROCESSED_OUTPUT |
                                            ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                            DISABLE_NEWLINE_AUTO_RETURN))
    return false;
  // Ctrl+C is a key of the game (no processed input), and a click must not start a
  // selection that stops the output (no quick edit).
  const DWORD input_mode = ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
  if (!SetConsoleMode(g_console.input, input_mode)) {
    SetConsoleMode(g_console.output, g_console.saved_output_mode);
    return false;
  }
  g_console.saved_input_code_page = GetConsoleCP();
  g_console.saved_output_code_page = GetConsoleOutputCP();
  SetConsoleCP(CP_UTF8);
  SetConsoleOutputCP(CP_UTF8);
  g_console.wake_event.store(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  SetConsoleCtrlHandler(on_console_event, TRUE);
  g_console.entered.store(true);
  write_all(kEnterModes);
  return true;
}

void enter_again() {}  // a console is never stopped and continued

void leave() {
  if (!g_console.entered.exchange(false)) return;
  write_all(kLeaveModes);
  SetConsoleMode(g_console.input, g_console.saved_input_mode);
  SetConsoleMode(g_console.output, g_console.saved_output_mode);
  SetConsoleCP(g_console.saved_input_code_page);
  SetConsoleOutputCP(g_console.saved_output_code_page);
}

CellSize size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(g_console.output, &info)) return {};
  return CellSize{info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

WaitResult wait(int64_t timeout_ms) {
  WaitResult happened;
  HANDLE handles[2] = {g_console.wake_event.load(), g_console.input};
  const DWORD count = g_console.input_open ? 2 : 1;
  const DWORD timeout = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
  const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, timeout);
  if (woke == WAIT_OBJECT_0 + 1) read_records(happened);
  if (woke == WAIT_FAILED) Sleep(1);  // never spin on a handle that went bad
  happened.close_signal = g_console.close_signal.exchange(0) != 0;
  return happened;
}

void wake() {
  if (HANDLE wake_event = g_console.wake_event.load()) SetEvent(wake_event);
}

// A console has no reader that could stop reading (a selection in its window can hold a
// write for a while: the exit does not wait for the output's lock for ever).
void stop_writing() {}

Written write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 16));
    if (!WriteFile(g_console.output, bytes.data(), chunk, &written, nullptr) || written == 0) {
      return Written::Gone;
    }
    bytes.remove_prefix(written);
  }
  return Written::All;
}

}  // namespace frontend::terminal::io
