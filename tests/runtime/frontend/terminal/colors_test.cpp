// The terminal's colour mode from its environment, and the pens for screen colours.
#include "runtime/frontend/terminal/colors.h"

#include <gtest/gtest.h>

namespace frontend::terminal {
namespace {

// COLORTERM decides first, and TERM only when it does not: "truecolor" and "24bit" give TrueColor
// whatever TERM is; any other COLORTERM, such as "yes", falls back to TERM. A TERM containing
// "256color" gives Palette256, and everything else, including both being null, gives Sixteen.
TEST(TerminalColors, ModeFromTheEnvironment) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColorMode mode;
  };
  // The empty COLORTERM row expects the same result as a null one with TERM "xterm", so an empty
  // variable counts as unset.
  const Case cases[] = {
      {nullptr, nullptr, ColorMode::Sixteen},
      {nullptr, "xterm", ColorMode::Sixteen},
      {nullptr, "linux", ColorMode::Sixteen},
      {nullptr, "xterm-256color", ColorMode::Palette256},
      {nullptr, "tmux-256color", ColorMode::Palette256},
      {"truecolor", "xterm", ColorMode::TrueColor},
      {"24bit", nullptr, ColorMode::TrueColor},
      {"yes", "screen-256color", ColorMode::Palette256},
      {"", "xterm", ColorMode::Sixteen},
  };
  for (const Case& c : cases) {
    // Null pointers print as "-" so a failing row can be named even when a variable is unset.
    EXPECT_EQ(color_mode_of(c.colorterm, c.term), c.mode)
        << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
  }
}

TEST(TerminalColors, TheSixteenColoursInAnsiOrder) {
  const uint32_t screen[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // black, blue, green, cyan, red, magenta, brown/yellow, white, then the bright ones.
  const uint32_t ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // Each colour carries a set top byte, as pen_of receives it. Screen colour i must give ANSI pen
  // ansi[i]; for example, screen[1] (blue) gives pen 4 and screen[4] (red) gives pen 1, because
  // ANSI numbers red as bit 0 and blue as bit 2.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pen_of(0xFF000000u | screen[i], ColorMode::Sixteen), ansi[i]) << i;
}

TEST(TerminalColors, PaletteIndexFromTheCubeOrTheGreys) {
  EXPECT_EQ(palette_index(0xFF000000u), 16);
  EXPECT_EQ(palette_index(0xFFFFFFFFu), 231);
  // Each channel of 0xAA is 170. The nearest cube level is 175, and the grey ramp step 232 + 16
  // gives 8 + 10 * 16 = 168, which is closer.
  EXPECT_EQ(palette_index(0xFFAAAAAAu), 248);  // grey 168 is nearer than cube 175
  // Green 170 rounds to cube level 3 (175), while red and blue stay at level 0.
  EXPECT_EQ(palette_index(0xFF00AA00u), 16 + 3 * 6);
  // 0xFF is cube level 5 and 0x55 (85) is nearest level 1 (95), giving 16 + 36*r + 6*g + b.
  EXPECT_EQ(palette_index(0xFFFF5555u), 16 + 5 * 36 + 1 * 6 + 1);
  // 0x80 is 128, which is exactly grey step 12 (8 + 10 * 12), so 232 + 12 = 244.
  EXPECT_EQ(palette_index(0xFF808080u), 244);
}

TEST(TerminalColors, TrueColourKeepsTheColour) {
  EXPECT_EQ(pen_of(0xFF123456u, ColorMode::TrueColor), 0x123456u);
  std::string sgr;
  append_ink(0x123456u, ColorMode::TrueColor, sgr);
  sgr += '|';
  append_paper(0x0000AAu, ColorMode::TrueColor, sgr);
  // In true colour the ink and paper take the 38;2 and 48;2 forms with decimal channels: 0x12,
  // 0x34 and 0x56 become 18, 52 and 86, and 0xAA becomes 170.
  EXPECT_EQ(sgr, "38;2;18;52;86|48;2;0;0;170");
}

}  // namespace
}  // namespace frontend::terminal
