#include "core/store/abandoned_temp_files.h"

#include <string_view>
#include <system_error>

#include "core/base/result.h"
#include "core/store/atomic_file.h"
#include "core/store/data_folder.h"
#include "core/store/temp_name.h"
#include "core/text/native_path.h"

namespace ostrel::store {

namespace fs = std::filesystem;

namespace {

// The pid in `file` when it is an unlabelled temporary name of some target,
// else 0. The target's name is read as the shortest that fits: ".a.1.2.tmp"
// is a's, of pid 1, rather than "a.1"'s, of pid 2.
unsigned long owner(std::string_view file) {
  if (!file.starts_with('.')) return 0;
  for (std::size_t dot = file.find('.', 2); dot != std::string_view::npos; dot = file.find('.', dot + 1)) {
    if (unsigned long pid = temp_name_pid(file, file.substr(1, dot - 1))) return pid;
  }
  return 0;
}

// Removes each file that `it` walks to whose name `pid_of` reads the pid of
// an ended process from.
template <class Iterator, class PidOf>
void remove_where_ended(Iterator it, std::error_code& ec, PidOf pid_of) {
  for (Iterator end; !ec && it != end; it.increment(ec)) {
    const unsigned long pid = pid_of(text::native_path_text(it->path().filename()));
    if (!pid || !process_has_ended(pid)) continue;
    std::error_code ignored;  // a folder of that name is no temporary file
    if (!fs::is_directory(it->symlink_status(ignored))) fs::remove(it->path(), ignored);
  }
}

}  // namespace

void remove_abandoned_temp_files(const fs::path& folder, std::string_view name, std::string_view label) {
  std::error_code ec;
  remove_where_ended(fs::directory_iterator(folder, ec), ec,
                     [&](std::string_view file) { return temp_name_pid(file, name, label); });
}

void remove_abandoned_temp_files(const fs::path& folder) {
  std::error_code ec;
  remove_where_ended(fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec), ec,
                     owner);
}

void remove_abandoned_data_temp_files() {
  Result<fs::path> folder = data_folder_location();
  if (!folder.ok()) return;
  remove_abandoned_temp_files(folder.value());
  // A file of the folder that is a link (a dotfiles setup) is replaced where
  // the link leads, and its temporary files lie there, among other files.
  std::error_code ec;
  for (fs::directory_iterator it(folder.value(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (!it->is_symlink(ignored)) continue;
    if (Result<fs::path> file = replaced_file(it->path()); file.ok()) {
      remove_abandoned_temp_files(file.value().parent_path(), text::native_path_text(file.value().filename()), {});
    }
  }
}

}  // namespace ostrel::store
