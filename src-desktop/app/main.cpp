/*
 * Hands the command line to shell_desktop::run and returns its result.
 */
#include "lib/run.hpp"

int main(int argc, char** argv) { return shell_desktop::run(argc, argv); }
