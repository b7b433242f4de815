/*
 * Builds the --help text and the hint shown when a front end cannot start. The option lines come
 * from the front ends this build contains, each padded to a shared column and given its line from
 * a fixed table; the hint names every built front end except the one that failed.
 */
#include "runtime/program/usage.h"

#include <algorithm>

#include "runtime/frontend/choice.h"

namespace rt {

const char* const kVersion = MW_VERSION;

namespace {

struct FrontEndHelp {
  const char* name;
  const char* what;
};
// The help lines start in this column, as those of the other options do.
constexpr size_t kHelpColumn = 23;
// Only the first line of an entry is padded by front_end_options, so a continuation line carries
// its own indent.
constexpr FrontEndHelp kFrontEndHelp[] = {
    {"window", "the game in a window"},
    {"terminal", "the screen drawn in this terminal, its keys read from there"},
    {"plain", "line by line: new text printed, lines typed in (screen readers,\n"
              "                       SSH, pipes; the line \\h lists the mode's own commands)"},
};

// A front end missing from the table gets an empty text, so its line ends after the padding.
const char* help_of(const char* name) {
  for (const FrontEndHelp& help : kFrontEndHelp) {
    if (std::string(help.name) == name) return help.what;
  }
  return "";
}

std::string front_end_options() {
  std::string text;
  for (const frontend::FrontEnd* front_end : frontend::built_front_ends()) {
    std::string line = "  --" + std::string(front_end->name);
    // Pads to column 23 but always leaves at least one space: "  --window" (10 characters) grows
    // to 23, while a name reaching the column gets a single space.
    line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
    line += help_of(front_end->name);
    if (front_end == frontend::default_front_end()) line += " (the default)";
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string usage_text() {
  return "Usage: marrowick [option...] [argument...]\n"
         "A text adventure: walk the ruined streets of Marrowick and beat the ten-minute\n"
         "clock. Type compass commands (N, E, S, W), EXAMINE, HELP.\n"
         "\n"
         "Options:\n"
         "  -h, --help           print this help and exit\n"
         "  --version            print the version and exit\n"
         "How the game is shown:\n" +
         front_end_options() +
         "Window options:\n"
         "  --scale N            each pixel of the screen as N x N pixels (1 to 16)\n"
         "  --fullscreen         fill the screen, the picture as large as it fits\n"
         "  -display NAME        the X display to open the window on\n"
         "  -geometry WxH+X+Y    where the window first opens\n"
         "\n"
         "Environment:\n"
         "  DISPLAY              the X display when -display is not given\n"
         "  LP_NUM_THREADS       drawing threads of Mesa's software renderer (0 by default)\n"
         "  MARROWICK_TRACE      a log of keys, frames, waits or events: TOPIC,...[,file=PATH]\n"
         "\n"
         "Any other argument is passed on to the game's command line.\n";
}

std::string cannot_start_hint(const frontend::FrontEnd& failed) {
  std::string others;
  for (const frontend::FrontEnd* front_end : frontend::built_front_ends()) {
    // With window, terminal and plain built and window failing, this gives "--terminal or
    // --plain".
    if (front_end != &failed) others += (others.empty() ? "--" : " or --") + std::string(front_end->name);
  }
  // Empty when the build has no other front end; start-up then exits without a message.
  if (others.empty()) return {};
  return "to play without it, start it with " + others + ".";
}

}  // namespace rt
