#include "core/updater/updater.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "core/net/http_get.h"
#include "core/net/url_prefix.h"
#include "core/updater/install_package.h"
#include "core/updater/minisign.h"
#include "core/updater/staged_downloads.h"
#include "core/updater/version.h"

namespace ostrel::updater {

namespace {

constexpr std::uint64_t kMaxManifestBytes = 1 << 20;
constexpr std::uint64_t kMaxArtifactBytes = 512ull << 20;
constexpr long kManifestTimeoutSeconds = 30;
// Far beyond any real version, and short enough for the dialog's version line.
constexpr std::size_t kMaxVersionLength = 256;

std::string text_member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The body of a 2xx answer; any other outcome fails with `failed_prefix` before its reason.
Result<std::string> fetch_body(const std::string& url, const net::HttpGetOptions& options,
                               const std::string& failed_prefix) {
  Result<net::HttpReply> got = net::http_get(url, options);
  if (!got) return failure(failed_prefix + got.error());
  if (got.value().status < 200 || got.value().status > 299) {
    return failure(failed_prefix + "HTTP status " + std::to_string(got.value().status));
  }
  return std::move(got.value().body);
}

// True when one of the comment's words is "version:" and `version`, with or
// without one leading "v" or "V".
bool names_version(std::string_view comment, std::string_view version) {
  constexpr std::string_view kKey = "version:";
  while (!comment.empty()) {
    std::size_t start = comment.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    comment.remove_prefix(start);
    std::string_view word = comment.substr(0, comment.find_first_of(" \t"));
    comment.remove_prefix(word.size());
    if (!word.starts_with(kKey)) continue;
    word.remove_prefix(kKey.size());
    if (word.starts_with('v') || word.starts_with('V')) word.remove_prefix(1);
    if (word == version) return true;
  }
  return false;
}

// Keeps a download's temporary file registered while the download runs.
class Registration {
 public:
  Registration(std::shared_ptr<StagedDownloads> downloads, std::filesystem::path file)
      : downloads_(std::move(downloads)), file_(std::move(file)) {}
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration() {
    if (downloads_) downloads_->remove(file_);
  }

 private:
  std::shared_ptr<StagedDownloads> downloads_;
  std::filesystem::path file_;
};

}  // namespace

Result<std::optional<UpdatePackage>> check_for_update(const UpdaterConfig& config) {
  if (!net::has_accepted_url_prefix(config.endpoint)) return failure("The update endpoint must use HTTPS");
  net::HttpGetOptions options;
  options.timeout_seconds = kManifestTimeoutSeconds;
  options.max_body_bytes = kMaxManifestBytes;
  Result<std::string> got = fetch_body(config.endpoint, options, "Could not fetch the update manifest: ");
  if (!got) return failure(std::move(got).error());
  nlohmann::json manifest = nlohmann::json::parse(got.value(), nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) return failure("The update manifest is not a JSON object");
  std::string version = text_member(manifest, "version");
  if (version.size() > kMaxVersionLength) {
    return failure("The update manifest's version is longer than " + std::to_string(kMaxVersionLength) +
                   " characters");
  }
  auto offered = parse_semver(version);
  auto running = parse_semver(config.current_version);
  if (!offered) return failure("The update manifest has an invalid version");
  if (!running) return failure("The running version is not a valid version");
  if (compare_semver(*offered, *running) <= 0) return std::optional<UpdatePackage>();

  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(config.platform) ||
      !(*platforms)[config.platform].is_object()) {
    return failure("The update manifest has no release for " + config.platform);
  }
  const nlohmann::json& entry = (*platforms)[config.platform];
  UpdatePackage package;
  package.version = version[0] == 'v' || version[0] == 'V' ? version.substr(1) : version;
  package.body = text_member(manifest, "notes");
  package.date = text_member(manifest, "pub_date");
  package.url = text_member(entry, "url");
  package.signature = text_member(entry, "signature");
  if (package.url.empty() || package.signature.empty()) {
    return failure("The update manifest's release for " + config.platform + " lacks its URL or signature");
  }
  return std::optional<UpdatePackage>(std::move(package));
}

Status download_and_install(const UpdaterConfig& config, const UpdatePackage& package,
                            const std::function<void(const ProgressEvent&)>& progress) {
  if (!net::has_accepted_url_prefix(package.url)) return failure("The update download must use HTTPS");
  // One install at a time: a second one would fetch the same package again
  // and race the first to replace the same file, for nothing. It is refused
  // rather than queued, so it never installs behind the first one's restart.
  static std::mutex installing;
  std::unique_lock<std::mutex> only_one(installing, std::try_to_lock);
  if (!only_one.owns_lock()) return failure("Another update is already being installed");

  // The download goes straight to a temporary file beside its destination;
  // only once its signature holds is it put in place, and a refused one is
  // removed.
  Result<StagedPackage> staged = stage_package(config, package);
  if (!staged) return failure(std::move(staged).error());
  store::AtomicFile& file = staged.value().file;
  if (config.staged_downloads && !config.staged_downloads->add(file.temp_path())) {
    return failure("Update download failed: the application is closing");
  }
  Registration registered(config.staged_downloads, file.temp_path());
  auto emit = [&](ProgressEvent event) {
    if (progress) progress(event);
  };
  net::HttpGetOptions options;
  options.max_body_bytes = kMaxArtifactBytes;
  options.stall_seconds = config.stall_seconds;
  options.connect_timeout_seconds = config.connect_seconds;
  options.speed_window_seconds = config.speed_window_seconds;
  options.min_bytes_per_second = config.min_bytes_per_second;
  options.on_start = [&](std::optional<std::uint64_t> length) {
    emit({ProgressEvent::Kind::Started, length, 0});
  };
  options.on_chunk = [&](std::uint64_t n) { emit({ProgressEvent::Kind::Progress, std::nullopt, n}); };
  options.write_body = [&](std::string_view piece) { return file.write(piece); };
  Result<std::string> got = fetch_body(package.url, options, "Update download failed: ");
  if (!got) return failure(std::move(got).error());
  emit({ProgressEvent::Kind::Finished, std::nullopt, 0});

  Result<std::string> trusted_comment = verify_minisign_file(file.temp_path(), package.signature, config.public_key);
  if (!trusted_comment) return failure("Update refused: " + trusted_comment.error());
  if (!names_version(trusted_comment.value(), package.version))
    return failure("Update refused: The update signature does not name version " + package.version);
  // A signed file that is not a program would take the program's place and
  // leave nothing that can start; it is refused like a bad signature.
  if (Status runnable = check_program(package, file.temp_path()); !runnable)
    return failure("Update refused: " + runnable.error());
  return install_package(config, package, std::move(staged).value());
}

}  // namespace ostrel::updater
