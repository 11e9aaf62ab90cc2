// AddressSanitizer keeps 256 MB of freed memory by default, to catch late uses; with the many
// short-lived blocks of TagLib and of the decoding libraries a target's resident memory grew
// towards 1 GiB within ten minutes. A quarter of it still catches a use soon after the free.
// Included by exactly one file of a target.
#pragma once

extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}
