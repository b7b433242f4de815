// A keyboard model of its own for each test: low memory, string storage and the model
// started as start-up starts them, with the desktop's own locks and held keys kept out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/low_memory.h"
#include "runtime/display/keyboard.h"
#include "runtime/host/host.h"
#include "runtime/strings/string_storage.h"

namespace mw_test {

class KeyboardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host::set_host_key_state_hook([] { return host::HostKeyState{}; });
    rt::initialise_low_memory();
    rt::initialise_string_storage();
    rt::initialise_keyboard();
  }

  // The bytes of the next keyboard ring entry; empty when the ring is empty.
  static std::string read_one() {
    const int32_t mark = rt::temporary_mark();
    const rt::StringValue* s = rt::read_key();
    std::string bytes(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
    rt::release_temporaries(mark, nullptr);
    return bytes;
  }
};

}  // namespace mw_test
