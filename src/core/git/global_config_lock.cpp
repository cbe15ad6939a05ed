/*
 * Gives GlobalConfigWriteLock one process-wide mutex, created on first use and held until
 * destruction.
 */
#include "core/git/global_config_lock.h"

namespace ostrel::git {
namespace {

std::mutex& writers() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

GlobalConfigWriteLock::GlobalConfigWriteLock() : lock_(writers()) {}

}  // namespace ostrel::git
