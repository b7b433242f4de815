#include "runtime/core/arithmetic_fault.h"

#include "runtime/core/errors.h"

namespace rt {

// Code 11 is critical: raise_error shows its box and ends the process.
void report_arithmetic_fault() { raise_error(kErrDivisionByZero); }

}  // namespace rt
