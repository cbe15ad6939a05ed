#pragma once
// The stored settings, "settings.json" in the data folder. Reading never
// fails: whatever goes wrong, the caller gets a usable record.
//
// Thread-safety: as the profile store; no lock, whole-file replacement.

#include "core/base/result.h"
#include "core/model/app_settings.h"

namespace ostrel::store {

// The stored record, or the defaults when the file is missing, unreadable,
// not UTF-8 or not valid settings. A file that does not read cleanly gets one
// warning line on standard error; a key given twice then reads with its last
// value, any other fault gives the defaults for every field.
model::AppSettings load_settings();

struct StoredSettings {
  model::AppSettings settings;
  // A settings file is there but gave nothing of its own: `settings` holds
  // the defaults, which are not what the user chose.
  bool unreadable = false;
};

// load_settings, telling the defaults of a damaged file from those of no file.
StoredSettings load_stored_settings();

// Checks the global shortcut (trimmed; empty means none) with the accelerator
// parser, then replaces the file with the record as given, spaces included.
// A file that does not read is first moved aside as
// "settings.json.unreadable-<UTC time>" (see aside_copy.h).
Status write_settings_file(const model::AppSettings& settings);

}  // namespace ostrel::store
