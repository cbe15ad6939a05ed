#pragma once
// The "show-on-next-launch" marker: an empty file beside "settings.json" that
// makes the next start visible whatever its arguments.

namespace ostrel::startup {

inline constexpr const char* kShowMarkerName = "show-on-next-launch";

// Removes the marker; true only when a file was removed.
bool take_show_marker();

// Writes the marker as an empty file, replacing any; failures are ignored.
void write_show_marker();

}  // namespace ostrel::startup
