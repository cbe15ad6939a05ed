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

TempNameClaim::TempNameClaim(const fs::path& folder, const fs::path& name, unsigned long pid,
                             std::string_view label) {
  std::error_code ec;
  fs::path resolved = fs::canonical(folder, ec);
  if (ec) resolved = fs::absolute(folder, ec).lexically_normal();
  std::lock_guard<std::mutex> lock(claims_mutex);
  for (unsigned serial = 0;; ++serial) {
    fs::path temp = temp_name(name, pid, serial, label);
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
  other.key_.clear();
}

TempNameClaim::~TempNameClaim() {
  if (key_.empty()) return;
  std::lock_guard<std::mutex> lock(claims_mutex);
  claimed().erase(key_);
}

}  // namespace ostrel::store
