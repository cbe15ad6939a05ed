#pragma once
// ThemeMode read from JSON text, for the settings reader; false leaves the
// message in the reader.

#include "core/json/reader.h"
#include "core/model/app_settings.h"

namespace ostrel::model::theme_text {

bool read_theme(json::JsonReader& r, ThemeMode& out);
bool read_variant_string(json::JsonReader& r, ThemeMode& out);
bool read_variant_key(json::JsonReader& r, ThemeMode& out);

}  // namespace ostrel::model::theme_text
