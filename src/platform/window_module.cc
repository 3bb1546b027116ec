#include "platform/window_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/install_paths.h"

namespace trellis {

namespace {

using Entry = PreviewDisplay* (*)(std::int32_t);

}  // namespace

std::string windowModulePath() {
  const char* named = std::getenv(kWindowModuleVariable);
  if (named != nullptr && named[0] != '\0') return named;
  return moduleFilePath(kWindowModuleFile);
}

WindowModuleResult openWindowModule(const std::string& path) {
  if (path.empty()) return {nullptr, "window module: the program's folder is unknown"};
  // RTLD_NOW: a module that needs something the program does not export
  // fails here, as a missing module, rather than at its first call.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    return {nullptr, why != nullptr ? why : path + ": cannot be loaded"};
  }
  const auto entry = reinterpret_cast<Entry>(::dlsym(module, kWindowModuleEntry));
  if (entry == nullptr) {
    ::dlclose(module);  // none of its code has run
    return {nullptr, path + ": no entry point " + kWindowModuleEntry};
  }
  std::unique_ptr<PreviewDisplay> display(entry(kWindowModuleInterface));
  if (!display) return {nullptr, path + ": the window cannot start"};
  return {std::move(display), {}};
}

std::unique_ptr<PreviewDisplay> openWindowFromModule() {
  return openWindowModule(windowModulePath()).display;
}

}  // namespace trellis
