// The Windows console program, marrowick-text.exe: the same game, starting in the line
// mode (--terminal and --window still pick the others). A console program gets the
// console it was started from, which screen readers read well, and its standard input
// and output can be pipes.
#include "game/script.h"
#include "runtime/frontend/choice.h"
#include "runtime/program/program.h"

int main(int argc, char** argv) {
  frontend::prefer_front_end("plain");
  return rt::runtime_main(argc, argv, game::script_body);
}
