// The floor the importer is measured against: a walk over the folders and, for every regular
// file, TagLib's own FileRef with its audio properties and the three tags the importer reads.
// No head checks, no list: what reading the tags costs at the least.
// Usage: import_taglib_floor FOLDER...

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    std::size_t files = 0;
    std::size_t playable = 0;
    std::size_t tagBytes = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator entry(
                 argv[i], std::filesystem::directory_options::follow_directory_symlink, error),
             end;
             !error && entry != end; entry.increment(error)) {
            if (!entry->is_regular_file(error)) {
                continue;
            }
            ++files;
            const TagLib::FileRef file(entry->path().c_str(), true, TagLib::AudioProperties::Fast);
            const TagLib::AudioProperties* audio = file.audioProperties();
            if (file.isNull() || audio == nullptr || audio->lengthInMilliseconds() <= 0) {
                continue;
            }
            ++playable;
            const TagLib::PropertyMap properties = file.file()->properties();
            for (const char* key : {"ARTIST", "ALBUMARTIST", "TITLE"}) {
                const auto found = properties.find(key);
                if (found != properties.end()) {
                    tagBytes += found->second.toString().to8Bit(true).size();
                }
            }
        }
    }
    std::printf("%zu files, %zu playable, %zu bytes of tags\n", files, playable, tagBytes);
    return 0;
}
