// The terminal's colours for the screen's: the sixteen standard text colours in the
// order ANSI numbers them, and the levels of the 256-colour palette's 6x6x6 cube and
// grey ramp.
#pragma once

#include <array>
#include <cstdint>

namespace frontend::terminal {

// ANSI's first eight are black, red, green, yellow, blue, magenta, cyan, white; the
// screen's are black, blue, green, cyan, red, magenta, brown, light grey. The bright
// eight follow in the same order in both.
inline constexpr std::array<uint8_t, 16> kAnsiOfStandardColor = {
    0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15,
};

inline constexpr std::array<uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
inline constexpr int32_t kCubeFirstIndex = 16;
inline constexpr int32_t kGreyFirstIndex = 232;  // 24 greys: 8, 18, ..., 238
inline constexpr int32_t kGreyCount = 24;
inline constexpr int32_t kGreyFirstLevel = 8;
inline constexpr int32_t kGreyStep = 10;

}  // namespace frontend::terminal
