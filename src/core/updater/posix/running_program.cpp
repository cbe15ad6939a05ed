#include "core/updater/program_header.h"

namespace ostrel::updater {

// The file the process was started from, even once another has taken its name.
std::filesystem::path running_program() { return "/proc/self/exe"; }

}  // namespace ostrel::updater
