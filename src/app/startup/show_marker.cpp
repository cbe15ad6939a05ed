#include "app/startup/show_marker.h"

#include <fstream>
#include <system_error>

namespace ostrel::startup {

std::filesystem::path show_marker_path(const std::filesystem::path& settings_file) {
  return settings_file.parent_path() / kShowMarkerName;
}

bool take_show_marker_at(const std::filesystem::path& settings_file) {
  std::error_code error;
  return std::filesystem::remove(show_marker_path(settings_file), error) && !error;
}

void write_show_marker_at(const std::filesystem::path& settings_file) {
  std::ofstream out(show_marker_path(settings_file), std::ios::binary | std::ios::trunc);
}

}  // namespace ostrel::startup
