// The window: created through the toolkit on the main thread, which then runs the event
// loop for the rest of the process. The host's loop takes the close request, Pause and
// Break before the toolkit sees them.
#include "runtime/display/window.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "runtime/core/control_words.h"
#include "runtime/core/script_wake.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/presenter.h"
#include "runtime/host/host.h"
#include "runtime/host/window_loop.h"

namespace rt {

namespace {

constexpr unsigned kDisplayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;  // 18
constexpr int kInitialWidth = 1024;
constexpr int kInitialHeight = 552;
constexpr unsigned kTimerDelayMs = 8;
// With nothing to draw the loop waits for events or a new frame, either of which wakes
// it; the limit only bounds a wake that could be missed.
constexpr int kNothingToDrawWaitMs = 250;
constexpr int32_t kCloseEvent = 1;
constexpr int32_t kPauseBreakEvent = 2;
constexpr uint32_t kWindowCloseBit = 1;

struct WindowState {
  // The code the Pause key went down as: Break when Ctrl was held then. Its release is
  // reported under the same code, whatever was let go of first.
  std::atomic<int32_t> pause_key_down_as{0};
  int64_t timer_due_us = 0;  // window thread only: when the redisplay timer fires next
};
WindowState g_window;

// ---- drawing --------------------------------------------------------------------

void display_callback() { present_latest_frame(); }

void reshape_callback(int width, int height) { note_window_size(width, height); }

void timer_callback(int);

void schedule_timer() {
  g_window.timer_due_us = host::monotonic_microseconds() + int64_t{kTimerDelayMs} * 1000;
  glutTimerFunc(kTimerDelayMs, timer_callback, 0);
}

// The loop sleeps until an event arrives or the redisplay timer is due, and no longer:
// waking every millisecond in between would only cost processor time. While no frame
// waits to be drawn the timer has nothing to do, and the loop sleeps until an event or
// the composer's next frame wakes it.
int wait_until_timer_ms() {
  if (!frame_waiting()) return kNothingToDrawWaitMs;
  int64_t left_us = g_window.timer_due_us - host::monotonic_microseconds();
  if (left_us <= 1000) return 1;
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

// The mouse feeds no service in this program.
void mouse_callback(int, int, int, int) {}
void motion_callback(int, int) {}
void mouse_wheel_callback(int, int, int, int) {}

// Only reached if a close request slipped past the host's loop.
void close_callback() { window_event_hook(kCloseEvent, 0, 0); }

// ---- the runtime's own events ---------------------------------------------------

void on_close_request() { window_event_hook(kCloseEvent, 0, 0); }

void on_pause_break(bool is_break, bool pressed) {
  window_event_hook(kPauseBreakEvent, is_break ? kKeyBreak : kKeyPause, pressed ? 1 : -1);
}

void on_shift_tab(bool pressed, bool ctrl, bool alt) {
  uint32_t modifiers = kModifierShift;
  if (ctrl) modifiers |= kModifierCtrl;
  if (alt) modifiers |= kModifierAlt;
  translate_char_key('\t', pressed, modifiers);
}

host::WindowEventSink runtime_sink() {
  host::WindowEventSink sink;
  sink.close_request = on_close_request;
  sink.pause_break = on_pause_break;
  sink.shift_tab = on_shift_tab;
  sink.exposed = note_window_exposed;
  sink.idle_wait_ms = wait_until_timer_ms;
  return sink;
}

// ---- creation -------------------------------------------------------------------

// A toolkit option that wants a value but ends the argument list would make the toolkit
// stop the process; such a dangling option is left out of what the toolkit sees.
std::vector<char*> toolkit_arguments(int argc, char** argv) {
  static char program_name[] = "marrowick";
  std::vector<char*> args;
  args.push_back(argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : program_name);
  for (int i = 1; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
    bool wants_value = std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "-geometry") == 0;
    if (wants_value && (i + 1 >= argc || argv[i + 1] == nullptr)) break;
    args.push_back(argv[i]);
  }
  args.push_back(nullptr);
  return args;
}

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

void pause_key_event(int32_t code, int32_t direction) {
  if (direction == 1) {
    g_window.pause_key_down_as.store(code);
    key_pressed(code);
  } else if (direction == -1) {
    int32_t down_as = g_window.pause_key_down_as.exchange(0);
    key_released(down_as != 0 ? down_as : code);
  }
}

}  // namespace

void create_window_and_run(int& argc, char** argv) {
  // Mesa's software renderer hands every frame to worker threads; for one small picture
  // the hand-over costs more processor time than the drawing itself, so it draws on
  // this thread. Other OpenGL drivers do not read the variable.
  host::set_environment_default("LP_NUM_THREADS", "0");
  std::vector<char*> args = toolkit_arguments(argc, argv);
  int toolkit_argc = static_cast<int>(args.size()) - 1;
  glutInit(&toolkit_argc, args.data());
  glutInitDisplayMode(kDisplayMode);
  glutInitWindowSize(kInitialWidth, kInitialHeight);
  glutCreateWindow("Untitled");
  window_created.store(1);
  // Should a close request ever reach the toolkit, it must not end the process itself.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  register_callbacks();
  host::run_window_loop(runtime_sink());
}

void window_event_hook(int32_t kind, int32_t a, int32_t b) {
  if (kind == kCloseEvent) {
    close_requests.fetch_or(kWindowCloseBit);
    raise_script_wake();  // a script that handles the close itself may be asleep in a read
    return;
  }
  if (kind != kPauseBreakEvent || (a != kKeyPause && a != kKeyBreak)) return;
  pause_key_event(a, b);
}

}  // namespace rt
