#pragma once
// Native file and folder dialogs. Called on the main thread; the answer is
// handed to `done` (nullopt when the user cancelled) once the dialog closes.

#include <filesystem>
#include <functional>
#include <optional>

#include <gtk/gtk.h>

#include "app/platform.h"

namespace ostrel::platform {

using DialogDone = std::function<void(std::optional<std::filesystem::path>)>;

// The dialogs' filter for `filter`, floating: its extensions in any letter case.
GtkFileFilter* file_filter(const FileFilter& filter);

void show_open_file_dialog(GtkWindow* parent, const OpenFileOptions& options, DialogDone done);
void show_save_file_dialog(GtkWindow* parent, const SaveFileOptions& options, DialogDone done);
void show_pick_folder_dialog(GtkWindow* parent, const PickFolderOptions& options, DialogDone done);

}  // namespace ostrel::platform
