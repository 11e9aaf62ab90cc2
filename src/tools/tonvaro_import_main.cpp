// tonvaro-import LISTE.dat PFAD...: see import_command.h and --help.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/import_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return tonvaro::RunImportCommand(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
