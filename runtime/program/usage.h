// What the program says of itself on the command line.
#pragma once

#include <string>

#include "runtime/frontend/frontend.h"

namespace rt {

extern const char* const kVersion;

// The text of --help: the game's own options, the toolkit options that work, and the
// environment variables that matter.
std::string usage_text();

// What to say when the front end cannot start: where the build has others, the options
// that play without it.
std::string cannot_start_hint(const frontend::FrontEnd& failed);

}  // namespace rt
