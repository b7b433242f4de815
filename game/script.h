// The Marrowick script: start and introduction, the turn loop with its command step, the
// timed command reader with its countdown, and the four endings.
//
// How the script is written (script.cpp, timed_reader.cpp; the pieces are in statements.h)
// - One statement per line, led by its line number: /* 117 */. The error dialog reports it
//   ("Line:117"), and the tests name statements by it. Numbers only grow down the file but
//   leave gaps; a new statement takes a free number between its neighbours. Never
//   renumber the others.
// - Every statement ends with after_statement(line): it releases the statement's
//   temporaries and, when something is pending (a run-time error, Pause, the exit), lets
//   the checkpoint act with that line. An IF runs it on both branches; a statement that
//   jumps (goto moved) runs it first; wait_for_key and drain_keys run it on every pass.
// - Conditions go through when(...) and assignments through assign(...): after a run-time
//   error answered Yes, a condition counts as true and the assignment is skipped.
// - Subroutines: gosub(return point, routine) pushes one of the return points of
//   statements.h and runs the routine, which ends with return_from_subroutine(line, next).
//   If that RETURN finds no return point (error 3, answered Yes), the script goes on with
//   the statement after the RETURN, as a listing would: that is `next`, the routine that
//   follows in the file. So street_1 falls through to street_2, ..., street_9 to
//   win_ending, describe_location to command_step, and command_step to street_1.
//
// Adding a location (a tenth street, say)
// 1. Its exits: one more text in text::kExits (texts.h, whose size grows too),
//    kLocationCount in game_state.h, and one more assign_exit statement, line 25. The
//    compass is drawn from the exits text and needs nothing else.
// 2. Its description: street_10() after street_9 in script.cpp (declared with the
//    others at the top of the file), ending in return_from_subroutine(line, win_ending);
//    street_9's `next` becomes street_10. Only 221 and 222 are free before win_ending's
//    223: a longer text takes fewer statements or moves the endings' numbers, which the
//    error tests then follow.
// 3. describe_location: one more line, if (when(g.location == 10))
//    gosub(kFirstStreetReturnPoint + 9, street_10), and kLargestReturnPoint in
//    statements.h grows by one.
// 4. Moves: each of the four direction blocks of command_step (north 116-120, east
//    122-126, south 128-132, west 134-138) gets the statements into and out of the new
//    location. Order matters: a move leaves the step at once (goto moved), so the first
//    statement that matches the current location wins.
// 5. The play tests' walkthroughs (tests/game) and the transcripts of the text front ends
//    (tests/e2e/*.transcript) show every screen; change them with the map.
#pragma once

#include "runtime/strings/string_value.h"

namespace game {

// The body of the script thread. Never returns: every path ends in end_program.
void script_body();

// The timed command reader: the player types a line while the countdown clock runs.
// Returns the typed text (upper case) as a temporary; runs the time-out ending itself
// when the deadline passes.
rt::StringValue* timed_reader();

// Seconds left before the deadline at the read_timer value `now`.
long double seconds_left(double deadline, double now);

[[noreturn]] void win_ending();
[[noreturn]] void death_ending();
[[noreturn]] void time_out_ending();

}  // namespace game
