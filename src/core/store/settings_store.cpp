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

model::AppSettings lenient_reading(std::string_view text) {
  Result<json::JsonValue> value = json::parse_json_value(text);
  if (!value.ok()) return model::AppSettings{};
  json::JsonValue& v = value.value();
  Result<model::AppSettings> settings = failure("");
  if (v.is_object()) {
    settings = model::app_settings_from_value_object(std::move(v.get_ref<json::JsonObject&>()));
  } else if (v.is_array()) {
    settings = model::app_settings_from_value_array(std::move(v.get_ref<json::JsonArray&>()));
  } else {
    return model::AppSettings{};
  }
  return settings.ok() ? std::move(settings).value() : model::AppSettings{};
}

}  // namespace

model::AppSettings load_settings() {
  Result<std::filesystem::path> path = settings_file_path();
  if (!path.ok()) return model::AppSettings{};
  Result<std::string> read = read_stored_file(path.value(), kMaxSettingsFileBytes, /*require_utf8=*/true);
  if (!read.ok()) return model::AppSettings{};

  Result<model::AppSettings> settings = model::parse_app_settings_json(read.value());
  if (settings.ok()) return std::move(settings).value();
  std::cerr << "Settings parse warning (using defaults for bad fields): " << settings.error() << '\n';
  return lenient_reading(read.value());
}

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
  return write_atomic(path.value(), model::app_settings_to_pretty_json(settings));
}

}  // namespace ostrel::store
