#include "runtime/frontend/choice.h"

#include <cstring>

namespace frontend {

namespace {

// Picks the front end named by `option` ("--" and its name), if this build has it.
const FrontEnd* front_end_option(const char* option) {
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

}  // namespace

void prefer_front_end(const char* name) { g_preferred = name != nullptr ? name : ""; }

const FrontEnd* default_front_end() {
  const std::vector<const FrontEnd*>& built = built_front_ends();
  for (const FrontEnd* front_end : built) {
    if (std::strcmp(front_end->name, g_preferred) == 0) return front_end;
  }
  return built.empty() ? nullptr : built.front();
}

OwnOptions take_own_options(int argc, char** argv) {
  static char program_name[] = "marrowick";
  OwnOptions options;
  options.front_end = default_front_end();
  options.rest.push_back(argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : program_name);
  for (int i = 1; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
    char* argument = argv[i];
    if (is(argument, "--help") || is(argument, "-h")) {
      options.help = true;
    } else if (is(argument, "--version")) {
      options.version = true;
    } else if (const FrontEnd* picked = front_end_option(argument)) {
      options.front_end = picked;
    } else {
      options.rest.push_back(argument);
    }
  }
  options.rest.push_back(nullptr);
  return options;
}

}  // namespace frontend
