#pragma once
// The temporary names that this process's file replacements hold, so that
// two replacements never write to one temporary file: the first takes
// ".<name>.<pid>.tmp", one that starts while it is held takes
// ".<name>.<pid>.<n>.tmp" with the lowest free n from 1. A replacement with
// a label puts it before the pid: ".<name>.<label>-<pid>.tmp".
//
// Thread-safety: claims may be taken and dropped from any thread.

#include <filesystem>
#include <string_view>

namespace ostrel::store {

class TempNameClaim {
 public:
  // `folder` exists; the claim is keyed by its resolved path, so two
  // spellings of one folder (a linked folder, say) share the names.
  TempNameClaim(const std::filesystem::path& folder, const std::filesystem::path& name, unsigned long pid,
                std::string_view label = {});
  TempNameClaim(TempNameClaim&& other) noexcept;
  TempNameClaim& operator=(TempNameClaim&&) = delete;
  TempNameClaim(const TempNameClaim&) = delete;
  ~TempNameClaim();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path::string_type key_;
};

// ".<name>.<pid>.tmp" (or ".<name>.<label>-<pid>.tmp"), the name taken while
// no other replacement holds it.
std::filesystem::path plain_temp_name(const std::filesystem::path& name, unsigned long pid,
                                      std::string_view label = {});

// The pid in `file` when it is one of the temporary names above for `name`
// and `label` (plain or with a serial), else 0.
unsigned long temp_name_pid(std::string_view file, std::string_view name, std::string_view label = {});

}  // namespace ostrel::store
