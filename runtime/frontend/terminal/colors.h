// How many colours the terminal shows, as its environment says, and the SGR parameters
// that select a screen colour there.
#pragma once

#include <cstdint>
#include <string>

namespace frontend::terminal {

enum class ColorMode { Sixteen, Palette256, TrueColor };

// COLORTERM=truecolor or 24bit: true colour; a TERM naming 256 colours: the palette;
// anything else: the sixteen ANSI colours. Null stands for an unset variable.
ColorMode color_mode_of(const char* colorterm, const char* term);

// A colour as the terminal is told it: the ANSI number (Sixteen), the palette index
// (Palette256) or 0xRRGGBB (TrueColor). Two screen colours that become the same pen
// look the same there.
uint32_t pen_of(uint32_t argb, ColorMode mode);

// The SGR parameters ("31", "38;5;160", "38;2;170;0;0") for a pen as ink or paper.
void append_ink(uint32_t pen, ColorMode mode, std::string& out);
void append_paper(uint32_t pen, ColorMode mode, std::string& out);

// The palette index nearest to a colour, among the cube and the grey ramp.
int32_t palette_index(uint32_t argb);

}  // namespace frontend::terminal
