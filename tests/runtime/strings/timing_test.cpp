// The millisecond clock, the time of day and the waits, run on a scripted fake clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/core/exit_sequence.h"
#include "runtime/core/key_signals.h"
#include "runtime/core/script_wake.h"
#include "runtime/host/host.h"
#include "runtime/strings/timing.h"
#include "tests/support/eventually.h"
#include "tests/support/test_environment.h"

namespace {

// A clock that plays a list of readings, then advances by `step` per reading.
struct ScriptedClock {
  std::vector<int64_t> readings;
  size_t next = 0;
  int64_t step = 0;
  int64_t last = 0;
  int reads = 0;
  int64_t read() {
    ++reads;
    last = next < readings.size() ? readings[next++] : last + step;
    return last;
  }
};

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear_pending_error();
    rt::reset_limit_rate();
    rt::clock_base_ms.store(0);
    rt::day_offset_ms.store(0);
    host::set_clock_hook([this] { return clock_.read(); });
    host::set_message_box_hook([](const std::string&, const std::string&, host::MessageBoxButtons) {
      return host::MessageBoxAnswer::Yes;
    });
  }
  void TearDown() override {
    host::set_clock_hook(nullptr);
    host::set_calendar_hook(nullptr);
    host::set_calendar_milliseconds_hook(nullptr);
    rt::clear_pending_error();
  }
  void play(std::vector<int64_t> readings, int64_t then_step) {
    clock_ = ScriptedClock{};
    clock_.readings = std::move(readings);
    clock_.step = then_step;
  }
  void hold_at(int64_t ms) { play({}, 0), clock_.last = ms; }
  ScriptedClock clock_;
};

// ---- read_timer ----------------------------------------------------------------

