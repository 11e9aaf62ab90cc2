// Makes a music collection for the import benchmark: COUNT copies of the given files, spread
// over folders of 50 ("Ordner 0000/Titel 00000.mp3", the extension of the copied file), the
// files taken in turn.
// Usage: import_make_collection OUT_DIR COUNT FILE...

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT_DIR COUNT FILE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    const std::vector<std::filesystem::path> files(argv + 3, argv + argc);
    constexpr long kPerFolder = 50;
    char name[64];
    for (long i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "Ordner %04ld", i / kPerFolder);
        const std::filesystem::path folder = out / name;
        if (i % kPerFolder == 0) {
            std::filesystem::create_directories(folder);
        }
        const std::filesystem::path& source = files[static_cast<std::size_t>(i) % files.size()];
        std::snprintf(name, sizeof name, "Titel %05ld", i);
        std::filesystem::copy_file(source, folder / (name + source.extension().string()),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return 0;
}
