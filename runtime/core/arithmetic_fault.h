// The arithmetic-fault signal ends the program with the "Division by zero" box.
#pragma once

namespace rt {

// Runs on the host's fault-reporting thread, never inside the signal handler.
void report_arithmetic_fault();

}  // namespace rt
