/*
 * Finds the PNG module on disk, loads it at the first request and passes each picture to its entry
 * point. The entry point, or the reason loading failed, stays in function statics that later calls
 * reuse. Failures to load and to draw both reach the caller as std::runtime_error.
 */
#include "trellis-plot/png_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace trellis::plot {

namespace {

using Entry = bool (*)(std::int32_t, const Picture*, const RenderOptions*, std::string*,
                       std::string*);

}  // namespace

std::string pngModulePath() {
  const char* named = std::getenv(kPngModuleVariable);
  if (named != nullptr && named[0] != '\0') return named;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without a slash in the name, dlopen searches the system's library paths.
  if (error || program.empty()) return std::string(kPngModuleFile);
  const std::filesystem::path beside = program.parent_path() / kPngModuleFile;
  if (std::filesystem::exists(beside, error)) return beside.string();
  // For /opt/t/bin/trellis-plot this is /opt/t/lib/trellis/libtrellis-plot-png.so.
  const std::filesystem::path installed =
      program.parent_path().parent_path() / "lib" / "trellis" / kPngModuleFile;
  if (std::filesystem::exists(installed, error)) return installed.string();
  // Found in neither place: dlopen still gets a full path, and its failure becomes the message.
  return beside.string();
}

std::string renderPngThroughModule(const Picture& picture, const RenderOptions& options) {
  // Loaded once, and kept to the end of the run: cairo and its libraries
  // may leave state behind that must not outlive their code.
  static Entry entry = nullptr;
  static std::string failure;
  // A filled failure means loading was already tried, so later calls throw the same message
  // without trying again.
  if (entry == nullptr && failure.empty()) {
    const std::string path = pngModulePath();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = ::dlerror();
      failure = "the PNG module cannot be loaded: " + (why != nullptr ? std::string(why) : path);
    } else if ((entry = reinterpret_cast<Entry>(::dlsym(module, kPngModuleEntry))) == nullptr) {
      failure = path + ": no entry point " + kPngModuleEntry;
    }
  }
  if (entry == nullptr) throw std::runtime_error(failure);
  std::string png, error;
  if (!entry(kPngModuleInterface, &picture, &options, &png, &error)) {
    throw std::runtime_error(error);
  }
  return png;
}

}  // namespace trellis::plot
