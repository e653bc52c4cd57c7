// firelog: the fire department's daily activity records suite.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return firelog::firelog_main(args, std::cout, std::cerr);
}
