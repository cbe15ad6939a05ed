/*
 * Replaces a file in one call through AtomicFile's begin, write and commit; an early return drops
 * the object, which removes its temporary file.
 */
#include "core/store/atomic_file.h"

namespace ostrel::store {

Status write_atomic(const std::filesystem::path& target, std::string bytes) {
  Result<AtomicFile> file = AtomicFile::begin(target);
  if (!file) return failure(std::move(file).error());
  if (Status written = file.value().write(bytes); !written) return written;
  return file.value().commit();
}

}  // namespace ostrel::store
