#include "decoder_loader.h"

#include <dlfcn.h>

#include <string>

#include "decoder_module.h"
#include "native_decoder.h"

namespace tonvaro::sound {

namespace {

// The folder of the file that holds this code, with a trailing slash; empty if unknown.
std::string ownFolder() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&ownFolder), &self) == 0 || self.dli_fname == nullptr) {
        return {};
    }
    const std::string file = self.dli_fname;
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

const DecoderModule* loadModule() {
    const std::string folder = ownFolder();
    if (folder.empty()) {
        return nullptr;  // never the loader's search path or the working directory
    }
    void* handle = dlopen((folder + kDecoderModuleFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    // A module that does not fit stays loaded too: its libraries' initialisers have run.
    void* entry = dlsym(handle, kDecoderModuleEntry);
    if (entry == nullptr) {
        return nullptr;
    }
    const DecoderModule* module = reinterpret_cast<const DecoderModule* (*)()>(entry)();
    if (module == nullptr || module->version != kDecoderModuleVersion || module->open == nullptr) {
        return nullptr;
    }
    return module;
}

}  // namespace

OpenStatus openThroughDecoderModule(const char* path, int outputRate,
                                    std::unique_ptr<AudioSource>& out) {
    static const DecoderModule* const module = loadModule();
    if (module == nullptr) {
        return OpenStatus::noDecoder;
    }
    return module->open(path, outputRate, out);
}

OpenStatus openAnySource(const char* path, int outputRate, std::unique_ptr<AudioSource>& out) {
    return openNativeOr(openThroughDecoderModule, path, outputRate, out);
}

}  // namespace tonvaro::sound
