/*
 * Builds the names of temporary files, reads the pid back out of them and keeps a process-wide set
 * of the names in use. A claim tries serials from 0 upwards until its full path goes into the set,
 * and its destructor takes the path out again. The builder and the reader must agree on the
 * layout, or names made by one are no longer recognized by the other. No file is created or
 * deleted here.
 */
#include "core/store/temp_name.h"

#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace ostrel::store {

namespace fs = std::filesystem;

namespace {

std::mutex claims_mutex;
std::set<fs::path::string_type>& claimed() {
  static std::set<fs::path::string_type> keys;
  return keys;
}

// Name "a.json", pid 42, serial 2 and label "x" give ".a.json.x-42.2.tmp"; serial 0 and an empty
// label leave their parts out.
fs::path temp_name(const fs::path& name, unsigned long pid, unsigned serial, std::string_view label) {
  std::string suffix = "." + (label.empty() ? std::string() : std::string(label) + "-") + std::to_string(pid) +
                       (serial ? "." + std::to_string(serial) : "") + ".tmp";
  fs::path temp(".");
  temp += name;
  temp += fs::path(suffix);
  return temp;
}

}  // namespace

fs::path plain_temp_name(const fs::path& name, unsigned long pid, std::string_view label) {
  return temp_name(name, pid, 0, label);
}

unsigned long temp_name_pid(std::string_view file, std::string_view name, std::string_view label) {
  const std::string prefix = "." + std::string(name) + "." + (label.empty() ? "" : std::string(label) + "-");
  constexpr std::string_view kSuffix = ".tmp";
  // The length test keeps prefix and suffix from overlapping. ".a.tmp" for the name "a" starts
  // with ".a." and ends with ".tmp", but has 6 bytes where 7 are needed; the length computed below
  // would wrap around.
  if (file.size() < prefix.size() + kSuffix.size() || !file.starts_with(prefix) || !file.ends_with(kSuffix)) {
    return 0;
  }
  file = file.substr(prefix.size(), file.size() - prefix.size() - kSuffix.size());
  // "<pid>", or "<pid>.<n>" for a name taken while the plain one was held.
  const std::string_view pid = file.substr(0, file.find('.'));
  // A name without a serial gets "0" so that it passes the digit test; "42." has an empty serial
  // and is refused.
  const std::string_view serial = pid.size() < file.size() ? file.substr(pid.size() + 1) : std::string_view("0");
  auto digits = [](std::string_view text) {
    // Nine digits always fit an unsigned long of 32 bits, so std::stoul below cannot throw.
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(pid) || !digits(serial)) return 0;
  return std::stoul(std::string(pid));
}

TempNameClaim::TempNameClaim(const fs::path& folder, const fs::path& name, unsigned long pid,
                             std::string_view label) {
  std::error_code ec;
  fs::path resolved = fs::canonical(folder, ec);
  // When the folder cannot be resolved, the key falls back to the absolute path with its dots
  // folded, links not followed.
  if (ec) resolved = fs::absolute(folder, ec).lexically_normal();
  std::lock_guard<std::mutex> lock(claims_mutex);
  for (unsigned serial = 0;; ++serial) {
    fs::path temp = temp_name(name, pid, serial, label);
    // The key is built on the resolved folder, while path_ keeps the folder as the caller spelled
    // it.
    fs::path::string_type key = (resolved / temp).native();
    if (claimed().insert(key).second) {
      path_ = folder / temp;
      key_ = std::move(key);
      return;
    }
  }
}

TempNameClaim::TempNameClaim(TempNameClaim&& other) noexcept
    : path_(std::move(other.path_)), key_(std::move(other.key_)) {
  // An empty key means that nothing is held, so the destructor of the moved-from claim leaves the
  // set alone. A moved-from string need not be empty, hence the explicit clear.
  other.key_.clear();
}

TempNameClaim::~TempNameClaim() {
  if (key_.empty()) return;
  std::lock_guard<std::mutex> lock(claims_mutex);
  claimed().erase(key_);
}

}  // namespace ostrel::store
