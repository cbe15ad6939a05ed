#include "core/updater/updater.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/updater/http_get.h"
#include "core/updater/minisign.h"
#include "core/updater/version.h"

namespace ostrel::updater {

namespace {

constexpr std::uint64_t kMaxManifestBytes = 1 << 20;
constexpr std::uint64_t kMaxArtifactBytes = 512ull << 20;
constexpr long kManifestTimeoutSeconds = 30;

std::string text_member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string os_error(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

CheckResult check_for_update(const UpdaterConfig& config) {
  CheckResult result;
  if (!is_allowed_update_url(config.endpoint)) {
    result.error = "The update endpoint must use HTTPS";
    return result;
  }
  HttpGetOptions options;
  options.timeout_seconds = kManifestTimeoutSeconds;
  options.max_body_bytes = kMaxManifestBytes;
  HttpGetResult got = http_get(config.endpoint, options);
  if (!got.error.empty()) {
    result.error = "Could not fetch the update manifest: " + got.error;
    return result;
  }
  if (got.status < 200 || got.status > 299) {
    result.error = "Could not fetch the update manifest: HTTP status " + std::to_string(got.status);
    return result;
  }
  nlohmann::json manifest = nlohmann::json::parse(got.body, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    result.error = "The update manifest is not a JSON object";
    return result;
  }
  std::string version = text_member(manifest, "version");
  auto offered = parse_semver(version);
  auto running = parse_semver(config.current_version);
  if (!offered) {
    result.error = "The update manifest has an invalid version";
    return result;
  }
  if (!running) {
    result.error = "The running version is not a valid version";
    return result;
  }
  if (compare_semver(*offered, *running) <= 0) return result;

  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(config.platform) ||
      !(*platforms)[config.platform].is_object()) {
    result.error = "The update manifest has no release for " + config.platform;
    return result;
  }
  const nlohmann::json& entry = (*platforms)[config.platform];
  UpdatePackage package;
  package.version = version[0] == 'v' || version[0] == 'V' ? version.substr(1) : version;
  package.body = text_member(manifest, "notes");
  package.date = text_member(manifest, "pub_date");
  package.url = text_member(entry, "url");
  package.signature = text_member(entry, "signature");
  if (package.url.empty() || package.signature.empty()) {
    result.error = "The update manifest's release for " + config.platform + " lacks its URL or signature";
    return result;
  }
  result.package = std::move(package);
  return result;
}

std::optional<std::string> download_and_install(const UpdaterConfig& config, const UpdatePackage& package,
                                                const std::function<void(const ProgressEvent&)>& progress) {
  if (!is_allowed_update_url(package.url)) return "The update download must use HTTPS";
  auto emit = [&](ProgressEvent event) {
    if (progress) progress(event);
  };
  HttpGetOptions options;
  options.max_body_bytes = kMaxArtifactBytes;
  options.on_start = [&](std::optional<std::uint64_t> length) {
    emit({ProgressEvent::Kind::Started, length, 0});
  };
  options.on_chunk = [&](std::uint64_t n) { emit({ProgressEvent::Kind::Progress, std::nullopt, n}); };
  HttpGetResult got = http_get(package.url, options);
  if (!got.error.empty()) return "Update download failed: " + got.error;
  if (got.status < 200 || got.status > 299)
    return "Update download failed: HTTP status " + std::to_string(got.status);
  emit({ProgressEvent::Kind::Finished, std::nullopt, 0});

  // The download lives only in memory until its signature holds, so a refused
  // file never reaches the disk.
  if (auto bad = verify_minisign(got.body, package.signature, config.public_key))
    return "Update refused: " + *bad;
  return replace_executable(config.target, got.body);
}

std::optional<std::string> replace_executable(const std::filesystem::path& target, const std::string& content) {
  struct stat old_stat {};
  if (::stat(target.c_str(), &old_stat) != 0) return os_error("Cannot install the update: " + target.string());
  std::filesystem::path folder = target.parent_path();
  std::filesystem::path temp = folder / ("." + target.filename().string() + ".update-" +
                                         std::to_string(::getpid()) + ".tmp");
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return os_error("Cannot install the update: the folder " + folder.string() + " is not writable");
  auto fail = [&](const std::string& what) {
    std::string message = os_error(what);
    ::close(fd);
    ::unlink(temp.c_str());
    return message;
  };
  size_t off = 0;
  while (off < content.size()) {
    ssize_t n = ::write(fd, content.data() + off, content.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("Cannot install the update: writing the new executable failed");
    }
    off += static_cast<size_t>(n);
  }
  if (::fchmod(fd, old_stat.st_mode & 07777) != 0) return fail("Cannot install the update: setting its mode failed");
  if (::fsync(fd) != 0) return fail("Cannot install the update: flushing the new executable failed");
  ::close(fd);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    std::string message = os_error("Cannot install the update: replacing " + target.string() + " failed");
    ::unlink(temp.c_str());
    return message;
  }
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

}  // namespace ostrel::updater
