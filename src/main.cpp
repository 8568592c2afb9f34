/*
 * Hands the command line to runProgram and returns what it returns.
 */
#include "main_entry.h"

int main(int argc, char *argv[]) { return runProgram(argc, argv); }
