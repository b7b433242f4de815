// Which front end runs, and the options of our own on the command line. Those are taken
// off before start-up joins the rest into the script's command-line string, so a script
// sees what it would see without them; every other argument, toolkit options and
// options nobody knows included, stays the script's.
#pragma once

#include <string>
#include <vector>

#include "runtime/frontend/frontend.h"
#include "runtime/frontend/window_options.h"

namespace frontend {

// The front ends this build contains; the first is the one that runs by default.
const std::vector<const FrontEnd*>& built_front_ends();

// A program may start in another front end than the first (the Windows console program
// starts in the line mode): the one named, if this build has it. Before the options are
// taken.
void prefer_front_end(const char* name);
// The front end that runs when no option picks one; null when the build has none.
const FrontEnd* default_front_end();

struct OwnOptions {
  const FrontEnd* front_end = nullptr;  // the default unless an option picked another
  bool help = false;                    // --help or -h
  bool version = false;                 // --version
  WindowOptions window;
  // An option of ours used wrongly (--scale without a whole number from 1 to
  // kLargestScale): what to tell the user; empty when all is well.
  std::string error;
  // argv[0] and the arguments that are not ours, in their order, then a null.
  std::vector<char*> rest;
  int rest_count() const { return static_cast<int>(rest.size()) - 1; }
};

// A front end is picked by its name as an option: --window, --terminal, ...
OwnOptions take_own_options(int argc, char** argv);

}  // namespace frontend
