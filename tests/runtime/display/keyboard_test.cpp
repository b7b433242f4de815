// The keyboard model fed the way the window and refresh threads feed it, read the way
// the script reads it.
#include "runtime/display/keyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/close_requests.h"
#include "runtime/core/errors.h"
#include "runtime/core/key_signals.h"
#include "runtime/core/low_memory.h"
#include "runtime/core/script_wake.h"
#include "runtime/host/host.h"
#include "runtime/strings/string_storage.h"
#include "tests/support/keyboard_fixture.h"

namespace rt {
namespace {

using Codes = std::vector<int32_t>;

// Adds helpers that empty the key-hit queue and the ring and read the ring's head and tail
// offsets.
class KeyboardTest : public mw_test::KeyboardFixture {
 protected:
  // Reads entries until an empty read, which is how the ring reports that nothing is left.
  static std::vector<std::string> drain_ring() {
    std::vector<std::string> entries;
    for (std::string s = read_one(); !s.empty(); s = read_one()) entries.push_back(s);
    return entries;
  }

  // Stops at 0, the empty queue's answer; character 0 is queued as kKeyZero so it cannot be taken
  // for it.
  static Codes drain_hits() {
    Codes codes;
    for (int32_t c = read_key_hit(); c != 0; c = read_key_hit()) codes.push_back(c);
    return codes;
  }

  // Each case from nothing held: the codes it queues and the ring entries it makes.
  template <typename Case>
  static void expect_typing(const Case& c) {
    // Names the failing case in every message the checks below produce.
    SCOPED_TRACE(c.name);
    // Releasing every held key and draining the codes those releases queue makes each case start
    // with nothing held and an empty queue; the ring was already emptied by the previous case's
    // drain.
    for (int32_t code : held_keys()) key_released(code);
    drain_hits();
    c.type();
    EXPECT_EQ(drain_hits(), c.hits);
    EXPECT_EQ(drain_ring(), c.ring);
  }

