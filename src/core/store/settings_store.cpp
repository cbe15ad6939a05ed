#include "core/store/settings_store.h"

#include <iostream>
#include <optional>

#include "core/json/value.h"
#include "core/rules/accelerator.h"
#include "core/store/aside_copy.h"
#include "core/store/atomic_file.h"
#include "core/store/data_folder.h"
#include "core/store/profile_store.h"
#include "core/store/stored_file.h"
#include "core/text/trim.h"

namespace ostrel::store {

namespace {

// Settings are a few hundred bytes; the bound only keeps a runaway file out of memory.
constexpr std::size_t kMaxSettingsFileBytes = kMaxProfilesFileBytes;

std::optional<model::AppSettings> lenient_reading(std::string_view text) {
  Result<json::JsonValue> value = json::parse_json_value(text);
  if (!value.ok()) return std::nullopt;
  json::JsonValue& v = value.value();
  Result<model::AppSettings> settings = failure("");
  if (v.is_object()) {
    settings = model::app_settings_from_value_object(std::move(v.get_ref<json::JsonObject&>()));
  } else if (v.is_array()) {
    settings = model::app_settings_from_value_array(std::move(v.get_ref<json::JsonArray&>()));
  } else {
    return std::nullopt;
  }
  if (!settings.ok()) return std::nullopt;
  return std::move(settings).value();
}

// The file's record, or why there is none: no file at all reads as the
// defaults, a file that gives nothing of its own as its fault.
Result<model::AppSettings> read_settings_at(const std::filesystem::path& path, bool warn) {
  Result<std::string> read = read_stored_file(path, kMaxSettingsFileBytes, /*require_utf8=*/true);
  if (read.is_not_found()) return model::AppSettings{};
  if (read.is_too_large()) return failure("larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes");
  if (!read.ok()) return failure(std::move(read).error());

  Result<model::AppSettings> settings = model::parse_app_settings_json(read.value());
  if (settings.ok()) return settings;
  if (warn) std::cerr << "Settings parse warning (using defaults for bad fields): " << settings.error() << '\n';
  if (std::optional<model::AppSettings> lenient = lenient_reading(read.value())) return std::move(*lenient);
  return failure(std::move(settings).error());
}

}  // namespace

StoredSettings load_stored_settings() {
  Result<std::filesystem::path> path = settings_file_path();
  if (!path.ok()) return {};
  Result<model::AppSettings> read = read_settings_at(path.value(), /*warn=*/true);
  if (!read.ok()) return {model::AppSettings{}, /*unreadable=*/true};
  return {std::move(read).value(), false};
}

model::AppSettings load_settings() { return load_stored_settings().settings; }

Status write_settings_file(const model::AppSettings& settings) {
  std::string_view shortcut = text::trim(settings.global_shortcut);
  if (!shortcut.empty()) {
    Result<rules::Accelerator> parsed = rules::parse_accelerator(shortcut);
    if (!parsed.ok()) {
      return failure("Invalid global shortcut '" + std::string(shortcut) + "': " + parsed.error());
    }
  }
  Result<std::filesystem::path> path = settings_file_path();
  if (!path.ok()) return failure(std::move(path).error());
  // The user's own file is kept, not written over (a mistyped value, say).
  if (Result<model::AppSettings> current = read_settings_at(path.value(), /*warn=*/false); !current.ok()) {
    if (Status s = move_aside(path.value(), current.error()); !s.ok()) return s;
  }
  return write_atomic(path.value(), model::app_settings_to_pretty_json(settings));
}

}  // namespace ostrel::store
