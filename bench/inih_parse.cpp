// Parses a list file with inih, a streaming C INI parser, and does nothing else: the reference
// that the player's own load and save are compared with. Built only where libinih-dev is
// installed.
#include <ini.h>

#include <cstdio>

namespace {

int CountEntry(void* user, const char* /*section*/, const char* /*name*/, const char* /*value*/) {
    ++*static_cast<long*>(user);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIST\n", argv[0]);
        return 2;
    }
    long entries = 0;
    if (ini_parse(argv[1], CountEntry, &entries) < 0) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%ld entries\n", entries);
    return 0;
}
