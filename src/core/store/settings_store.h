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

// Checks the global shortcut (trimmed; empty means none) with the accelerator
// parser, then replaces the file with the record as given, spaces included.
Status write_settings_file(const model::AppSettings& settings);

}  // namespace ostrel::store
