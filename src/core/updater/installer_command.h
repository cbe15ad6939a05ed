#pragma once
// The command line that starts a downloaded Windows installer in passive
// mode: progress shown, no questions asked. Plain text work, built and
// tested everywhere.

#include <string>
#include <string_view>

#include "core/base/result.h"

namespace ostrel::updater {

// An ".msi" package (any letter case) goes through msiexec with "/passive";
// any other installer is an executable started with "/P", the passive switch
// of the setup programs the maker ships.
Result<std::string> passive_installer_command_line(std::string_view installer_path);

// The name the downloaded installer is saved under: "ostrel-setup.msi" when
// the URL's path (query and fragment left out) ends in ".msi" in any letter
// case, else "ostrel-setup.exe". Nothing of the URL reaches the name itself.
std::string installer_file_name(std::string_view url);

}  // namespace ostrel::updater
