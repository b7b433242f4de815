/*
 * Starts the runtime with the command line and the script's body.
 */
#include "game/script.h"
#include "runtime/program/program.h"

int main(int argc, char** argv) { return rt::runtime_main(argc, argv, game::script_body); }
