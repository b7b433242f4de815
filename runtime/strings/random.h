// Pseudo-random numbers: a 24-bit linear congruential sequence with a repeatable
// default start, values in [0, 1) in single precision.
#pragma once

#include <cstdint>

namespace rt {

// Without an argument x counts as 1. x = 0 repeats the last value; a negative x restarts
// the sequence from x itself. Returns 0 while a run-time error is pending.
float random_number(float x, bool x_given);

// Puts a 16-bit seed into bits 8 to 23 of the state. The low byte is kept from the
// current state, or taken from the initial seed when restart is true.
void replace_random_seed(uint16_t seed16, bool restart);
// The 16 bits a numeric seed stands for: the upper half of its bit pattern, folded.
uint16_t fold_seed_value(double value);

// The generator state (low 24 bits); for tests and diagnostics.
uint32_t random_seed_value();

}  // namespace rt
