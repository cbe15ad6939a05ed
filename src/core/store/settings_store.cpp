#include "core/store/settings_store.h"

#include <iostream>

#include "core/json/value.h"
#include "core/rules/accelerator.h"
#include "core/store/atomic_file.h"
#include "core/store/data_folder.h"
#include "core/store/profile_store.h"
#include "core/store/stored_file.h"
#include "core/text/trim.h"

namespace ostrel::store {

namespace {

// Settings are a few hundred bytes; the bound only keeps a runaway file out of memory.
constexpr std::size_t kMaxSettingsFileBytes = kMaxProfilesFileBytes;

AppSettings lenient_reading(std::string_view text) {
  Result<json::JsonValue> value = json::parse_json_value(text);
  if (!value.ok()) return AppSettings{};
  json::JsonValue& v = value.value();
  Result<AppSettings> settings = failure("");
  if (v.is_object()) {
    settings = app_settings_from_value_object(std::move(v.get_ref<json::JsonObject&>()));
  } else if (v.is_array()) {
    settings = app_settings_from_value_array(std::move(v.get_ref<json::JsonArray&>()));
  } else {
    return AppSettings{};
  }
  return settings.ok() ? std::move(settings).value() : AppSettings{};
}

}  // namespace

AppSettings load_settings() {
  Result<std::filesystem::path> path = settings_file_path();
  if (!path.ok()) return AppSettings{};
  Result<std::string> read = read_stored_file(path.value(), kMaxSettingsFileBytes, /*require_utf8=*/true);
  if (!read.ok()) return AppSettings{};

  Result<AppSettings> settings = parse_app_settings_json(read.value());
  if (settings.ok()) return std::move(settings).value();
  std::cerr << "Settings parse warning (using defaults for bad fields): " << settings.error() << '\n';
  return lenient_reading(read.value());
}

Status write_settings_file(const AppSettings& settings) {
  std::string_view shortcut = text::trim(settings.global_shortcut);
  if (!shortcut.empty()) {
    Result<rules::Accelerator> parsed = rules::parse_accelerator(shortcut);
    if (!parsed.ok()) {
      return failure("Invalid global shortcut '" + std::string(shortcut) + "': " + parsed.error());
    }
  }
  Result<std::filesystem::path> path = settings_file_path();
  if (!path.ok()) return failure(std::move(path).error());
  return write_atomic(path.value(), app_settings_to_pretty_json(settings));
}

}  // namespace ostrel::store
