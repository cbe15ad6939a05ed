/*
 * Keeps a one-shot request on disk as the mere existence of a file: writing creates it, and taking
 * it deletes it.
 */
#include "app/startup/show_marker.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "core/store/data_folder.h"

namespace ostrel::startup {
namespace {

// Beside "settings.json"; nullopt when the data folder cannot be resolved.
std::optional<std::filesystem::path> show_marker_path() {
  auto settings = store::settings_file_path();
  if (!settings.ok()) return std::nullopt;
  return settings.value().parent_path() / kShowMarkerName;
}

}  // namespace

bool take_show_marker() {
  std::optional<std::filesystem::path> marker = show_marker_path();
  std::error_code error;
  // A missing file makes remove() return false without an error; the error_code overload turns a
  // failed removal into false instead of an exception.
  return marker && std::filesystem::remove(*marker, error) && !error;
}

void write_show_marker() {
  if (std::optional<std::filesystem::path> marker = show_marker_path()) {
    // Opening alone creates or empties the file.
    std::ofstream out(*marker, std::ios::binary | std::ios::trunc);
  }
}

}  // namespace ostrel::startup