TEST_F(TimingTest, ReadTimerMapsTheClockOntoTheTimeOfDay) {
  struct Case {
    uint32_t base, offset;
    int64_t now;
    double accuracy;
    bool given;
    double expected;
  };
  const Case cases[] = {
      // 01:00:00 at clock 1000; 12.345 s later, to the millisecond.
      {1000, 3'600'000, 13'345, 0.001, true, 3612.345},
      // Whole seconds and tenths round to nearest.
      {0, 0, 1'499, 1.0, true, 1.0},
      {0, 0, 1'501, 1.0, true, 2.0},
      {0, 0, 2'500, 1.0, true, 2.0},  // a tie goes to the even count
      {0, 0, 3'500, 1.0, true, 4.0},
      {0, 0, 1'250, 0.1, true, 1.2},  // 12.5 tenths is a tie: even
      // Without an accuracy: steps of 1/18.2 s, then single precision.
      {1000, 3'600'000, 13'345, 0, false, static_cast<double>(static_cast<float>(65745 / 18.2))},
      // One second before midnight, exactly midnight, and after.
      {0, 86'399'000, 999, 0.001, true, 86399.999},
      {0, 86'399'000, 1'000, 0.001, true, 0.0},
      {0, 86'399'000, 1'500, 0.001, true, 0.5},
      // 2^32 ms after the base the day still runs on, without a jump.
      {0, 0, (int64_t{1} << 32) + 5'000, 0.001, true,
       static_cast<double>(((int64_t{1} << 32) + 5'000) % 86'400'000) / 1000.0},
  };
  for (const Case& c : cases) {
    rt::clock_base_ms.store(c.base);
    rt::day_offset_ms.store(c.offset);
    hold_at(c.now);
    EXPECT_DOUBLE_EQ(rt::read_timer(c.accuracy, c.given), c.expected)
        << "now " << c.now << " offset " << c.offset << " accuracy " << c.accuracy;
    EXPECT_FALSE(rt::error_pending());
  }
}

TEST_F(TimingTest, MillisecondAccuracyGivesWholeMilliseconds) {
  rt::day_offset_ms.store(45'296'000);  // 12:34:56
  for (int64_t now = 0; now < 3000; now += 7) {
    hold_at(now);
    double t = rt::read_timer(0.001, true);
    double thousandths = t * 1000.0;
    EXPECT_NEAR(thousandths, std::nearbyint(thousandths), 1e-6) << t;
    EXPECT_NEAR(t, 45296.0 + now / 1000.0, 1e-9);
  }
}

TEST_F(TimingTest, ReadTimerRejectsAnAccuracyOfZeroOrBelow) {
  hold_at(5000);
  for (double bad : {0.0, -0.001, -1.0, std::nan("")}) {
    rt::clear_pending_error();
    EXPECT_EQ(rt::read_timer(bad, true), 0.0) << bad;
    EXPECT_EQ(rt::pending_error(), rt::kErrIllegalFunctionCall) << bad;
  }
}

TEST_F(TimingTest, ExtremeAccuraciesGiveSaneResults) {
  hold_at(12'345);
  // Finer than a double can hold: the time itself, not the most negative integer.
  EXPECT_DOUBLE_EQ(rt::read_timer(1e-300, true), 12.345);
  // Coarser than a day: nothing but 0, not a NaN.
  EXPECT_EQ(rt::read_timer(1e300, true), 0.0);
  EXPECT_EQ(rt::read_timer(INFINITY, true), 0.0);
  EXPECT_FALSE(rt::error_pending());
}

TEST_F(TimingTest, PendingErrorMakesReadTimerReturnZero) {
  hold_at(5000);
  rt::raise_error(rt::kErrOverflow);
  EXPECT_EQ(rt::read_timer(0.001, true), 0.0);
  EXPECT_EQ(rt::read_timer(0.0, true), 0.0);
  EXPECT_EQ(rt::pending_error(), rt::kErrOverflow);  // the first error is kept
}

// ---- time-of-day initialisation ------------------------------------------------

TEST_F(TimingTest, TimeBaseTakesTheLocalTimeOfDayToTheMillisecondWithoutWaiting) {
  struct Case {
    const char* zone;
    int64_t calendar_ms;
    uint32_t offset;  // the local time of day of that instant
  };
  const int64_t day = 86'400'000;
  const Case cases[] = {
      {"UTC", 1'700'000'000'123, (22u * 3600 + 13 * 60 + 20) * 1000 + 123},
      {"UTC", 1'700'000'000'000, (22u * 3600 + 13 * 60 + 20) * 1000},  // on a second
      {"UTC", 19'675 * day - 1, 86'399'999},                              // just before midnight
      {"UTC", 19'675 * day, 0},                                           // midnight
      {"XST-2", 1'700'000'000'123, (0u * 3600 + 13 * 60 + 20) * 1000 + 123},  // two hours east
  };
  for (const Case& c : cases) {
    test_env::use_time_zone(c.zone);
    int calendar_reads = 0;
    host::set_calendar_milliseconds_hook([&] { ++calendar_reads; return c.calendar_ms; });
    hold_at(4'321);
    rt::initialise_time_of_day();
    // One reading of the calendar: nothing waits for it to step to a new second.
    EXPECT_EQ(calendar_reads, 1) << c.calendar_ms;
    EXPECT_EQ(rt::clock_base_ms.load(), 4'321u);
    EXPECT_EQ(rt::day_offset_ms.load(), c.offset) << c.zone << " " << c.calendar_ms;
    // read_timer and the tick count run on from that instant, to the millisecond.
    hold_at(4'321 + 2'005);
    const uint32_t later = (c.offset + 2'005) % 86'400'000;
    EXPECT_DOUBLE_EQ(rt::read_timer(0.001, true), later / 1000.0) << c.calendar_ms;
    EXPECT_EQ(rt::milliseconds_since_midnight(), later) << c.calendar_ms;
  }
  host::set_calendar_milliseconds_hook(nullptr);
  test_env::use_local_time_zone();
}

TEST_F(TimingTest, NoWallClockMeansNoWaitAndMidnight) {
  int calendar_reads = 0;
  host::set_calendar_hook([&] { ++calendar_reads; return int64_t{-1}; });
  hold_at(777);
  rt::day_offset_ms.store(123);
  rt::initialise_time_of_day();
  EXPECT_EQ(calendar_reads, 1);
  EXPECT_EQ(rt::clock_base_ms.load(), 777u);
  EXPECT_EQ(rt::day_offset_ms.load(), 0u);
}

// ---- delay_seconds -------------------------------------------------------------

TEST_F(TimingTest, DelayRejectsOutOfRangeSecondsWithoutWaiting) {
  for (double bad : {-1.0, -0.001, 2'147'483.648, 1e12, std::nan("")}) {
    rt::clear_pending_error();
    play({100}, 1000);
    rt::delay_seconds(bad);
    EXPECT_EQ(rt::pending_error(), rt::kErrIllegalFunctionCall) << bad;
    EXPECT_EQ(clock_.reads, 1) << bad;  // the start only: no wait
  }
}

// How many clock readings a delay takes tells how it waited: the clock is read at the
// start and before each sleep, and not again after the last one, a plain sleep of at
// most 9 ms. A longer sleep lasts as long as the clock said was left, after which the
// clock is read again (this scripted one always says less time has passed).
TEST_F(TimingTest, DelayWaitsOutItsTimeOnTheClock) {
  struct Case {
    const char* what;
    double seconds;
    std::vector<int64_t> readings;
    int64_t then_step;
    int least_reads;
    int most_reads;
  };
  const Case cases[] = {
      {"zero returns at once", 0, {100, 100}, 0, 0, 2},
      // 50 ms from 1000: 30 and then 20 ms left are slept with a check after each; 9 ms
      // left is the last sleep, after which the delay is over without another reading.
      {"waits until the time has passed", 0.05, {1000, 1020, 1030, 1041, 1045, 1060}, 0, 4, 4},
      // 20 ms pass, the clock jumps back 520 ms, 30 more pass: 50 ms in all.
      {"carries on when the clock steps back", 0.05, {1000, 1020, 500, 530, 1040}, 100, 4, 4},
      // The clock leaps past the whole delay at the second reading.
      {"the longest delay is accepted", 2'147'483.647, {0, 2'147'483'647}, 0, 2, 2},
  };
  for (const Case& c : cases) {
    rt::clear_pending_error();
    play(c.readings, c.then_step);
    rt::delay_seconds(c.seconds);
    EXPECT_FALSE(rt::error_pending()) << c.what;
    EXPECT_GE(clock_.reads, c.least_reads) << c.what;
    EXPECT_LE(clock_.reads, c.most_reads) << c.what;
  }
}

// ---- limit_rate ----------------------------------------------------------------

TEST_F(TimingTest, LimitRateRejectsRatesOfZeroOrBelowOneAMinute) {
  for (double bad : {0.0, -30.0, 0.01, 1.0 / 61.0, std::nan("")}) {
    rt::clear_pending_error();
    rt::reset_limit_rate();
    play({5000}, 1000);
    rt::limit_rate(bad);
    EXPECT_EQ(rt::pending_error(), rt::kErrIllegalFunctionCall) << bad;
    EXPECT_EQ(rt::limit_rate_boundary(), 0.0) << bad;
    EXPECT_EQ(clock_.reads, 0) << bad;
  }
  rt::clear_pending_error();
  hold_at(5000);
  rt::limit_rate(1.0 / 60.0);  // exactly one a minute is allowed
  EXPECT_FALSE(rt::error_pending());
  EXPECT_EQ(rt::limit_rate_boundary(), 5000.0);
}

TEST_F(TimingTest, LimitRateKeepsAFixedGrid) {
  const double period = 1000.0 / 30.0;
  play({1000}, 0);
  rt::limit_rate(30);  // the first call only notes the time
  EXPECT_EQ(clock_.reads, 1);
  EXPECT_EQ(rt::limit_rate_boundary(), 1000.0);

  // 10 ms later: it waits out the rest, and the boundary moves by exactly one period
  // although the clock overshoots.
  play({1010, 1020, 1031, 1040}, 0);
  rt::limit_rate(30);
  EXPECT_GE(clock_.reads, 3);
  EXPECT_DOUBLE_EQ(rt::limit_rate_boundary(), 1000.0 + period);

  struct Case {
    double after_boundary;  // when the next call comes, relative to the boundary
    double new_boundary;    // relative to the old boundary
  };
  const Case cases[] = {
      {period + 10, period},  // late but within 16 ms: the grid holds, no wait
      {period + 16, period},
      {period + 17, period + 17},  // more than 16 ms late: resynchronise
      {-50, -50},                  // the boundary lies in the future: restart from now
  };
  for (const Case& c : cases) {
    double boundary = rt::limit_rate_boundary();
    int64_t now = static_cast<int64_t>(boundary + c.after_boundary);
    hold_at(now);
    clock_.reads = 0;
    rt::limit_rate(30);
    EXPECT_EQ(clock_.reads, 1) << c.after_boundary;  // returned without waiting
    double expected = c.new_boundary == c.after_boundary ? static_cast<double>(now)
                                                         : boundary + c.new_boundary;
    EXPECT_DOUBLE_EQ(rt::limit_rate_boundary(), expected) << c.after_boundary;
  }
}

TEST_F(TimingTest, WaitsReturnAtOnceWhileAnErrorIsPending) {
  rt::raise_error(rt::kErrOverflow);
  play({}, 1);
  rt::limit_rate(30);
  rt::delay_seconds(1000);
  rt::key_press_signal.store(0);
  rt::sleep_until_key(0, false);  // would wait for ever
  EXPECT_EQ(rt::limit_rate_boundary(), 0.0);
  EXPECT_EQ(rt::pending_error(), rt::kErrOverflow);
}

// A wait sleeps through its time in one go, but whatever the checkpoint acts on ends the
// sleep at once: an error raised on another thread shows its dialog, the exit parks.
TEST_F(TimingTest, ALongWaitIsCutShortByWhatTheCheckpointActsOn) {
  std::atomic<int> boxes{0};
  host::set_message_box_hook([&boxes](const std::string&, const std::string&, host::MessageBoxButtons) {
    ++boxes;
    return host::MessageBoxAnswer::Yes;
  });
  // The clock stands still: only a wake can end a sleep.
  std::atomic<int> reads{0};
  host::set_clock_hook([&reads] {
    ++reads;
    return int64_t{1000};
  });
  std::thread([] { rt::delay_seconds(1000); }).detach();
  ASSERT_TRUE(mw_test::eventually([&reads] { return reads.load() >= 2; }));  // asleep
  rt::raise_error(rt::kErrOverflow);
  EXPECT_TRUE(mw_test::eventually([&boxes] { return boxes.load() == 1; }));
  rt::exit_in_progress.store(1);
  rt::signal_event_pending();
  EXPECT_TRUE(mw_test::eventually([] { return (rt::parked_threads.load() & 1u) != 0; }));
  rt::exit_in_progress.store(0);
}

// ---- sleep_until_key -----------------------------------------------------------

TEST_F(TimingTest, SleepUntilKeyEndsOnAKeyPressMadeWhileWaiting) {
  rt::key_press_signal.store(1);  // an old press is forgotten on entry
  hold_at(0);
  std::atomic<bool> returned{false};
  std::thread sleeper([&] {
    rt::sleep_until_key(0, false);
    returned = true;
  });
  // The sleeper is waiting once it has forgotten the old press.
  EXPECT_TRUE(mw_test::eventually([] { return rt::key_press_signal.load() == 0; }));
  EXPECT_FALSE(returned.load());
  rt::key_press_signal.store(1);
  EXPECT_TRUE(mw_test::eventually([&] { return returned.load(); }));
  rt::exit_in_progress.store(1);  // lets a sleeper that missed the press go, so join ends
  sleeper.join();
}

TEST_F(TimingTest, SleepUntilKeyEndsAfterItsSeconds) {
  struct Case {
    int32_t seconds;
    std::vector<int64_t> readings;
    int reads;
  };
  const Case cases[] = {
      {2, {1000, 1500, 2999, 3000}, 4},  // two seconds from 1000
      {2, {1000, 900}, 2},               // the start lies in the future
  };
  for (const Case& c : cases) {
    play(c.readings, 100000);
    rt::sleep_until_key(c.seconds, true);
    EXPECT_EQ(clock_.reads, c.reads) << c.seconds;
  }
}

}  // namespace
