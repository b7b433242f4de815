// The window front end: created through the toolkit on the main thread, which then
// runs the event loop for the rest of the process. The platform's loop takes the close
// request, Pause and Break, focus and visibility before the toolkit sees them.
#include "runtime/frontend/window/window.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/display/key_text.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/refresh.h"
#include "runtime/frontend/runtime_events.h"
#include "runtime/frontend/window/presenter.h"
#include "runtime/frontend/window/toolkit_keys.h"
#include "runtime/frontend/window/window_loop.h"
#include "runtime/frontend/window_options.h"
#include "runtime/host/fatal.h"
#include "runtime/host/host.h"
#include "runtime/host/trace.h"

namespace frontend::window {

namespace {

constexpr unsigned kDisplayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;  // 18
constexpr int kInitialWidth = 1024;
constexpr int kInitialHeight = 552;
constexpr unsigned kTimerDelayMs = 8;
// With nothing to draw the loop waits for events or a new frame, either of which wakes
// it; the limit only bounds a wake that could be missed. An unseen window is not woken
// for frames: it takes them in hand at this wait's end, four times a second, so that the
// ring of frames never fills.
constexpr int kNothingToDrawWaitMs = 1000;
constexpr int kUnseenWaitMs = 250;
constexpr char kWindowClass[] = "marrowick";

struct WindowState {
  int64_t last_display_us = 0;  // window thread only: the last display callback
  // Whether the window can be seen; the composer reads it to leave an unseen window
  // asleep. The event that shows the window again wakes the loop itself.
  std::atomic<bool> shown{true};
};
WindowState g_window;

// ---- drawing --------------------------------------------------------------------

void display_callback() {
  g_window.last_display_us = host::monotonic_microseconds();
  present_latest_frame();
}

void reshape_callback(int width, int height) { note_window_size(width, height); }

void timer_callback(int);

void schedule_timer() {
  glutTimerFunc(kTimerDelayMs, timer_callback, 0);
}

// The loop sleeps until an event arrives or there is something to draw, and no longer:
// waking in between would only cost processor time. While no frame waits to be drawn,
// the loop sleeps until an event or the composer's next frame wakes it. A frame that
// waits is drawn in the toolkit's next turn, at once, so the window wakes once for each
// new frame; but no sooner than the redisplay timer's period after the last one, the
// fastest the window ever redraws.
int wait_until_timer_ms() {
  if (!window_visible()) take_published_frames();
  if (!frame_waiting()) {
    // No size answer awaited is no reason to wake early.
    const int longest = window_visible() ? kNothingToDrawWaitMs : kUnseenWaitMs;
    const int size_wait_ms = wait_for_size_ms();
    return size_wait_ms > 0 ? std::min(longest, size_wait_ms) : longest;
  }
  const int64_t left_us =
      g_window.last_display_us + int64_t{kTimerDelayMs} * 1000 - host::monotonic_microseconds();
  if (left_us <= 0) {
    if (glutGetWindow() != 0) glutPostRedisplay();
    return 0;
  }
  return static_cast<int>(std::min<int64_t>((left_us + 999) / 1000, kTimerDelayMs));
}

// Asks for a redisplay when there is something to draw: a display callback with nothing
// new would only return, at the cost of the toolkit's work around it.
void timer_callback(int) {
  // The window may be gone if the toolkit ever saw a close request; asking for a
  // redisplay of no window would end the process from inside the toolkit.
  if (glutGetWindow() != 0 && frame_waiting()) glutPostRedisplay();
  schedule_timer();
}

// ---- keys -----------------------------------------------------------------------

// The toolkit's Shift, Ctrl and Alt bits are the runtime's; it has more (Super) that the
// runtime has no use for.
uint32_t callback_modifiers() {
  static_assert(GLUT_ACTIVE_SHIFT == rt::kModifierShift && GLUT_ACTIVE_CTRL == rt::kModifierCtrl &&
                GLUT_ACTIVE_ALT == rt::kModifierAlt);
  constexpr uint32_t kRuntimeBits = rt::kModifierShift | rt::kModifierCtrl | rt::kModifierAlt;
  return static_cast<uint32_t>(glutGetModifiers()) & kRuntimeBits;
}

void keyboard_down_callback(unsigned char key, int, int) {
  translate_char_key(key, true, callback_modifiers());
}
void keyboard_up_callback(unsigned char key, int, int) {
  translate_char_key(key, false, callback_modifiers());
}
void special_down_callback(int key, int, int) {
  translate_special_key(key, true, callback_modifiers());
}
void special_up_callback(int key, int, int) {
  translate_special_key(key, false, callback_modifiers());
}

// The mouse feeds no service in this program.
void mouse_callback(int, int, int, int) {}
void motion_callback(int, int) {}
void mouse_wheel_callback(int, int, int, int) {}

// Only reached if a close request slipped past the platform's loop.
void close_callback() { rt::close_request(); }

// ---- the runtime's own events ---------------------------------------------------

void on_focus(bool gained) {
  if (gained) rt::focus_gained(host::query_host_key_state());
  else rt::focus_lost();
}

void on_visible(bool shown) {
  MW_TRACE(events, "window %s", shown ? "shown" : "hidden");
  g_window.shown.store(shown, std::memory_order_relaxed);
  note_window_visible(shown);
}

// A key the loop took before the toolkit (Pause, Break, Alt, Shift+Tab on X11).
void on_loop_key(const rt::KeyEvent& event) {
  MW_TRACE(keys, "window: %s from the window system", rt::key_event_text(event).c_str());
  rt::take_key_event(event);
}

WindowEventSink runtime_sink() {
  WindowEventSink sink;
  sink.close_request = rt::close_request;
  sink.key = on_loop_key;
  sink.exposed = note_window_exposed;
  sink.focus = on_focus;
  sink.visible = on_visible;
  sink.idle_wait_ms = wait_until_timer_ms;
  sink.lock_keys_reported = [] { rt::set_lock_key_events(true); };
  sink.lock_keys_changed = rt::lock_keys_changed;
  return sink;
}

// ---- creation -------------------------------------------------------------------

bool wants_value(const char* option) {
  return std::strcmp(option, "-display") == 0 || std::strcmp(option, "-geometry") == 0;
}

// A toolkit option that wants a value but ends the argument list would make the toolkit
// stop the process; such a dangling option is left out of what the toolkit sees.
std::vector<char*> toolkit_arguments(int argc, char** argv) {
  static char program_name[] = "marrowick";
  std::vector<char*> args;
  args.push_back(argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : program_name);
  for (int i = 1; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
    if (wants_value(argv[i]) && (i + 1 >= argc || argv[i + 1] == nullptr)) break;
    args.push_back(argv[i]);
  }
  args.push_back(nullptr);
  return args;
}

// The display the toolkit will open: the last -display option's, or the default.
const char* display_option(int argc, char** argv) {
  const char* name = nullptr;
  for (int i = 1; argv != nullptr && i + 1 < argc && argv[i] != nullptr; ++i) {
    if (std::strcmp(argv[i], "-display") == 0) name = argv[i + 1];
  }
  return name;
}

// The X11 loop stands in for the toolkit's XNextEvent and XCheckIfEvent (x11/window_loop.cpp
// defines both; the executable's definitions come before the X library's), and the Windows
// loop for its window procedure: the close request, Pause and Break, focus and the keys
// the toolkit hands to no callback reach the runtime there, not through these.
void register_callbacks() {
  glutDisplayFunc(display_callback);
  schedule_timer();
  glutKeyboardFunc(keyboard_down_callback);
  glutKeyboardUpFunc(keyboard_up_callback);
  glutSpecialFunc(special_down_callback);
  glutSpecialUpFunc(special_up_callback);
  glutMouseFunc(mouse_callback);
  glutMotionFunc(motion_callback);
  glutPassiveMotionFunc(motion_callback);
  glutReshapeFunc(reshape_callback);
  glutMouseWheelFunc(mouse_wheel_callback);
  glutCloseFunc(close_callback);
}

// The toolkit would end the process itself on a failure (no window, no OpenGL context)
// while the runtime's threads run; it says why and ends it the runtime's way instead.
void toolkit_failed(const char* format, va_list arguments) {
  const std::string why = std::string("the game window could not be created: ") + format;
  host::fatal_v(why.c_str(), arguments);
}

bool can_start(int argc, char** argv) {
  if (!window_system_reachable(display_option(argc, argv))) return false;
  use_window_system_key_state();
  return true;
}

[[noreturn]] void create_window_and_run(int& argc, char** argv) {
  // Mesa's software renderer hands every frame to worker threads; for one small picture
  // the hand-over costs more processor time than the drawing itself, so it draws on
  // this thread. Other OpenGL drivers do not read the variable.
  host::set_environment_default("LP_NUM_THREADS", "0");
  std::vector<char*> args = toolkit_arguments(argc, argv);
  int toolkit_argc = static_cast<int>(args.size()) - 1;
  glutInitErrorFunc(toolkit_failed);
  glutInit(&toolkit_argc, args.data());
  glutInitDisplayMode(kDisplayMode);
  const WindowOptions& options = window_options();
  set_window_size_rule(options.scale, options.fullscreen);
  glutInitWindowSize(kInitialWidth, kInitialHeight);
  glutCreateWindow("Untitled");
  if (options.fullscreen) glutFullScreen();
  name_window_class(kWindowClass);
  // Should a close request ever reach the toolkit, it must not end the process itself.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  register_callbacks();
  run_window_loop(runtime_sink());
}

// An unseen window is not woken for each frame: it takes the frames in hand at its
// longest wait, and draws the newest once it shows again.
void frame_published() {
  if (g_window.shown.load(std::memory_order_relaxed)) wake_window_loop();
}

constexpr FrontEnd kWindowFrontEnd = {
    .name = "window",
    .can_start = can_start,
    .run = create_window_and_run,
    .frame_published = frame_published,
    .message_box = window_message_box,
    .before_exit = nullptr,
};

}  // namespace

const FrontEnd& window_front_end() { return kWindowFrontEnd; }

}  // namespace frontend::window
