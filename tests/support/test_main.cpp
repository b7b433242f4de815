// The main of every GoogleTest binary. Before any test runs it cuts the process off from
// the desktop it was started on, and it keeps each process to one test unless the binary
// is built as one whose tests may share a process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/host/host.h"

namespace {

// Unit and headless tests never see the host's real keyboard or display: a held Shift,
// Num Lock or Caps Lock on the developer's desktop must not change a result, and no
// message box may open on it. Without DISPLAY the X11 host finds no X server at all; a
// test that clears the hooks gets that display-less host back.
void isolate_from_desktop() {
#ifndef _WIN32
  unsetenv("DISPLAY");
#endif
  host::set_host_key_state_hook([] { return host::HostKeyState{}; });
  // A box a test did not expect is answered as the display-less host answers it.
  host::set_message_box_hook([](const std::string& text, const std::string& caption,
                                host::MessageBoxButtons buttons) {
    std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
    return buttons == host::MessageBoxButtons::Ok ? host::MessageBoxAnswer::Ok
                                                  : host::MessageBoxAnswer::No;
  });
}

std::string full_name(const testing::TestInfo& info) {
  return std::string(info.test_suite_name()) + "." + info.name();
}

// The runtime keeps process-wide state (stop and close requests, the keyboard ring, the random
// generator, the return stack, the headless runtime's threads) that one test leaves
// behind for the next. A second test in the same process is stopped before it starts.
class OneTestPerProcess : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    if (first_.empty()) {
      first_ = full_name(info);
      return;
    }
    std::fprintf(stderr,
                 "\nREFUSED: %s would run after %s in the same process.\n"
                 "This binary runs one test per process, because the runtime keeps "
                 "process-wide state between tests.\nRun it through ctest, or pick one test "
                 "with --gtest_filter=<suite>.<test>.\n",
                 full_name(info).c_str(), first_.c_str());
    std::fflush(stderr);
    std::_Exit(2);
  }

  std::string first_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  isolate_from_desktop();
#ifndef MW_TESTS_SHARE_PROCESS
  testing::UnitTest::GetInstance()->listeners().Append(new OneTestPerProcess);
#endif
  return RUN_ALL_TESTS();
}
