/*
 * Turns the terminal's environment into a colour mode and a screen colour into a pen for that
 * mode: the nearest standard colour renumbered in ANSI order, the nearer of the closest cube entry
 * and closest grey, or the colour's low 24 bits. append_ink and append_paper then spell a pen as
 * SGR parameters, so they must be given the same mode pen_of used, since a pen's number means
 * something different in each mode.
 */
#include "runtime/frontend/terminal/colors.h"

#include <cstdlib>
#include <cstring>

#include "runtime/display/screen_text.h"
#include "runtime/frontend/terminal/ansi_colors.h"

namespace frontend::terminal {

namespace {

constexpr int kAnsiInk = 30, kAnsiBrightInk = 90, kAnsiPaper = 40, kAnsiBrightPaper = 100;
constexpr uint32_t kBrightFirst = 8;

int32_t channel(uint32_t argb, int shift) { return static_cast<int32_t>((argb >> shift) & 0xFF); }

int32_t nearest_cube_step(int32_t level) {
  int32_t best = 0;
  for (int32_t i = 1; i < static_cast<int32_t>(kCubeLevels.size()); ++i)
    if (std::abs(kCubeLevels[i] - level) < std::abs(kCubeLevels[best] - level)) best = i;
  return best;
}

int32_t distance(int32_t r, int32_t g, int32_t b, int32_t r2, int32_t g2, int32_t b2) {
  return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
}

void append_number(uint32_t n, std::string& out) { out += std::to_string(n); }

void append_color(uint32_t pen, ColorMode mode, bool paper, std::string& out) {
  switch (mode) {
    case ColorMode::Sixteen:
      if (pen < kBrightFirst) {
        append_number((paper ? kAnsiPaper : kAnsiInk) + pen, out);
      } else {
        // Pen 1 as ink gives "31"; pen 9 as paper gives 100 + 1, "101".
        append_number((paper ? kAnsiBrightPaper : kAnsiBrightInk) + pen - kBrightFirst, out);
      }
      return;
    case ColorMode::Palette256:
      out += paper ? "48;5;" : "38;5;";
      append_number(pen, out);
      return;
    case ColorMode::TrueColor:
      out += paper ? "48;2;" : "38;2;";
      append_number((pen >> 16) & 0xFF, out);
      out += ';';
      append_number((pen >> 8) & 0xFF, out);
      out += ';';
      append_number(pen & 0xFF, out);
      return;
  }
}

}  // namespace

ColorMode color_mode_of(const char* colorterm, const char* term) {
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColorMode::TrueColor;
  // A substring test: "xterm-256color" and "screen-256color" both select the palette.
  if (term != nullptr && std::strstr(term, "256color") != nullptr) return ColorMode::Palette256;
  return ColorMode::Sixteen;
}

int32_t palette_index(uint32_t argb) {
  const int32_t r = channel(argb, 16), g = channel(argb, 8), b = channel(argb, 0);
  const int32_t cr = nearest_cube_step(r), cg = nearest_cube_step(g), cb = nearest_cube_step(b);
  // Pure red, (255, 0, 0), takes steps 5, 0, 0: index 16 + 180 = 196.
  const int32_t cube = kCubeFirstIndex + 36 * cr + 6 * cg + cb;
  const int32_t cube_distance = distance(r, g, b, kCubeLevels[cr], kCubeLevels[cg], kCubeLevels[cb]);
  const int32_t average = (r + g + b) / 3;
  // Rounds the average to the nearest grey level and clamps to the ramp: an average of 128 gives
  // step 12, level 128, index 244.
  int32_t step = (average - kGreyFirstLevel + kGreyStep / 2) / kGreyStep;
  step = step < 0 ? 0 : (step >= kGreyCount ? kGreyCount - 1 : step);
  const int32_t grey = kGreyFirstLevel + step * kGreyStep;
  // On a tie the cube entry wins.
  return distance(r, g, b, grey, grey, grey) < cube_distance ? kGreyFirstIndex + step : cube;
}

uint32_t pen_of(uint32_t argb, ColorMode mode) {
  switch (mode) {
    case ColorMode::Sixteen: return kAnsiOfStandardColor[rt::nearest_standard_color(argb)];
    case ColorMode::Palette256: return static_cast<uint32_t>(palette_index(argb));
    case ColorMode::TrueColor: return argb & 0xFFFFFFu;
  }
  return 0;
}

void append_ink(uint32_t pen, ColorMode mode, std::string& out) { append_color(pen, mode, false, out); }
void append_paper(uint32_t pen, ColorMode mode, std::string& out) { append_color(pen, mode, true, out); }

}  // namespace frontend::terminal
