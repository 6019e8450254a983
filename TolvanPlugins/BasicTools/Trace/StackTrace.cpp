/*
 * Writes the current call stack as text, innermost frame first. Return addresses from backtrace
 * are resolved through dladdr to symbol, module and offset, names are demangled, and frames of the
 * capture or logging are dropped.
 */
#include "TolvanPlugins/BasicTools/Trace/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::string Demangle(const char* name) {
  if (!name) return {};
  int status = 0;
  // __cxa_demangle allocates with malloc, so the result is released with free. A plain C name
  // fails to demangle and is returned unchanged.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

bool Skipped(const std::string& function) {
  return function.find("CaptureStackTrace") != std::string::npos || function.rfind("Trace::", 0) == 0 ||
         function.find(" Trace::") != std::string::npos;
}

}  // namespace

std::string CaptureStackTrace(int maxFrames) {
  if (maxFrames < 1) maxFrames = 1;
  // The eight extra slots make up for up to eight skipped frames, which don't count towards
  // maxFrames.
  std::vector<void*> frames(static_cast<size_t>(maxFrames) + 8);
  int count = backtrace(frames.data(), static_cast<int>(frames.size()));
  std::string out;
  int written = 0;
  for (int i = 0; i < count && written < maxFrames; ++i) {
    Dl_info info{};
    std::string function;
    std::string module = "?";
    uintptr_t offset = 0;
    if (dladdr(frames[i], &info) != 0) {
      if (info.dli_sname) function = Demangle(info.dli_sname);
      if (info.dli_fname) {
        module = info.dli_fname;
        if (auto slash = module.find_last_of('/'); slash != std::string::npos) module = module.substr(slash + 1);
      }
      // Measured from the module's load base, so the offset stays comparable between runs that
      // load it elsewhere.
      offset = reinterpret_cast<uintptr_t>(frames[i]) - reinterpret_cast<uintptr_t>(info.dli_fbase);
    }
    if (!function.empty() && Skipped(function)) continue;
    char where[64];
    std::snprintf(where, sizeof where, "+0x%zx", static_cast<size_t>(offset));
    out += "  at " + (function.empty() ? std::string("??") : function) + " (" + module + where + ")\n";
    ++written;
  }
  return out;
}
