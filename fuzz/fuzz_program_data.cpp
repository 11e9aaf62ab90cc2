// Reads any bytes as "Data.dat" and writes the result back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/program_data.h"
#include "fuzz_input_file.h"

// Input that ReadProgramData rejects ends the run quietly, but whatever it accepts must also save:
// any other result aborts, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size);
    tonvaro::ProgramData programData;
    if (!tonvaro::ReadProgramData(programData, input.path())) {
        return 0;
    }
    // Created empty just to supply a path; its destructor unlinks whatever the save leaves there.
    const FuzzInputFile output(nullptr, 0);
    if (tonvaro::WriteProgramData(programData, output.path()) != tonvaro::SaveResult::saved) {
        std::abort();
    }
    return 0;
}
