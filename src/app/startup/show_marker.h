#pragma once
// The "show-on-next-launch" marker: an empty file beside "settings.json" that
// makes the next start visible whatever its arguments.

#include <filesystem>

namespace ostrel::startup {

inline constexpr const char* kShowMarkerName = "show-on-next-launch";

// The marker's path for a given settings file path.
std::filesystem::path show_marker_path(const std::filesystem::path& settings_file);

// Removes the marker; true only when a file was removed.
bool take_show_marker_at(const std::filesystem::path& settings_file);

// Writes the marker as an empty file, replacing any; failures are ignored.
void write_show_marker_at(const std::filesystem::path& settings_file);

}  // namespace ostrel::startup