  // Head and tail are single-byte offsets into the BIOS data area; with nothing waiting both equal
  // kKeyboardRingFirstOffset.
  static uint8_t head() { return low_memory_read_u8(kKeyboardRingHead); }
  static uint8_t tail() { return low_memory_read_u8(kKeyboardRingTail); }
};

// Builds entries byte by byte, since a string literal would end at a 0 byte.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// ---- what each typed combination produces ------------------------------------------

struct TypingCase {
  // Names the case in failure messages.
  const char* name;
  // Sends the events of one combination.
  std::function<void()> type;
  // The codes expected in the key-hit queue, in order.
  Codes hits;
  // The ring entries expected, each one or two bytes.
  std::vector<std::string> ring;
};

// A key going down or up with the modifiers its source reports held.
void down(Key key, uint32_t modifiers = 0) { take_key_event(KeyEvent{key, true, modifiers}); }
// The third field of KeyEvent is the set of modifiers the source reports held.
void up(Key key, uint32_t modifiers = 0) { take_key_event(KeyEvent{key, false, modifiers}); }
// Sends only the press; cases that need a release send it themselves.
void press_char(int c, uint32_t modifiers = 0) {
  down(character_key(static_cast<uint8_t>(c)), modifiers);
}

// The modifier bits an event reports, separate from the held modifier key codes.
constexpr uint32_t kShift = kModifierShift;
constexpr uint32_t kCtrl = kModifierCtrl;
constexpr uint32_t kAlt = kModifierAlt;

// The queue gets the key's own code while the ring gets what it translates to: Shift+F1 queues
// 0x3B00 as plain F1 does, but its ring entry is 0 then 0x54 rather than 0 then 0x3B, and Alt+A
// queues 97 while entering 0 then 0x1E.
TEST_F(KeyboardTest, TypedCombinationsReachQueueAndRingAsTheTablesSay) {
  const TypingCase cases[] = {
      {"a pressed and released", [] { down(character_key('a')); up(character_key('a')); },
       {97, -97}, {"a"}},
      {"F1", [] { down(function_key(1)); }, {0x3B00}, {bytes({0, 0x3B})}},
      {"Shift+F1", [] { down(keys::kLeftShift); down(function_key(1), kShift); },
       {kKeyLeftShift, 0x3B00}, {bytes({0, 0x54})}},
      {"F12 with Ctrl", [] { down(keys::kRightCtrl); down(function_key(12), kCtrl); },
       {kKeyRightCtrl, 0x8600}, {bytes({0, 0x8A})}},
      {"Alt+A", [] { down(keys::kLeftAlt); press_char('a', kAlt); },
       {kKeyLeftAlt, 97}, {bytes({0, 0x1E})}},
      {"Shift+Tab", [] { down(keys::kLeftShift); down(keys::kTab, kShift); },
       {kKeyLeftShift, 9}, {bytes({0, 0x0F})}},
      {"Ctrl+A is the letter with Ctrl held", [] { down(keys::kLeftCtrl); press_char('a', kCtrl); },
       {kKeyLeftCtrl, 97}, {bytes({1})}},
      {"Ctrl+Shift+A",
       [] {
         // Shift's press reports Ctrl because Ctrl is already down; with both reported, A enters
         // byte 1, exactly as Ctrl+A does.
         down(keys::kLeftCtrl);
         down(keys::kLeftShift, kCtrl);
         press_char('A', kCtrl | kShift);
       },
       {kKeyLeftCtrl, kKeyLeftShift, 65}, {bytes({1})}},
      {"character 0", [] { press_char(0); up(Key{0}); }, {kKeyZero, -kKeyZero}, {bytes({0})}},
      {"Ctrl+Delete", [] { down(keys::kLeftCtrl); down(keys::kDelete, kCtrl); },
       {kKeyLeftCtrl, kKeyDelete}, {bytes({0, 0x93})}},
      {"Delete", [] { down(keys::kDelete); }, {kKeyDelete}, {bytes({0, 0x53})}},
      {"Ctrl+Enter", [] { down(keys::kLeftCtrl); down(keys::kEnter, kCtrl); },
       {kKeyLeftCtrl, 13}, {bytes({10})}},
      {"Alt+Enter is swallowed", [] { down(keys::kLeftAlt); down(keys::kEnter, kAlt); },
       {kKeyLeftAlt}, {}},
      {"Alt+Tab makes no entry", [] { down(keys::kRightAlt); down(keys::kTab, kAlt); },
       {kKeyRightAlt, 9}, {}},
      {"Ctrl+1 makes no entry", [] { down(keys::kLeftCtrl); press_char('1', kCtrl); },
       {kKeyLeftCtrl, '1'}, {}},
      {"Ctrl+2 is an extended key", [] { down(keys::kLeftCtrl); press_char('2', kCtrl); },
       {kKeyLeftCtrl, '2'}, {bytes({0, 0x03})}},
      {"Ctrl+6 gives character 30", [] { down(keys::kLeftCtrl); press_char('6', kCtrl); },
       {kKeyLeftCtrl, '6'}, {bytes({30})}},
      {"Alt+Backspace", [] { down(keys::kLeftAlt); down(keys::kBackspace, kAlt); },
       {kKeyLeftAlt, 8}, {bytes({0, 0x0E})}},
      {"Shift+! keeps the character", [] { down(keys::kLeftShift); press_char('!', kShift); },
       {kKeyLeftShift, '!'}, {"!"}},
      {"Esc", [] { down(keys::kEscape); }, {27}, {bytes({27})}},
      {"a character above 127 enters as itself", [] { press_char(200); }, {200}, {bytes({200})}},
      {"Alt on a key without a row still enters it", [] { down(keys::kLeftAlt); press_char(5, kAlt); },
       {kKeyLeftAlt, 5}, {bytes({5})}},
      {"an extended code without a row", [] { key_pressed(0x7000); }, {0x7000}, {bytes({0, 0x70})}},
      {"Ctrl+Up", [] { down(keys::kRightCtrl); down(keys::kUp, kCtrl); },
       {kKeyRightCtrl, 0x4800}, {bytes({0, 0x8D})}},
      {"Alt+Page Down", [] { down(keys::kLeftAlt); down(keys::kPageDown, kAlt); },
       {kKeyLeftAlt, 0x5100}, {bytes({0, 0xA1})}},
  };
  // Each case starts from nothing held, so the order of the cases does not matter.
  for (const TypingCase& c : cases) expect_typing(c);
}

// The modifiers a key event reports win over what the model believed: a release the
// model never saw (a grab, another window, a key no table knows) cannot leave Alt held.
TEST_F(KeyboardTest, ModifiersFollowWhatEachEventReports) {
  // A held modifier that an event does not report is released first, its negative code queued
  // ahead of the key's code; a reported modifier that is not held goes down as the left key.
  const TypingCase cases[] = {
      {"Alt let go of unseen: Enter goes through",
       [] { down(keys::kLeftAlt); down(keys::kEnter); },
       {kKeyLeftAlt, -kKeyLeftAlt, 13}, {bytes({13})}},
      {"Alt let go of unseen with Shift still held",
       [] {
         // Alt's own press reports only Shift, which is not taken as a release of Alt; the S that
         // follows reports no Alt, so -kKeyLeftAlt is queued before S.
         down(keys::kLeftShift);
         down(keys::kLeftAlt, kShift);
         press_char('S', kShift);
       },
       {kKeyLeftShift, kKeyLeftAlt, -kKeyLeftAlt, 'S'}, {"S"}},
      {"both Ctrl keys let go of unseen",
       [] { down(keys::kLeftCtrl); down(keys::kRightCtrl, kCtrl); press_char('a'); },
       {kKeyLeftCtrl, kKeyRightCtrl, -kKeyLeftCtrl, -kKeyRightCtrl, 'a'}, {"a"}},
      {"Ctrl the model missed goes down as the left key", [] { press_char('a', kCtrl); },
       {kKeyLeftCtrl, 'a'}, {bytes({1})}},
      {"a held right key stands for its bit", [] { down(keys::kRightAlt); press_char('a', kAlt); },
       {kKeyRightAlt, 'a'}, {bytes({0, 0x1E})}},
      {"a modifier key's own bit is not read",
       [] { down(keys::kLeftShift); up(keys::kLeftShift, kShift); },
       {kKeyLeftShift, -kKeyLeftShift}, {}},
      {"a release reports what is still held",
       [] { down(keys::kLeftCtrl); up(character_key('x'), kCtrl | kAlt); },
       {kKeyLeftCtrl, kKeyLeftAlt, -'x'}, {}},
      {"a source that cannot tell changes nothing",
       [] {
         // With no modifiers reported the model keeps Alt held, so Enter is swallowed just as
         // Alt+Enter is.
         down(keys::kLeftAlt);
         take_key_event(KeyEvent{keys::kEnter, true, std::nullopt});
       },
       {kKeyLeftAlt}, {}},
  };
  for (const TypingCase& c : cases) expect_typing(c);
}

// On an empty ring, head and tail both sit at the first entry.
TEST_F(KeyboardTest, NothingWaitingReadsAsEmpty) {
  EXPECT_EQ(read_one(), "");
  EXPECT_EQ(read_key_hit(), 0);
  EXPECT_EQ(head(), kKeyboardRingFirstOffset);
  EXPECT_EQ(tail(), kKeyboardRingFirstOffset);
}

// Negative codes are dropped entirely: no queued code, no held key and no press signal.
TEST_F(KeyboardTest, NegativeCodesChangeNothing) {
  key_pressed(-97);
  key_released(-97);
  take_key_event(KeyEvent{Key{-5}, true, 0});
  EXPECT_EQ(read_key_hit(), 0);
  EXPECT_EQ(read_one(), "");
  EXPECT_TRUE(held_keys().empty());
  EXPECT_EQ(key_press_signal.load(), 0u);
}

// ---- the ring ----------------------------------------------------------------------

TEST_F(KeyboardTest, SixteenUnreadPressesKeepFifteenAndStillQueueEveryCode) {
  // Sixteen presses without reads: the queue keeps all sixteen codes, but the ring keeps only the
  // first fifteen, since head equal to tail means empty and one slot must stay unused.
  const std::string letters = "abcdefghijklmnop";
  for (char c : letters) press_char(c);
  Codes expected_hits(letters.begin(), letters.end());
  EXPECT_EQ(drain_hits(), expected_hits);
  std::vector<std::string> expected_ring;
  for (char c : letters.substr(0, 15)) expected_ring.push_back(std::string(1, c));
  EXPECT_EQ(drain_ring(), expected_ring);
  // The press that found the ring full still counts as held.
  EXPECT_TRUE(key_is_down('p'));
}

// The head is recorded after each press but before its read; each read moves it two bytes. After
// 14 reads it is 0x1E + 28 = 0x3A, after 15 it is 0x3C, and the 16th read wraps it to 0x1E. After
// 20 reads, 20 mod 16 = 4, so it ends at 0x1E + 8 = 0x26.
TEST_F(KeyboardTest, HeadAndTailWrapFromTheLastEntryToTheFirst) {
  std::vector<uint8_t> heads;
  for (int i = 0; i < 20; ++i) {
    key_pressed('a' + i);
    heads.push_back(head());
    EXPECT_EQ(read_one(), std::string(1, static_cast<char>('a' + i)));
  }
  EXPECT_EQ(heads[14], 0x3A);
  EXPECT_EQ(heads[15], 0x3C);
  EXPECT_EQ(heads[16], 0x1E);
  EXPECT_EQ(head(), 0x26);
  EXPECT_EQ(tail(), 0x26);
  // The high byte of each stored offset stays zero through the wrap.
  EXPECT_EQ(low_memory_read_u8(kKeyboardRingHead + 1), 0);
  EXPECT_EQ(low_memory_read_u8(kKeyboardRingTail + 1), 0);
  // The entry stored at the end of the block went in before the wrap, not past it.
  EXPECT_EQ(low_memory_read_u8(kBiosDataArea + 0x3C), 'a' + 15);
  // Nothing is written at kKeyboardRingEnd.
  EXPECT_EQ(low_memory_read_u8(kKeyboardRingEnd), 0);
}

// Nine presses leave the head and tail partway along the ring, so the twenty that follow fill it
// across the wrap point.
TEST_F(KeyboardTest, ARingFilledAfterWrappingStillHoldsFifteen) {
  for (int i = 0; i < 9; ++i) key_pressed('a');
  drain_ring();
  for (int i = 0; i < 20; ++i) key_pressed('b');
  EXPECT_EQ(drain_ring().size(), 15u);
}

// The pairs give a tail past the limit, an odd head, a tail at the limit and a head below the
// first entry; with any of them the press writes nothing to the ring and leaves both offsets as
// they were.
TEST_F(KeyboardTest, APokedRingOffsetOutsideTheRingTouchesNoOtherBiosData) {
  for (const auto& [head_offset, tail_offset] :
       {std::pair{0x1E, 0x41}, std::pair{0x1F, 0x1E}, std::pair{0x1E, 0x3E}, std::pair{0x10, 0x1E}}) {
    low_memory_write_u8(kKeyboardRingHead, static_cast<uint8_t>(head_offset));
    low_memory_write_u8(kKeyboardRingTail, static_cast<uint8_t>(tail_offset));
    // A marker byte where the tail points shows any stray write.
    low_memory_write_u8(kBiosDataArea + tail_offset, 0x55);
    press_char('a');
    EXPECT_EQ(low_memory_read_u8(kBiosDataArea + tail_offset), 0x55);
    EXPECT_EQ(read_one(), "");
    EXPECT_EQ(head(), head_offset);
    EXPECT_EQ(tail(), tail_offset);
    EXPECT_EQ(drain_hits(), Codes{'a'});  // the key-hit queue is not affected
  }
  // The 16-bit writes set each offset and clear its high byte; head and tail at 0x3C make an empty
  // ring positioned at its last entry, so reading b wraps the head to 0x1E.
  low_memory_write_u16(kKeyboardRingHead, 0x3C);  // a valid ring again
  low_memory_write_u16(kKeyboardRingTail, 0x3C);
  press_char('b');
  EXPECT_EQ(read_one(), "b");
  EXPECT_EQ(head(), 0x1E);
}

// ---- key-hit queue -----------------------------------------------------------------

TEST_F(KeyboardTest, AFullKeyHitQueueLosesItsOldestCodes) {
  // 8202 presses into a queue that holds 8191 lose the 11 oldest codes; 200 distinct extended
  // codes in rotation make it possible to tell which ones are gone.
  constexpr int kPresses = 8192 + 10;
  for (int i = 0; i < kPresses; ++i) key_pressed(0x100 * (1 + i % 200));
  const Codes hits = drain_hits();
  ASSERT_EQ(hits.size(), 8191u);
  // The 11 oldest codes are gone; the rest arrive in order.
  EXPECT_EQ(hits.front(), 0x100 * (1 + 11 % 200));
  EXPECT_EQ(hits.back(), 0x100 * (1 + (kPresses - 1) % 200));
  // Appending keeps working after the queue overflowed.
  key_pressed('z');
  EXPECT_EQ(drain_hits(), Codes{'z'});
}

// ---- modifiers, locks and toggles ----------------------------------------------------

TEST_F(KeyboardTest, ShiftStateBytesFollowTheHeldCodes) {
  // Each held code, the byte it shows in and its bit there.
  struct Flag {
    int32_t code;
    uint32_t address;
    uint8_t bits;
  };
  const Flag flags[] = {
      {kKeyRightShift, kShiftFlags1, 0x01}, {kKeyLeftShift, kShiftFlags1, 0x02},
      {kKeyScrollLockState, kShiftFlags1, 0x10}, {kKeyNumLockState, kShiftFlags1, 0x20},
      {kKeyCapsLockState, kShiftFlags1, 0x40},   {kKeyInsertState, kShiftFlags1, 0x80},
      {kKeySysRq, kShiftFlags2, 0x04},      {kKeyPause, kShiftFlags2, 0x08},
      {kKeyScrollLock, kShiftFlags2, 0x10}, {kKeyInsert, kShiftFlags2, 0x80},
  };
  const auto expect_bytes = [](uint8_t f1, uint8_t f2, uint8_t status) {
    EXPECT_EQ(low_memory_read_u8(kShiftFlags1), f1);
    EXPECT_EQ(low_memory_read_u8(kShiftFlags2), f2);
    EXPECT_EQ(low_memory_read_u8(kKeyboardStatusFlags), status);
  };
  // The status byte reads 0x10 with nothing held, and none of these codes changes it.
  expect_bytes(0, 0, 0x10);
  for (const Flag& f : flags) {
    SCOPED_TRACE(f.code);
    held_key_add(f.code);
    // update_shift_flags recomputes the bytes after each direct change to the held set.
    update_shift_flags();
    expect_bytes(f.address == kShiftFlags1 ? f.bits : 0, f.address == kShiftFlags2 ? f.bits : 0,
                 0x10);
    held_key_remove(f.code);
    update_shift_flags();
    expect_bytes(0, 0, 0x10);
  }
  // The left and right Ctrl and Alt keys also have bits of their own.
  for (const auto& [code, f1, f2, status] :
       {std::tuple{kKeyLeftCtrl, 0x04, 0x01, 0x10}, std::tuple{kKeyLeftAlt, 0x08, 0x02, 0x10},
        std::tuple{kKeyRightCtrl, 0x04, 0x00, 0x11}, std::tuple{kKeyRightAlt, 0x08, 0x00, 0x12}}) {
    // Unlike held_key_add, key_pressed updates the bytes itself: a left Ctrl or Alt sets the
    // shared bit and its own bit in the second byte, and a right one sets the shared bit and a bit
    // in the status byte.
    key_pressed(code);
    expect_bytes(f1, f2, status);
    key_released(code);
    expect_bytes(0, 0, 0x10);
  }
}

TEST_F(KeyboardTest, InsertHeldDownTogglesInsertModeOnceButRepeatsItsEntries) {
  // Three presses with no release: only the first toggles insert mode, but every press queues its
  // code and makes a ring entry.
  for (int i = 0; i < 3; ++i) down(keys::kInsert);  // auto-repeat
  EXPECT_EQ(drain_hits(), (Codes{kKeyInsert, kKeyInsert, kKeyInsert}));
  EXPECT_EQ(drain_ring().size(), 3u);
  EXPECT_TRUE(key_is_down(kKeyInsertState));
  EXPECT_EQ(low_memory_read_u8(kShiftFlags1) & 0x80, 0x80);
  // The release clears Insert's held bit but not the insert mode; only a new press turns the mode
  // off.
  up(keys::kInsert);
  EXPECT_EQ(low_memory_read_u8(kShiftFlags2) & 0x80, 0);
  down(keys::kInsert);
  EXPECT_FALSE(key_is_down(kKeyInsertState));
  EXPECT_EQ(low_memory_read_u8(kShiftFlags1) & 0x80, 0);
}

// With Shift, Ctrl or Alt held, pressing Insert never switches insert mode on.
TEST_F(KeyboardTest, InsertWithAModifierDoesNotToggleInsertMode) {
  for (int32_t modifier : {kKeyLeftShift, kKeyRightCtrl, kKeyLeftAlt}) {
    key_pressed(modifier);
    key_pressed(kKeyInsert);
    key_released(kKeyInsert);
    key_released(modifier);
    EXPECT_FALSE(key_is_down(kKeyInsertState)) << modifier;
  }
}

// The repeat does not toggle the state back; both the state bit and the key's own bit are set, and
// the key makes no ring entry.
TEST_F(KeyboardTest, ScrollLockKeyTogglesItsStateOncePerPhysicalPress) {
  key_pressed(kKeyScrollLock);
  key_pressed(kKeyScrollLock);  // auto-repeat
  EXPECT_TRUE(key_is_down(kKeyScrollLockState));
  EXPECT_EQ(low_memory_read_u8(kShiftFlags1), 0x10);
  EXPECT_EQ(low_memory_read_u8(kShiftFlags2), 0x10);
  EXPECT_EQ(drain_ring(), std::vector<std::string>{});
  key_released(kKeyScrollLock);
  key_pressed(kKeyScrollLock);
  EXPECT_FALSE(key_is_down(kKeyScrollLockState));
  EXPECT_EQ(low_memory_read_u8(kShiftFlags1), 0);
}

// Shift turned the 1 into ! before its release, so the queue gets -'!' while 1, which went down,
// stays held.
TEST_F(KeyboardTest, ReleaseAfterShiftChangedTheCharacterLeavesThePressedCodeHeld) {
  press_char('1');
  down(keys::kLeftShift);
  up(character_key('!'), kShift);
  EXPECT_EQ(drain_hits(), (Codes{'1', kKeyLeftShift, -'!'}));
  EXPECT_TRUE(key_is_down('1'));
  EXPECT_FALSE(key_is_down('!'));
}

// A duplicate add and the removal of an absent code both do nothing, and removal keeps the order
// of the rest.
TEST_F(KeyboardTest, HeldKeysStayUniqueAndKeepTheirOrderWhenOneIsRemoved) {
  for (int32_t code : {5, 7, 9, 7, 11}) held_key_add(code);
  EXPECT_EQ(held_keys(), (Codes{5, 7, 9, 11}));
  held_key_remove(7);
  held_key_remove(42);
  EXPECT_EQ(held_keys(), (Codes{5, 9, 11}));
  key_pressed(9);
  // Pressing a key already held does not move it in the held list.
  EXPECT_EQ(held_keys(), (Codes{5, 9, 11}));
}

TEST_F(KeyboardTest, KeyPressSignalIsSetByPressesOnly) {
  key_released('a');
  EXPECT_EQ(key_press_signal.load(), 0u);
  key_pressed(kKeyLeftShift);  // makes no entry, signals all the same
  EXPECT_EQ(key_press_signal.load(), 1u);
}

// The first sync turns Scroll Lock and Caps Lock on, but only Caps Lock's code is queued; flags
// byte 0x50 is 0x10 for Scroll Lock plus 0x40 for Caps Lock.
TEST_F(KeyboardTest, LockSyncFollowsTheHostToggles) {
  sync_lock_keys(true, true, false);
  EXPECT_TRUE(key_is_down(kKeyScrollLockState));
  EXPECT_TRUE(key_is_down(kKeyCapsLockState));
  EXPECT_EQ(low_memory_read_u8(kShiftFlags1), 0x50);
  sync_lock_keys(true, true, false);  // nothing differs: no events
  EXPECT_EQ(drain_hits(), Codes{kKeyCapsLockState});
  sync_lock_keys(false, false, true);
  EXPECT_EQ(drain_hits(), (Codes{-kKeyCapsLockState, kKeyNumLockState}));
  EXPECT_EQ(low_memory_read_u8(kShiftFlags1), 0x20);
  EXPECT_EQ(drain_ring(), std::vector<std::string>{});
}

// ---- Pause and Break ---------------------------------------------------------------

TEST_F(KeyboardTest, PauseSwallowsTheNextKeyWhichOnlyEndsThePause) {
  // Pause sets paused and event_pending and signals a press; the next press only ends the pause
  // and is neither queued nor entered, while the press after it is handled as usual.
  key_pressed(kKeyPause);
  EXPECT_EQ(paused.load(), 1);
  EXPECT_EQ(event_pending.load(), 1u);
  EXPECT_EQ(key_press_signal.load(), 1u);
  press_char('a');
  EXPECT_EQ(paused.load(), 0);
  EXPECT_EQ(read_key_hit(), 0);
  EXPECT_EQ(read_one(), "");
  press_char('a');
  EXPECT_EQ(drain_hits(), Codes{'a'});
  EXPECT_EQ(read_one(), "a");
}

// Num Lock switching on while Ctrl is held pauses and queues no code of its own.
TEST_F(KeyboardTest, CtrlWithNumLockSwitchedOnAlsoPauses) {
  key_pressed(kKeyLeftCtrl);
  sync_lock_keys(false, false, true);
  EXPECT_EQ(paused.load(), 1);
  EXPECT_EQ(drain_hits(), Codes{kKeyLeftCtrl});
  key_released(kKeyLeftCtrl);  // releases do not end a pause
  EXPECT_EQ(paused.load(), 1);
  key_pressed(kKeyLeftShift);  // any press does
  EXPECT_EQ(paused.load(), 0);
}

// Break queues nothing; with program_handles_close clear it sets stop_requested.
TEST_F(KeyboardTest, BreakStopsTheProgramOrAsksItToClose) {
  key_pressed(kKeyBreak);
  EXPECT_EQ(stop_requested.load(), 1);
  EXPECT_EQ(close_requests.load(), 0u);
  EXPECT_EQ(read_key_hit(), 0);
  stop_requested.store(0);

  // With program_handles_close set, Break raises close_requests instead; Scroll Lock taken as
  // Break neither toggles its state nor queues anything, so only Right Ctrl's code is queued.
  program_handles_close.store(1);
  key_pressed(kKeyRightCtrl);
  key_pressed(kKeyScrollLock);  // Ctrl+Scroll Lock is Break as well
  EXPECT_EQ(close_requests.load(), 2u);
  EXPECT_EQ(stop_requested.load(), 0);
  EXPECT_FALSE(key_is_down(kKeyScrollLockState));
  EXPECT_EQ(drain_hits(), Codes{kKeyRightCtrl});
}

// Pause with Ctrl is Break; its release lets go of what it went down as, even when Ctrl
// was let go of first.
TEST_F(KeyboardTest, PauseWithCtrlGoesDownAsBreakAndComesUpAsIt) {
  // Pause going down with Ctrl is held as Break, and its release lets go of Break even though Ctrl
  // came up first.
  down(keys::kLeftCtrl);
  down(keys::kPause, kCtrl);
  EXPECT_EQ(stop_requested.load(), 1);
  EXPECT_EQ(paused.load(), 0);
  EXPECT_TRUE(key_is_down(kKeyBreak));
  up(keys::kLeftCtrl);
  up(keys::kPause);
  EXPECT_FALSE(key_is_down(kKeyBreak));
  EXPECT_FALSE(key_is_down(kKeyPause));
  stop_requested.store(0);

  // Pause alone pauses, and its release reported with Ctrl still lets go of Pause rather than
  // Break.
  down(keys::kPause);
  EXPECT_EQ(paused.load(), 1);
  EXPECT_EQ(stop_requested.load(), 0);
  up(keys::kPause, kCtrl);  // Ctrl went down while Pause was held
  EXPECT_FALSE(key_is_down(kKeyPause));
  EXPECT_FALSE(key_is_down(kKeyBreak));
}

// Held down, Pause repeats: each repeat goes down as the first press did, even once Ctrl
// was let go of; a release after the key was let go of elsewhere adds nothing.
TEST_F(KeyboardTest, PauseRepeatsAsItWentDownAndALateReleaseAddsNothing) {
  // The repeat comes after Ctrl is up, yet it stays Break and does not pause.
  down(keys::kLeftCtrl);
  down(keys::kPause, kCtrl);
  up(keys::kLeftCtrl);
  down(keys::kPause);  // a repeat
  EXPECT_TRUE(key_is_down(kKeyBreak));
  EXPECT_FALSE(key_is_down(kKeyPause));
  EXPECT_EQ(paused.load(), 0);
  up(keys::kPause);
  EXPECT_FALSE(key_is_down(kKeyBreak));
  stop_requested.store(0);
  drain_hits();

  // key_released lets go of Pause as if the keys had gone to another window; the late window
  // release then queues nothing, and the next press with Ctrl is a new press that goes down as
  // Break.
  down(keys::kPause);
  key_released(kKeyPause);  // the keys went elsewhere: everything held was let go of
  drain_hits();
  up(keys::kPause);
  EXPECT_EQ(drain_hits(), Codes{});
  down(keys::kPause, kCtrl);  // a new press, with Ctrl: Break
  EXPECT_TRUE(key_is_down(kKeyBreak));
}

// ---- start-up and errors -----------------------------------------------------------

TEST_F(KeyboardTest, StartUpAgreesWithTheHostAndLeavesQueueAndRingEmpty) {
  // The host reports every lock on and left Shift and right Alt down; initialise_keyboard takes
  // those as held and drops the x that was pressed before it.
  host::set_host_key_state_hook([] {
    host::HostKeyState s;
    s.scroll_lock_on = true;
    s.caps_lock_on = true;
    s.num_lock_on = true;
    s.left_shift_down = true;
    s.right_alt_down = true;
    return s;
  });
  key_pressed('x');
  initialise_keyboard();
  for (int32_t code : {kKeyScrollLockState, kKeyCapsLockState, kKeyNumLockState, kKeyLeftShift,
                       kKeyRightAlt}) {
    EXPECT_TRUE(key_is_down(code)) << code;
  }
  // 0x10, 0x20 and 0x40 are the lock states, 0x02 is left Shift and 0x08 is Alt's shared bit; in
  // the status byte, 0x12 is the usual 0x10 plus right Alt's 0x02.
  EXPECT_EQ(low_memory_read_u8(kShiftFlags1), 0x10 | 0x20 | 0x40 | 0x02 | 0x08);
  EXPECT_EQ(low_memory_read_u8(kKeyboardStatusFlags), 0x12);
  EXPECT_EQ(read_key_hit(), 0);
  // Both offsets start at the first entry with a zero high byte.
  EXPECT_EQ(low_memory_read_u16(kKeyboardRingHead), 0x1E);
  EXPECT_EQ(low_memory_read_u16(kKeyboardRingTail), 0x1E);
  EXPECT_EQ(read_one(), "");
}

// While an error is pending, read_key returns an empty string rather than null, read_key_hit
// returns 0 and the head does not move; once the error is cleared, the q is still waiting in both.
TEST_F(KeyboardTest, ReadsConsumeNothingWhileAnErrorIsPending) {
  press_char('q');
  raise_error(kErrIllegalFunctionCall);
  const int32_t mark = temporary_mark();
  StringValue* s = read_key();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->length, 0);
  release_temporaries(mark, nullptr);
  EXPECT_EQ(read_key_hit(), 0);
  EXPECT_EQ(head(), kKeyboardRingFirstOffset);
  clear_pending_error();
  EXPECT_EQ(read_key_hit(), 'q');
  EXPECT_EQ(read_one(), "q");
}

// The tally a line-typing front end reads: a run of empty reads of either kind ends with
// any read that takes a key; the queue's length counts presses and releases.
TEST_F(KeyboardTest, TheReadTallyCountsRunsOfEmptyReadsUntilAKeyIsTaken) {
  // empty_hit_run and empty_key_run count consecutive empty read_key_hit and read_key calls, empty
  // counts every empty read, and taken counts reads that returned a key.
  const KeyReadTally start = key_read_tally();
  EXPECT_EQ(start.hits_queued, 0u);
  EXPECT_EQ(read_key_hit(), 0);
  EXPECT_EQ(read_key_hit(), 0);
  EXPECT_EQ(read_one(), "");
  KeyReadTally t = key_read_tally();
  EXPECT_EQ(t.empty_hit_run, start.empty_hit_run + 2);
  EXPECT_EQ(t.empty_key_run, start.empty_key_run + 1);
  EXPECT_EQ(t.empty, start.empty + 3);
  EXPECT_EQ(t.taken, start.taken);

  down(character_key('a'));
  up(character_key('a'));
  // The press and the release each queue a code.
  EXPECT_EQ(key_read_tally().hits_queued, 2u);
  EXPECT_EQ(read_one(), "a");  // the ring's entry: both runs end
  t = key_read_tally();
  EXPECT_EQ(t.taken, start.taken + 1);
  EXPECT_EQ(t.empty_hit_run, 0u);
  EXPECT_EQ(t.empty_key_run, 0u);
  EXPECT_EQ(read_key_hit(), 'a');
  t = key_read_tally();
  EXPECT_EQ(t.taken, start.taken + 2);
  EXPECT_EQ(t.hits_queued, 1u);  // the release is still waiting
  EXPECT_EQ(read_key_hit(), -'a');
  EXPECT_EQ(read_key_hit(), 0);
  t = key_read_tally();
  EXPECT_EQ(t.hits_queued, 0u);
  // The empty read after the queue ran dry starts a new run at 1.
  EXPECT_EQ(t.empty_hit_run, 1u);
}

}  // namespace
}  // namespace rt
