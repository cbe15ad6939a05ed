/*
 * Shows GTK's native file choosers without blocking the caller. Each show function passes run its
 * title, its action and a callback that configures the chooser; run then ties the dialog and the
 * caller's done together in a heap-allocated DialogCall. That record travels as signal data to
 * on_response, which turns the answer into a path or nullopt, releases everything and calls done
 * last.
 */
#include "platform/dialog_service.h"

#include <cctype>
#include <string>
#include <vector>

namespace ostrel::platform {
namespace {

// Owns the only reference run gets to the dialog. GTK does not keep a native dialog alive by
// itself, so the reference must last until the response, where on_response drops it and deletes
// this record.
struct DialogCall {
  GtkFileChooserNative* dialog;
  DialogDone done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* call = static_cast<DialogCall*>(data);
  std::optional<std::filesystem::path> chosen;
  // Only an explicit accept is a choice; every other answer is a cancel.
  if (response == GTK_RESPONSE_ACCEPT) {
    // The name is null when the choice has no local path; chosen then stays nullopt, just as for a
    // cancel.
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(name);
      g_free(name);
    }
  }
  // Moved out first because call is deleted before done runs. By then nothing here is still in
  // use, so done may open another dialog.
  DialogDone done = std::move(call->done);
  g_object_unref(call->dialog);
  delete call;
  done(std::move(chosen));
}

// GTK 3 patterns are case-sensitive: "json" becomes "*.[jJ][sS][oO][nN]",
// so "Profiles.JSON" is offered too.
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      // Only letters get a bracket pair: "mp3" becomes "*.[mM][pP]3". The unsigned char above
      // matters because the cctype functions are undefined for negative values.
      pattern += {'[', static_cast<char>(std::tolower(u)), static_cast<char>(std::toupper(u)), ']'};
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    gtk_file_chooser_add_filter(chooser, file_filter(filter));  // takes the floating reference
  }
}

void start_in(GtkFileChooser* chooser, const std::optional<std::filesystem::path>& folder) {
  if (folder) gtk_file_chooser_set_current_folder(chooser, folder->c_str());
}

void run(GtkWindow* parent, const std::string& title, GtkFileChooserAction action, const char* accept,
         const std::function<void(GtkFileChooser*)>& configure, DialogDone done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), parent, action, accept, "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  configure(GTK_FILE_CHOOSER(dialog));
  // Connected before the dialog is shown, so no response can be missed.
  auto* call = new DialogCall{dialog, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), call);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

// Extensions come without their leading dot, since the pattern adds "*." itself.
GtkFileFilter* file_filter(const FileFilter& filter) {
  GtkFileFilter* gtk_filter = gtk_file_filter_new();
  gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
  for (const std::string& extension : filter.extensions) {
    gtk_file_filter_add_pattern(gtk_filter, any_case_pattern(extension).c_str());
  }
  return gtk_filter;
}

void show_open_file_dialog(GtkWindow* parent, const OpenFileOptions& options, DialogDone done) {
  run(parent, options.title, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open",
      [&](GtkFileChooser* chooser) {
        add_filters(chooser, options.filters);
        start_in(chooser, options.starting_folder);
      },
      std::move(done));
}

void show_save_file_dialog(GtkWindow* parent, const SaveFileOptions& options, DialogDone done) {
  run(parent, options.title, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save",
      [&](GtkFileChooser* chooser) {
        add_filters(chooser, options.filters);
        // GTK 3 does not ask before overwriting an existing file unless told to.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        start_in(chooser, options.starting_folder);
        if (!options.default_name.empty()) gtk_file_chooser_set_current_name(chooser, options.default_name.c_str());
      },
      std::move(done));
}

void show_pick_folder_dialog(GtkWindow* parent, const PickFolderOptions& options, DialogDone done) {
  run(parent, options.title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", [](GtkFileChooser*) {},
      std::move(done));
}

}  // namespace ostrel::platform
