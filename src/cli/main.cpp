/*
 * Hands the arguments after the program name to the command dispatcher and returns its exit code.
 */
#include "cli/commands.h"

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return cli::RunCli(args, std::cout, std::cerr);
}
