#pragma once
// The shell operations a page may call. The application's own commands need
// no row: they are always callable from its pages. Read-only after
// construction, so one table may be shared between threads.

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::config {

struct PermissionRow {
  std::string key;                    // "plugin:<set>|<operation>"
  std::vector<std::string> windows;   // label patterns (glob) of calling windows
  std::vector<std::string> webviews;  // empty: no restriction by web view
  bool app_pages_only = true;         // calls from remote origins never pass
};

std::string permission_key(std::string_view set, std::string_view operation);

class PermittedCommands {
 public:
  // The rows granted to window "main", sorted by key.
  static PermittedCommands built_in();

  const std::vector<PermissionRow>& rows() const { return rows_; }
  const PermissionRow* find(std::string_view key) const;

 private:
  std::vector<PermissionRow> rows_;
};

// True only when a row with `key` exists, `window_label` matches one of its
// window patterns, and `page_url` is one of the application's own pages.
bool is_permitted(const PermittedCommands& table, std::string_view key, std::string_view window_label,
                  std::string_view page_url);

}  // namespace ostrel::config
