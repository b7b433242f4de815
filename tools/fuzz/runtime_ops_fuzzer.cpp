// Fuzzes the runtime's script-facing operations: the input is a program of operations,
// each an opcode byte followed by its arguments, run against a freshly started screen and
// the long-lived string storage. After every operation a pending error is taken by the
// statement checkpoint (its dialog answered Yes by a hook, as a script's user would), and
// the harness checks that the runtime's bookkeeping still holds: selections name live
// images, pages are pages, the string storage keeps its rules. A crash, a sanitizer report,
// a critical exit, an unknown error code or an input running longer than the guard allows
// is a finding.
//
// Arguments: most come from a small range where the interesting behaviour is, some are
// boundary values, some are raw 32-bit words. Sizes that the runtime would accept but that
// are above the harness's memory budget are skipped, so that a long run measures faults and
// not the machine's memory; sizes the runtime must refuse are always passed on.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/checkpoint.h"
#include "runtime/core/errors.h"
#include "runtime/core/low_memory.h"
#include "runtime/core/script_wake.h"
#include "runtime/host/host.h"
#include "runtime/screen/display_sync.h"
#include "runtime/screen/drawing.h"
#include "runtime/screen/font_ops.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/offscreen_images.h"
#include "runtime/screen/palette.h"
#include "runtime/screen/screen_state.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/number_format.h"
#include "runtime/strings/number_text.h"
#include "runtime/strings/string_ops.h"
#include "runtime/strings/string_storage.h"

namespace {

using rt::StringValue;

// One input may run this long before the guard calls it a hang.
constexpr std::chrono::seconds kInputTimeLimit{20};
// Images (and text screens) above this many bytes are skipped when the runtime would
// accept them; live off-screen images are limited too.
constexpr int64_t kImageByteBudget = int64_t{4} << 20;
// Live off-screen images are counted as image_high_water() minus the free slots; new and copied
// images stop once this many are live.
constexpr int32_t kLiveImageBudget = 48;
// Four long-lived string variables. Operations draw among them, so two draws can give the same
// one, for example a string concatenated with itself.
constexpr size_t kStringVariables = 4;
// 65536 bytes: a count above it is drawn again, and picture output that grows past it is emptied.
constexpr int32_t kStringLengthBudget = 1 << 16;

// Every finding aborts, which the fuzzing engine records as a crash together with its input.
[[noreturn]] void finding(const char* what, long long value = 0) {
  std::fprintf(stderr, "runtime_ops_fuzzer: %s (%lld)\n", what, value);
  std::fflush(stderr);
  std::abort();
}

void check(bool holds, const char* what, long long value = 0) {
  if (!holds) finding(what, value);
}

// ---- the wall-clock guard ---------------------------------------------------------

class InputGuard {
 public:
  // The watcher thread starts from the initialiser and is detached, so it lives for the whole
  // process. thread_ is the last member, so the mutex, condition and flags it uses are built
  // before it runs.
  InputGuard() : thread_([this] { watch(); }) { thread_.detach(); }
  void begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each input gets a fresh deadline; a changed deadline is how the watcher tells a new input
    // from the one it was timing.
    deadline_ = std::chrono::steady_clock::now() + kInputTimeLimit;
    running_ = true;
    wake_.notify_one();
  }
  void end() {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    wake_.notify_one();
  }

 private:
  // Sleeps while no input runs. While one runs, it waits until that input's deadline and starts
  // over when end() clears running_ or begin() moves the deadline. Only a deadline passed with the
  // same input still running counts as a hang.
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (!running_) {
        wake_.wait(lock, [this] { return running_; });
        continue;
      }
      auto deadline = deadline_;
      if (wake_.wait_until(lock, deadline, [&] { return !running_ || deadline_ != deadline; }))
        continue;
      finding("an input ran past the time guard: a hang", kInputTimeLimit.count());
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::chrono::steady_clock::time_point deadline_{};
  bool running_ = false;
  std::thread thread_;
};

