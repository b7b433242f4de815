/*
 * Takes the runtime's own options off the command line and picks the front end that runs.
 * default_front_end looks for the build's front end whose name equals g_preferred, and falls back
 * to the first one built. take_own_options starts from that default and walks the arguments. Help,
 * version, fullscreen and scale set fields, and "--" followed by a built front end's name replaces
 * the pick. Every other argument goes to rest in its order, after argv[0], and a null ends the
 * list.
 */
#include "runtime/frontend/choice.h"

#include <charconv>
#include <cstring>
#include <string>

namespace frontend {

namespace {

// Picks the front end named by `option` ("--" and its name), if this build has it.
const FrontEnd* front_end_option(const char* option) {
  // Only the text after the two dashes is compared, so "--plain" is matched against the name
  // "plain".
  if (std::strncmp(option, "--", 2) != 0) return nullptr;
  for (const FrontEnd* front_end : built_front_ends()) {
    if (std::strcmp(option + 2, front_end->name) == 0) return front_end;
  }
  return nullptr;
}

bool is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

#ifndef MW_DEFAULT_FRONTEND
#define MW_DEFAULT_FRONTEND ""
#endif
// The first that MW_FRONTENDS names, unless main prefers another (set once, before any
// thread starts).
const char* g_preferred = MW_DEFAULT_FRONTEND;

// --scale's value: a whole number from 1 to kLargestScale, or 0.
int scale_of(const char* text) {
  if (text == nullptr) return 0;
  const char* end = text + std::strlen(text);
  int value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  // from_chars stops at the first non-digit. "2x" therefore leaves stop short of end and gives 0,
  // as do "0" and anything above kLargestScale.
  if (error != std::errc() || stop != end || value < 1 || value > kLargestScale) return 0;
  return value;
}

std::string scale_error(const char* given) {
  return "--scale needs a whole number from 1 to " + std::to_string(kLargestScale) +
         (given != nullptr ? std::string(", not \"") + given + "\"" : std::string(" after it"));
}

}  // namespace

void prefer_front_end(const char* name) { g_preferred = name != nullptr ? name : ""; }

const FrontEnd* default_front_end() {
  const std::vector<const FrontEnd*>& built = built_front_ends();
  for (const FrontEnd* front_end : built) {
    if (std::strcmp(front_end->name, g_preferred) == 0) return front_end;
  }
  // An empty or unknown preferred name matches nothing, so the first built front end runs.
  return built.empty() ? nullptr : built.front();
}

OwnOptions take_own_options(int argc, char** argv) {
  static char program_name[] = "marrowick";
  OwnOptions options;
  options.front_end = default_front_end();
  // argv[0] is kept first so that rest still reads like an argv.
  options.rest.push_back(argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : program_name);
  for (int i = 1; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
    char* argument = argv[i];
    if (is(argument, "--help") || is(argument, "-h")) {
      options.help = true;
    } else if (is(argument, "--version")) {
      options.version = true;
    } else if (is(argument, "--fullscreen")) {
      options.window.fullscreen = true;
    } else if (is(argument, "--scale") || std::strncmp(argument, "--scale=", 8) == 0) {
      // Index 7 is '=' only in the "--scale=N" form; in bare "--scale" it is the terminator. The
      // bare form takes the next argument whatever it is, even another option.
      const char* value = argument[7] == '=' ? argument + 8 : (i + 1 < argc ? argv[++i] : nullptr);
      options.window.scale = scale_of(value);
      // Only the first bad --scale is reported, but each one still resets the scale to 0.
      if (options.window.scale == 0 && options.error.empty()) options.error = scale_error(value);
    } else if (const FrontEnd* picked = front_end_option(argument)) {
      options.front_end = picked;
    } else {
      options.rest.push_back(argument);
    }
  }
  // The trailing null lets rest.data() serve as a null-terminated argv; rest_count leaves it out.
  options.rest.push_back(nullptr);
  return options;
}

}  // namespace frontend
