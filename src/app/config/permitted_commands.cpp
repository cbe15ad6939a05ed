/*
 * Builds the table of shell operations granted to the main window and decides whether a call may
 * use one. built_in() flattens the granted sets into one row per operation and sorts the rows by
 * key, the order find() needs for its binary search. is_permitted() starts from the row found and
 * then tests the window label and the page; one failed test refuses the call, so an operation
 * missing from the sets is denied.
 */
#include "app/config/permitted_commands.h"

#include <algorithm>
#include <utility>

#include "app/config/origins.h"
#include "app/config/window_pattern.h"

namespace ostrel::config {
namespace {

using Set = std::pair<std::string_view, std::vector<std::string_view>>;

// The default permission sets of the shell's core and of the services it
// registers, plus the app theme, the window theme and background colour, and
// the global-shortcut operations the settings need.
const std::vector<Set>& granted_sets() {
  // The views point at string literals, so they stay valid for the whole run. The order of entries
  // is free, because built_in() sorts the finished rows.
  static const std::vector<Set> kGranted = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "set_app_theme",
      "shell_version", "supports_multiple_windows", "version"}},
    {"autostart", {"disable", "enable", "is_enabled"}},
    {"dialog", {"message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"global-shortcut", {"is_registered", "register", "unregister", "unregister_all"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
      "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
      "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
      "set_text", "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"process", {"exit", "restart"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
      "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
      "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
      "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
      "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
      "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
      "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "set_background_color",
      "set_theme", "theme", "title"}},
  };
  return kGranted;
}

constexpr std::string_view kMainWindowPattern = "main";

bool window_matches(const PermissionRow& row, std::string_view label) {
  // A label with a NUL would be cut short by fnmatch and could pass as another.
  if (label.find('\0') != std::string_view::npos) return false;
  // One matching pattern is enough; a row without patterns matches no window.
  return std::any_of(row.windows.begin(), row.windows.end(),
                     [&](const std::string& pattern) { return window_pattern_matches(pattern, label); });
}

}  // namespace

// The set "dialog" with the operation "open" gives "plugin:dialog|open". Lookups must use exactly
// this form, since find() compares whole keys.
std::string permission_key(std::string_view set, std::string_view operation) {
  return "plugin:" + std::string(set) + "|" + std::string(operation);
}

PermittedCommands PermittedCommands::built_in() {
  PermittedCommands table;
  for (const auto& [set, operations] : granted_sets()) {
    for (std::string_view op : operations) {
      table.rows_.push_back({permission_key(set, op), {std::string(kMainWindowPattern)}, {}, true});
    }
  }
  // Byte order of the keys, the same order find() searches by; without this sort the search could
  // miss rows that exist.
  std::sort(table.rows_.begin(), table.rows_.end(),
            [](const PermissionRow& a, const PermissionRow& b) { return a.key < b.key; });
  return table;
}

const PermissionRow* PermittedCommands::find(std::string_view key) const {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), key,
                             [](const PermissionRow& row, std::string_view k) { return row.key < k; });
  // The search stops at the first key not less than the wanted one, which may be a different key
  // or the end, so equality is checked here. The pointer refers into rows_ and must not outlive
  // the table.
  return it != rows_.end() && it->key == key ? &*it : nullptr;
}

bool is_permitted(const PermittedCommands& table, std::string_view key, std::string_view window_label,
                  std::string_view page_url) {
  const PermissionRow* row = table.find(key);
  if (row == nullptr || !window_matches(*row, window_label)) return false;
  // The page's address matters only for rows limited to application pages, which every row from
  // built_in() is.
  return !row->app_pages_only || is_app_page_url(page_url);
}

}  // namespace ostrel::config