// ---- input decoding ---------------------------------------------------------------

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  // Reads past the end give zeros instead of failing, so an operation cut short by the end of the
  // input still gets arguments; done() then ends the main loop.
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t word() {
    uint32_t w = 0;
    // Little-endian: the first byte read is the lowest.
    for (int i = 0; i < 4; ++i) w |= uint32_t{byte()} << (8 * i);
    return w;
  }
  // Callers pass only positive constants; the result is 0 .. n-1.
  int32_t below(int32_t n) { return static_cast<int32_t>(byte() % n); }
  uint16_t half() {
    uint16_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
  }
  bool flag() { return byte() & 1; }

  // Mostly small values around zero; sometimes a boundary; sometimes anything.
  int32_t number() {
    static constexpr int32_t kBoundaries[] = {
        0, 1, -1, 2, 7, 8, 9, 15, 16, 31, 32, 255, 256, 639, 640, 32767, 32768, -32768,
        65535, 65536, INT32_MAX, INT32_MIN, 32896, 65281, 40000};
    uint8_t kind = byte();
    // One kind byte chooses: 0 gives a boundary value, 1 a raw word, 2 a sign-extended 16-bit
    // value, and 3-7 a byte minus 16 (-16 .. 239). So five draws in eight stay small, and a byte
    // of 3 gives -13.
    switch (kind % 8) {
      case 0: return kBoundaries[byte() % (sizeof kBoundaries / sizeof kBoundaries[0])];
      case 1: return static_cast<int32_t>(word());
      case 2: return static_cast<int16_t>(half());
      default: return static_cast<int32_t>(byte()) - 16;
    }
  }
  // A page number, a handle near the ones handed out, or anything.
  int32_t image_ref() {
    uint8_t kind = byte();
    switch (kind % 4) {
      case 0: return below(10);
      case 1: return -below(12);
      // The destination's own handle, or one or two below it.
      case 2: return rt::get_destination() - below(3);
      default: return number();
    }
  }
  int32_t mode() {
    static constexpr int32_t kModes[] = {0, 1, 2, 7, 8, 9, 10, 11, 12, 13, 256, 32, 3, 14, -2};
    // A quarter of the time any number; otherwise one of the listed modes, chosen by a second
    // byte.
    return byte() % 4 == 0 ? number() : kModes[byte() % (sizeof kModes / sizeof kModes[0])];
  }
  float real() {
    uint8_t kind = byte();
    // Raw bits in one case of six can give NaN, infinities or denormals; one in six gives a number
    // in quarters; the rest give whole values from -200 to 65335.
    switch (kind % 6) {
      case 0: {
        uint32_t bits = word();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
      }
      case 1: return static_cast<float>(number()) / 4.0f;
      default: return static_cast<float>(static_cast<int32_t>(half()) - 200);
    }
  }
  double real64() {
    // One draw in five takes eight raw bytes, low word first; the rest widen a float draw.
    if (byte() % 5 == 0) {
      uint64_t low = word();
      uint64_t bits = low | (uint64_t{word()} << 32);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    return static_cast<double>(real());
  }
  std::string text() {
    size_t length = byte();
    // Lengths 201 .. 255 become 40 .. 2200 bytes. The loop stops at the end of the input, so a
    // text can come out shorter than asked.
    if (length > 200) length = (length - 200) * 40;  // now and then a long one
    std::string s;
    for (size_t i = 0; i < length && !done(); ++i) s += static_cast<char>(byte());
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// ---- runtime set-up and checks ----------------------------------------------------

// Storage for images runs out on demand: an operation arms it for the operation after it,
// which then gets `successes` allocations before every further one fails.
struct StorageShortage {
  // The number of operations still under the shortage, counted down by after_operation.
  int32_t armed_operations = 0;
  // Allocations still granted before every further one returns null.
  int32_t successes = 0;
};
StorageShortage g_shortage;

// Installed as the runtime's storage allocator. Outside a shortage it returns zeroed memory of the
// asked size.
void* scarce_storage(std::size_t bytes) {
  if (g_shortage.armed_operations > 0) {
    if (g_shortage.successes == 0) return nullptr;
    --g_shortage.successes;
  }
  return std::calloc(bytes, 1);
}

void run_short_of_storage(Input& in) {
  g_shortage.armed_operations = 2;  // this operation's checkpoint, then the next operation
  // 0 to 3 allocations succeed first, so failures land at different points of the next operation.
  g_shortage.successes = in.below(4);
}

struct Harness {
  InputGuard guard;
  StringValue* variables[kStringVariables] = {};
  int32_t mark = 0;
  uint32_t line = 0;
};

Harness* harness() {
  // Built once, on the first input, and kept for the rest of the process: the hooks, the storage
  // and the variables outlive every input.
  static Harness* h = [] {
    auto* made = new Harness;
    host::set_message_box_hook([](const std::string&, const std::string& caption,
                                  host::MessageBoxButtons buttons) {
      // Critical boxes are OK-only and end the process: no bounded program may reach one.
      if (buttons == host::MessageBoxButtons::Ok) finding(caption.c_str());
      // Any other box is answered Yes, as a script's user would answer it, so the run goes on.
      return host::MessageBoxAnswer::Yes;
    });
    host::set_exit_hook([](int code) { finding("the runtime tried to end the process", code); });
    // The bell's sleep is replaced by nothing, so a bell costs no wall-clock time against the
    // guard.
    rt::set_bell_sleep([](int64_t) {});
    rt::set_storage_allocator(scarce_storage);
    rt::initialise_low_memory();
    rt::initialise_string_storage();
    // Each variable starts as an empty string. The mark is taken after them, so a release of
    // temporaries back to it never frees them.
    for (StringValue*& v : made->variables) v = rt::string_new(0, false);
    made->mark = rt::temporary_mark();
    return made;
  }();
  return h;
}

// Only these codes may come out of a script-facing operation; any other code is a finding.
bool known_error(rt::ErrorCode code) {
  switch (code) {
    case rt::kErrIllegalFunctionCall:
    case rt::kErrOverflow:
    case 7:  // out of memory: the storage of a page or an image could not be had
    case rt::kErrSubscriptOutOfRange:
    case rt::kErrTypeMismatch:
    case rt::kErrInvalidHandle:
      return true;
    default:
      return false;
  }
}

void check_selection(int32_t slot, const char* what) {
  // Slot 0 means nothing is selected.
  if (slot == 0) return;
  const rt::Image* image = rt::image_record(slot);
  check(image != nullptr && image->valid, what, slot);
  check(image->pixels != nullptr, "a selected image has no storage", slot);
}

void check_screen_model() {
  check_selection(rt::destination_slot(), "the destination names a released slot");
  check_selection(rt::source_slot(), "the source names a released slot");
  check_selection(rt::display_page_slot(), "the display page names a released slot");
  // Either a whole screen with every selection made, or no screen and no pages at all.
  if (rt::page_slot(0) != 0) {
    check(rt::destination_slot() != 0 && rt::source_slot() != 0 && rt::display_page_slot() != 0,
          "a screen with an empty selection");
  } else {
    // With no screen, the page table holds only its empty page 0 entry.
    check(rt::page_table_length() == 1, "pages without a page 0", rt::page_table_length());
  }
  for (int32_t page = 0; page < rt::page_table_length(); ++page) {
    int32_t slot = rt::page_slot(page);
    if (slot == 0) continue;
    const rt::Image* image = rt::image_record(slot);
    check(image != nullptr && image->valid, "a page names a released slot", page);
    check((image->flags & rt::IS_PAGE) != 0, "a page lost its page flag", page);
  }
  // The text window rules apply only while a destination exists; a bottom of 1 is accepted even
  // when the image reports fewer text rows.
  if (const rt::Image* d = rt::destination()) {
    check(d->text_top >= 1 && d->text_top <= d->text_bottom, "text window out of order",
          d->text_bottom);
    check(d->text_bottom <= rt::image_text_rows(d) || d->text_bottom == 1,
          "text window below the last row", d->text_bottom);
  }
}

// What a script's checkpoint does after each statement.
void after_operation(Harness& h) {
  // Counted down before the checkpoint. The arming operation's own checkpoint still runs short (2
  // to 1); the next operation's checkpoint does not (1 to 0).
  if (g_shortage.armed_operations > 0) --g_shortage.armed_operations;
  rt::ErrorCode code = rt::pending_error();
  if (code != 0) check(known_error(code), "an unexpected error code", code);
  // The checkpoint runs only when an event is pending, so a raised error must also have set
  // event_pending, or the check below reports it.
  if (rt::event_pending.load()) rt::statement_checkpoint(++h.line);
  check(!rt::error_pending(), "the checkpoint left an error pending");
  // Temporaries made by the operation go back to the mark taken after the variables were made.
  rt::release_temporaries(h.mark, nullptr);
  check_screen_model();
}

StringValue* literal(const std::string& s) {
  return rt::string_from_literal(s.data(), static_cast<int32_t>(s.size()));
}

// Any of the four variables; two draws may give the same one.
StringValue* variable(Harness& h, Input& in) { return h.variables[in.below(kStringVariables)]; }

int32_t live_images() { return rt::image_high_water() - rt::free_slot_count(); }

// 2 bytes per cell for mode 0, 4 for mode 32 and 1 for every other mode, as the budget counts
// them.
int64_t bytes_per_pixel(int32_t mode) { return mode == 0 ? 2 : (mode == 32 ? 4 : 1); }

// The runtime would accept the size, but it is above the harness's budget.
bool over_budget(int64_t width, int64_t height, int32_t mode) {
  // Both conditions must hold, so a size the runtime refuses is never skipped. If the runtime
  // accepts them, 700 x 500 in mode 32 (1,400,000 bytes) runs, and 2048 x 1024 in mode 32
  // (8,388,608 bytes) is skipped.
  return rt::image_size_fits(width, height, mode) &&
         width * height * bytes_per_pixel(mode) > kImageByteBudget;
}

// ---- the operations ---------------------------------------------------------------

void screen_operation(Input& in) {
  switch (in.below(6)) {
    case 0: {
      int32_t mode = in.mode();
      // Active and visual pages are mostly 0 .. 3, and one time in four any number.
      int32_t active = in.below(4) == 0 ? in.number() : in.below(4);
      int32_t visual = in.below(4) == 0 ? in.number() : in.below(4);
      rt::set_screen_mode(mode, 0, active, visual, 0, in.below(16));
      return;
    }
    case 1: {
      int32_t device = in.below(4);
      int32_t columns = in.number();
      int32_t rows = in.number();
      int32_t flags = in.below(4);
      const rt::Image* d = rt::destination();
      // Only device 0 with a screen is estimated. Flags bit 0 takes the new columns and bit 1 the
      // new rows, otherwise the current size is kept; graphics images are estimated at 8 x 16
      // pixels per cell.
      if (d != nullptr && device == 0) {
        int64_t w = (flags & 1) ? columns : d->width;
        int64_t h = (flags & 2) ? rows : d->height;
        if (d->is_text && over_budget(w, h, 0) ) return;
        if (!d->is_text && over_budget(w * 8, h * 16, d->mode)) return;
      }
      rt::set_text_dimensions(device, columns, rows, flags);
      return;
    }
    case 2: {
      int32_t from = in.image_ref();
      rt::copy_page(from, in.image_ref());
      return;
    }
    case 3: {
      // Mostly sizes up to 700 x 500, otherwise any number, zero and negatives included.
      int32_t width = in.flag() ? in.below(700) + 1 : in.number();
      int32_t height = in.flag() ? in.below(500) + 1 : in.number();
      int32_t mode = in.mode();
      int32_t given = in.below(3) != 0;
      const rt::Image* d = rt::destination();
      // Without a given mode, the budget is reckoned in the destination's mode, or in mode 0 when
      // there is no screen at all.
      int32_t effective = given ? mode : (d != nullptr ? d->mode : 0);
      if (over_budget(width, height, effective) || live_images() >= kLiveImageBudget) return;
      rt::new_image(width, height, mode, given);
      return;
    }
    case 4:
      // A copy adds an image too, so copies stop at the same live-image limit.
      if (live_images() >= kLiveImageBudget) return;
      {
        int32_t ref = in.image_ref();
        rt::copy_image(ref, in.flag());
      }
      return;
    default:
      int32_t which = in.below(5);
      // Draw 4 arms a storage shortage instead of naming an image, and reads no reference.
      if (which == 4) {
        run_short_of_storage(in);
        return;
      }
      int32_t ref = in.image_ref();
      switch (which) {
        case 0: rt::free_image(ref, in.flag()); return;
        case 1: rt::free_all_images(); return;
        case 2: rt::set_source(ref); return;
        default: rt::set_destination(ref); return;
      }
  }
}

void image_query(Input& in) {
  // The reference and its flag are read before the selector, so every query draws them, even the
  // one that ignores them.
  int32_t ref = in.image_ref();
  int32_t given = in.flag();
  switch (in.below(12)) {
    case 0: rt::image_pixel_size(ref, given); return;
    case 1: rt::image_font(ref, given); return;
    case 2: rt::image_default_foreground(ref, given); return;
    case 3: rt::image_default_background(ref, given); return;
    case 4: rt::image_transparent_color(ref, given); return;
    case 5: rt::image_blending(ref, given); return;
    case 6: rt::image_width(ref, given); return;
    case 7: rt::image_height(ref, given); return;
    case 8: rt::enable_blending(ref, given); return;
    case 9: rt::disable_blending(ref, given); return;
    case 10: {
      uint32_t colour = static_cast<uint32_t>(in.number());
      rt::set_transparent_color(colour, ref, in.below(8));
      return;
    }
    default: rt::get_source(); rt::get_destination(); rt::get_display(); return;
  }
}

void text_operation(Harness& h, Input& in) {
  switch (in.below(12)) {
    // Printing takes two of the twelve selectors, so it runs twice as often as each other text
    // operation.
    case 0:
    case 1: {
      std::string s = in.text();
      rt::print_text(literal(s), in.flag());
      return;
    }
    case 2: {
      std::string s = in.text();
      rt::ensure_item_fits(literal(s));
      return;
    }
    case 3: rt::next_print_zone(); return;
    case 4: rt::advance_line(); return;
    case 5: rt::put_glyph(in.number()); return;
    case 6: {
      int32_t method = in.number();
      uint32_t colour = static_cast<uint32_t>(in.number());
      rt::clear_screen(method, colour, in.below(4));
      return;
    }
    case 7: {
      uint32_t fg = static_cast<uint32_t>(in.number());
      uint32_t bg = static_cast<uint32_t>(in.number());
      uint32_t third = static_cast<uint32_t>(in.number());
      rt::set_color(fg, bg, third, in.below(8));
      return;
    }
    case 8: {
      int32_t row = in.number(), column = in.number(), visible = in.number();
      int32_t start = in.number(), stop = in.number();
      rt::set_cursor_position(row, column, visible, start, stop, static_cast<uint32_t>(in.below(32)));
      return;
    }
    case 9: rt::get_cursor_row(); rt::get_cursor_column(); return;
    case 10: {
      int32_t top = in.number();
      int32_t bottom = in.number();
      rt::set_text_window(top, bottom, in.flag());
      return;
    }
    default:
      // Control character modes 0 .. 3 are drawn here; start_input puts the mode back to 0 for
      // each input.
      if (in.flag()) {
        rt::set_control_char_mode(in.below(4));
      } else {
        StringValue* s = variable(h, in);
        int32_t ref = in.image_ref();
        rt::print_width(s, ref, in.flag());
      }
      return;
  }
}

void drawing_operation(Input& in) {
  switch (in.below(10)) {
    case 0: {
      // Coordinates come from real(), so NaN, infinities and huge values reach the drawing code.
      float x = in.real(), y = in.real();
      uint32_t colour = static_cast<uint32_t>(in.number());
      rt::set_point(x, y, colour, in.below(4));
      return;
    }
    case 1: {
      float x = in.real(), y = in.real();
      uint32_t colour = static_cast<uint32_t>(in.number());
      rt::reset_point(x, y, colour, in.below(4));
      return;
    }
    case 2: {
      float x = in.real(), y = in.real();
      rt::read_point(x, y, in.flag());
      return;
    }
    case 3: {
      float x1 = in.real(), y1 = in.real(), x2 = in.real(), y2 = in.real();
      uint32_t colour = static_cast<uint32_t>(in.number());
      int32_t shape = in.below(4), style = in.number();
      rt::draw_line(x1, y1, x2, y2, colour, shape, style, in.below(32));
      return;
    }
    case 4: {
      float x1 = in.real(), y1 = in.real(), x2 = in.real(), y2 = in.real();
      rt::fill_box(x1, y1, x2, y2, static_cast<uint32_t>(in.number()));
      return;
    }
    case 5: {
      int32_t x1 = in.number(), y1 = in.number(), x2 = in.number(), y2 = in.number();
      uint32_t fill = static_cast<uint32_t>(in.number());
      uint32_t border = static_cast<uint32_t>(in.number());
      rt::set_viewport(x1, y1, x2, y2, fill, border, in.below(16));
      return;
    }
    case 6: {
      float x1 = in.real(), y1 = in.real(), x2 = in.real(), y2 = in.real();
      rt::set_world_window(x1, y1, x2, y2, in.below(4));
      return;
    }
    case 7: {
      // The circle takes doubles, so raw 64-bit patterns reach it too.
      double x = in.real64(), y = in.real64(), radius = in.real64();
      uint32_t colour = static_cast<uint32_t>(in.number());
      double start = in.real64(), end = in.real64(), aspect = in.real64();
      rt::draw_circle(x, y, radius, colour, start, end, aspect, in.below(32));
      return;
    }
    case 8: {
      float x = in.real(), y = in.real();
      uint32_t fill = static_cast<uint32_t>(in.number());
      uint32_t border = static_cast<uint32_t>(in.number());
      rt::flood_fill(x, y, fill, border, 0, in.below(8));
      return;
    }
    default: {
      // The pixel writers the text output uses, on the destination, inside or outside.
      rt::Image* d = rt::destination();
      if (d == nullptr) return;
      int32_t x = in.number(), y = in.number();
      if (in.flag()) {
        rt::put_pixel(*d, x, y, static_cast<uint32_t>(in.number()));
      } else {
        // Kept from overflowing: the caller of fill_rect passes a rectangle in the image.
        int32_t x2 = x > INT32_MAX - 64 ? x : x + in.below(64);
        int32_t y2 = y > INT32_MAX - 64 ? y : y + in.below(64);
        rt::fill_rect(*d, x, y, x2, y2, static_cast<uint32_t>(in.number()));
      }
      return;
    }
  }
}

void palette_and_font_operation(Harness& h, Input& in) {
  switch (in.below(9)) {
    case 0: {
      int32_t attribute = in.number();
      uint32_t colour = static_cast<uint32_t>(in.number());
      rt::set_palette_entry(attribute, colour, in.below(4));
      return;
    }
    case 1: {
      int32_t index = in.number();
      int32_t ref = in.image_ref();
      rt::get_palette_color(index, ref, in.flag());
      return;
    }
    case 2: {
      int32_t index = in.number();
      uint32_t colour = static_cast<uint32_t>(in.number());
      int32_t ref = in.image_ref();
      rt::set_palette_color(index, colour, ref, in.flag());
      return;
    }
    case 3: {
      int32_t from = in.image_ref();
      int32_t to = in.image_ref();
      rt::copy_palette(from, to, in.below(4));
      return;
    }
    case 4: {
      // Half the time a font number 0 .. 19, otherwise any number.
      int32_t font = in.flag() ? in.below(20) : in.number();
      int32_t ref = in.image_ref();
      rt::set_font(font, ref, in.flag());
      return;
    }
    case 5: {
      int32_t font = in.number();
      int32_t given = in.flag();
      rt::font_width(font, given);
      rt::font_height(font, given);
      return;
    }
    case 6: {
      // Only names that cannot do harm: missing, empty, a device that never ends, a folder.
      static const char* const kNames[] = {"", "/nonexistent/font.ttf", "/dev/zero", "/", "/dev/null"};
      // Always one of the five fixed names; only the size and the options come from the input.
      std::string name = kNames[in.below(5)];
      int32_t size = in.number();
      std::string options = in.text();
      rt::load_font(literal(name), size, literal(options), in.flag());
      return;
    }
    case 7: rt::free_font(in.number()); return;
    default: {
      StringValue* s = variable(h, in);
      int32_t ref = in.image_ref();
      rt::print_width(s, ref, in.flag());
      return;
    }
  }
}

// Keeps long strings within the harness's budget; shorter ones run as asked.
int32_t count(Input& in) {
  int32_t n = in.number();
  // A count over 65536 is drawn again from one byte modulo 65536, so it becomes 0 .. 255; negative
  // counts pass unchanged.
  return (n > kStringLengthBudget) ? in.below(kStringLengthBudget) : n;
}

void string_operation(Harness& h, Input& in) {
  // The target variable is drawn before the selector, and every case works on it.
  StringValue* v = variable(h, in);
  switch (in.below(16)) {
    case 0: {
      std::string s = in.text();
      rt::string_assign(v, literal(s));
      return;
    }
    // The second operand may be v itself.
    case 1: rt::string_assign(v, rt::string_concat(v, variable(h, in))); return;
    case 2: rt::string_assign(v, in.flag() ? rt::string_upper(v) : rt::string_lower(v)); return;
    case 3: rt::string_assign(v, in.flag() ? rt::string_left(v, in.number()) : rt::string_right(v, in.number())); return;
    case 4: {
      int32_t start = in.number();
      int32_t n = in.number();
      rt::string_assign(v, rt::string_mid(v, start, n, in.flag()));
      return;
    }
    case 5: rt::string_assign(v, in.flag() ? rt::string_trim_left(v) : rt::string_trim_right(v)); return;
    case 6: rt::string_assign(v, rt::string_spaces(count(in))); return;
    case 7: {
      int32_t n = count(in);
      rt::string_assign(v, rt::string_repeat(n, in.number()));
      return;
    }
    case 8: {
      bool single = in.flag();
      int32_t code = in.number();
      int32_t value = in.number();
      rt::string_assign(v, single ? rt::string_from_code(code) : rt::string_from_code_pair(code, value));
      return;
    }
    case 9: {
      int32_t start = in.number();
      StringValue* pattern = variable(h, in);
      rt::string_find(start, v, pattern, in.flag());
      return;
    }
    case 10: {
      int32_t start = in.number(), n = in.number();
      StringValue* source = variable(h, in);
      rt::string_overwrite(v, start, n, source, in.flag());
      return;
    }
    case 11: {
      StringValue* w = variable(h, in);
      rt::string_equal(v, w); rt::string_less(v, w); rt::string_greater_equal(v, w);
      return;
    }
    case 12: rt::string_code(v); rt::string_code_at(v, in.number()); rt::string_length(v); return;
    case 13: if (in.flag()) rt::string_fill_left(v, variable(h, in)); else rt::string_fill_right(v, variable(h, in)); return;
    case 14: rt::text_to_number(v); return;
    default: {
      // Number to text, each form.
      int32_t form = in.below(6);
      // Eight raw bytes are read both as a 64-bit integer and as a double, so NaN and infinities
      // reach the formatters.
      uint32_t lo = in.word(), hi = in.word();
      uint64_t bits = uint64_t{lo} | (uint64_t{hi} << 32);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      switch (form) {
        case 0: rt::string_assign(v, rt::int64_to_text(static_cast<int64_t>(bits))); return;
        case 1: rt::string_assign(v, rt::single_to_text(static_cast<float>(d))); return;
        case 2: rt::string_assign(v, rt::double_to_text(d)); return;
        case 3: rt::string_assign(v, rt::hex_text(static_cast<long double>(d))); return;
        case 4: rt::string_assign(v, rt::octal_text(static_cast<long double>(d))); return;
        default: rt::round_to_int32(d); rt::round_to_int64(static_cast<long double>(d)); return;
      }
    }
  }
}

void picture_operation(Harness& h, Input& in) {
  StringValue* picture = variable(h, in);
  if (in.flag()) {
    std::string text = in.text();
    rt::string_assign(picture, literal(text));
  }
  StringValue* out = variable(h, in);
  // When both draws name the same variable, nothing is formatted.
  if (out == picture) return;
  // The position each call returns feeds the next call, so the three passes walk along one
  // picture.
  int32_t position = in.number();
  for (int pass = 0; pass < 3; ++pass) {
    switch (in.below(5)) {
      case 0: {
        int64_t high = in.number();
        // The product of two 32-bit numbers is formed in 64 bits: 40000 x 65536 = 2,621,440,000,
        // beyond the 32-bit range.
        position = rt::format_picture_int64(picture, high * in.number(), position, out);
        break;
      }
      case 1: position = rt::format_picture_single(picture, in.real(), position, out); break;
      case 2: position = rt::format_picture_double(picture, in.real64(), position, out); break;
      case 3: position = rt::format_picture_extended(picture, static_cast<long double>(in.real64()), position, out); break;
      default: position = rt::format_picture_string(picture, variable(h, in), position, out); break;
    }
    // Once an error is pending, the remaining passes are skipped and after_operation takes the
    // error.
    if (rt::error_pending()) return;
    // The output grows with every pass; keep it within the budget.
    if (rt::string_length(out) > kStringLengthBudget) rt::string_assign(out, rt::shared_empty_string());
  }
}

void start_input() {
  // Every flag a previous input may have left set is cleared before the screen is started again.
  rt::clear_pending_error();
  rt::event_pending.store(0);
  rt::auto_display.store(0);
  rt::display_ready.store(0);
  rt::display_pause_request.store(0);
  // A shortage armed by the last operation of the previous input does not reach this one.
  g_shortage = {};
  // Low memory is zeroed once only: the string storage keeps records there.
  rt::initialise_screen();
  rt::set_control_char_mode(0);
}

void end_input(Harness& h) {
  // The variables are emptied and the temporaries released first, so the storage check sees only
  // what the runtime itself still holds.
  for (StringValue* v : h.variables) rt::string_assign(v, rt::shared_empty_string());
  rt::release_temporaries(h.mark, nullptr);
  std::string broken = rt::check_string_storage_invariants();
  // The checker returns the broken rule as its message; an empty message means every rule holds.
  check(broken.empty(), broken.c_str());
  // Every image goes with the next start; free them now so a leak check sees none.
  rt::free_all_images();
  rt::clear_pending_error();
  rt::event_pending.store(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Harness& h = *harness();
  // The guard covers the whole input, set-up and teardown included.
  h.guard.begin();
  start_input();
  Input in(data, size);
  while (!in.done()) {
    // One selector byte per operation. Text operations get two of the eight draws, the others one
    // each, and pictures take the last.
    switch (in.below(8)) {
      case 0: screen_operation(in); break;
      case 1: image_query(in); break;
      case 2:
      case 3: text_operation(h, in); break;
      case 4: drawing_operation(in); break;
      case 5: palette_and_font_operation(h, in); break;
      case 6: string_operation(h, in); break;
      default: picture_operation(h, in); break;
    }
    // Checks run after every operation, not only at the end, so a broken rule is reported right
    // after the operation that broke it.
    after_operation(h);
  }
  end_input(h);
  h.guard.end();
  return 0;
}
