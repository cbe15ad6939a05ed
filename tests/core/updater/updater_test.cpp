#include "core/updater/updater.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/store/atomic_file.h"

#include "support/http_server.h"
#include "support/temp_home.h"
#include "core/updater/signing.h"

namespace ostrel::updater {
namespace {

using namespace ostrel::testing;
namespace fs = std::filesystem;

// The first bytes of the running program: a header of this machine's.
std::string running_program_head() {
  std::string head(4096, '\0');
  std::ifstream in("/proc/self/exe", std::ios::binary);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A shorter file ends the read early, and the resize then drops the zero bytes that were never
  // filled.
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

// A 64-byte ELF header of a shared object (as a position-independent program
// is) for `machine`, in `byte_order` (1: little-endian, 2: big-endian), 32
// (word_size 1) or 64 (2) bits.
std::string elf_header(char word_size, char byte_order, std::uint16_t machine) {
  std::string header(64, '\0');
  // The literal is split after \x7f because E is a hex digit and would be read as part of the
  // escape. Word size and byte order go in as raw values 1 or 2, not as digits.
  header.replace(0, 7, std::string("\x7f" "ELF") + word_size + byte_order + '\x01');
  const bool little = byte_order == 1;
  // Stores the low byte first for little-endian and second for big-endian. Machine 183 (0xB7) at
  // offset 18 gives the bytes B7 00 in the first case and 00 B7 in the second.
  auto put16 = [&](std::size_t at, std::uint16_t value) {
    header[at + (little ? 0 : 1)] = static_cast<char>(value & 0xff);
    header[at + (little ? 1 : 0)] = static_cast<char>(value >> 8);
  };
  put16(16, 3);  // e_type ET_DYN
  put16(18, machine);
  return header;
}

// Each test gets its own folder, server and key pair, so nothing signed or installed in one test
// reaches another.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = dir_.path() / "bin" / "ostrel";
    fs::create_directories(target_.parent_path());
    write_file(target_, "old executable");
    // Mode 0750 is set explicitly so that a later check can tell whether an install keeps the old
    // file's permissions.
    fs::permissions(target_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The package starts with a real header of this machine, since an install refuses anything
    // else. The filler brings it to about 300 KB, enough to be cut short or sent slowly.
    artifact_ = running_program_head() + std::string(300000, 'n') + "new executable";
  }

  // Version 1.1.1 counts as installed, so the 1.2.0 that most tests publish is newer. Callers get
  // their own copy and can tighten a limit in it without touching other calls.
  UpdaterConfig config() const {
    UpdaterConfig c;
    c.endpoint = server_.url("/ostrel/latest.json");
    c.public_key = key_.public_key_file();
    c.current_version = "1.1.1";
    c.target = target_;
    return c;
  }

  // The signature comes from the caller and is not checked against the body, which lets a test
  // pair a signature with other bytes. A later call replaces what both addresses serve.
  void publish(const std::string& version, const std::string& signature, HttpResponse artifact = {}) {
    nlohmann::json manifest = {
        {"version", version},
        {"notes", "Faster switching"},
        {"pub_date", "2026-12-01T00:00:00Z"},
        {"platforms", {{"linux-x86_64", {{"url", server_.url("/ostrel/ostrel-new")}, {"signature", signature}}}}}};
    server_.route("/ostrel/latest.json", {200, "application/json", manifest.dump()});
    // An empty body means the standard package, so a test may set only delays or lengths. A
    // package that is really empty cannot be served this way.
    if (artifact.body.empty()) artifact.body = artifact_;
    artifact.content_type = "application/octet-stream";
    server_.route("/ostrel/ostrel-new", artifact);
  }

  // Offers `content`, signed for version 1.2.0, over the old executable and
  // installs it.
  Status offer_and_install(const std::string& content) {
    write_file(target_, "old executable");
    publish("1.2.0", key_.sign(content));
    // The route is set again because publish would swap an empty content for the standard package,
    // and the empty case has to arrive empty.
    server_.route("/ostrel/ostrel-new", {200, "application/octet-stream", content});
    auto checked = check_for_update(config());
    if (!checked.ok()) return failure("the check failed: " + checked.error());
    if (!checked.value()) return failure("nothing was offered");
    // The null callback means that no progress is reported.
    return download_and_install(config(), *checked.value(), nullptr);
  }

  TempDir dir_;
  HttpServer server_;
  MinisignKey key_;
  fs::path target_;
  std::string artifact_;
};

// A leading "v" is accepted, an equal version is not offered, and 1.1.1-rc.1 ranks below the
// installed 1.1.1 because a pre-release comes before its release.
TEST_F(UpdaterTest, OffersOnlyNewerVersions) {
  struct Case {
    const char* version;
    bool offered;
  } cases[] = {{"1.2.0", true}, {"v1.1.2", true}, {"1.1.1", false}, {"1.0.9", false}, {"1.1.1-rc.1", false}};
  for (const auto& c : cases) {
    publish(c.version, key_.sign(artifact_));
    auto result = check_for_update(config());
    ASSERT_TRUE(result.ok()) << c.version << ": " << result.error();
    EXPECT_EQ(result.value().has_value(), c.offered) << c.version;
    if (result.value()) {
      EXPECT_EQ(result.value()->body, "Faster switching");
    }
  }
}

// "1.2.0-" has 6 characters, so 250 more make 256, the longest version allowed, and 251 make 257.
// The last row shows that a version of a million characters gets the same plain refusal.
TEST_F(UpdaterTest, AVersionLongerThan256CharactersIsRefused) {
  struct Case {
    std::string version;
    bool offered;
  } cases[] = {
      {"1.2.0-" + std::string(250, 'a'), true},
      {"1.2.0-" + std::string(251, 'a'), false},
      {"1.2.0-" + std::string(1000008, 'a'), false},
  };
  for (const Case& c : cases) {
    // The trace shows the length, as the version itself would flood the output.
    SCOPED_TRACE(c.version.size());
    publish(c.version, key_.sign(artifact_));
    auto result = check_for_update(config());
    if (c.offered) {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_TRUE(result.value().has_value());
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), "The update manifest's version is longer than 256 characters");
    }
  }
}

TEST_F(UpdaterTest, CheckFailuresAreTexts) {
  UpdaterConfig c = config();
  // Nothing has been published yet, so the server answers 404. This check has to come before the
  // first route is set.
  EXPECT_NE(check_for_update(c).error().find("HTTP status 404"), std::string::npos);
  server_.route("/ostrel/latest.json", {200, "text/html", "<html>"});
  EXPECT_EQ(check_for_update(c).error(), "The update manifest is not a JSON object");
  server_.route("/ostrel/latest.json", {200, "application/json", R"({"version":"2.0.0","platforms":{}})"});
  EXPECT_EQ(check_for_update(c).error(), "The update manifest has no release for linux-x86_64");
  for (std::string endpoint : {std::string("http://updates.example.org/ostrel/latest.json"),
                               // plain http to 127.0.0.1, "localhost:1" being credentials
                               "http://localhost:1@127.0.0.1:" + std::to_string(server_.port()) + "/ostrel/latest.json"}) {
    c.endpoint = endpoint;
    EXPECT_EQ(check_for_update(c).error(), "The update endpoint must use HTTPS") << endpoint;
  }
}

TEST_F(UpdaterTest, GoodArtifactReplacesTheExecutableWithProgressInOrder) {
  publish("1.2.0", key_.sign(artifact_));
  auto checked = check_for_update(config());
  ASSERT_TRUE(checked.ok()) << checked.error();
  ASSERT_TRUE(checked.value().has_value());
  std::vector<ProgressEvent> events;
  Status installed =
      download_and_install(config(), *checked.value(), [&](const ProgressEvent& e) { events.push_back(e); });
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(read_file(target_), artifact_);
  // These are the bits that SetUp gave the old file; the new one must be as executable as the old.
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

  // The least possible run is one Started, one Progress and one Finished event.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().kind, ProgressEvent::Kind::Started);
  EXPECT_EQ(events.front().content_length, artifact_.size());
  EXPECT_EQ(events.back().kind, ProgressEvent::Kind::Finished);
  std::uint64_t total = 0;
  // The loop leaves out the first and last events, checked above, so everything between them must
  // be Progress and the chunks must add up to the whole package.
  for (size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, ProgressEvent::Kind::Progress);
    total += events[i].chunk_length;
  }
  EXPECT_EQ(total, artifact_.size());
  // Nothing is left behind in the executable's folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(UpdaterTest, RefusedDownloadsLeaveTheOldFileUntouched) {
  MinisignKey other;
  HttpResponse truncated;
  truncated.body = artifact_.substr(0, 1000);
  // The full length is announced but only 1000 bytes follow, so the connection ends before the
  // promised body is complete.
  truncated.announced_length = static_cast<long long>(artifact_.size());
  HttpResponse tampered;
  tampered.body = artifact_ + "!";
  HttpResponse stalled;  // the head and one byte, then nothing for longer than the client waits
  stalled.body = artifact_.substr(0, 1);
  stalled.rest = artifact_.substr(1);
  // The server pauses for 20 seconds while the client's limit is set to 1, so the client must give
  // up first.
  stalled.stall_seconds = 20;

  // The "wrong key" row leaves its response empty, so publish serves the untouched package and the
  // signature alone is at fault.
  struct Case {
    const char* name;
    std::string signature;
    HttpResponse artifact;
    std::string expected;
  } cases[] = {
      {"tampered", key_.sign(artifact_), tampered, "Update refused: The update signature does not match"},
      {"wrong key", other.sign(artifact_), {}, "Update refused: The update was signed with a different key"},
      {"truncated", key_.sign(artifact_), truncated, "Update download failed: "},
      {"stalled", key_.sign(artifact_), stalled, "Update download failed: "},
  };
  UpdaterConfig impatient = config();
  impatient.stall_seconds = 1;
  for (auto& c : cases) {
    publish("1.2.0", c.signature, c.artifact);
    auto checked = check_for_update(impatient);
    ASSERT_TRUE(checked.ok()) << c.name << ": " << checked.error();
    ASSERT_TRUE(checked.value().has_value()) << c.name;
    Status installed = download_and_install(impatient, *checked.value(), nullptr);
    ASSERT_FALSE(installed.ok()) << c.name;
    // rfind with position 0 can match only at the start, so this tests a prefix. The download
    // errors go on with a cause that is not pinned here.
    EXPECT_EQ(installed.error().rfind(c.expected, 0), 0u) << c.name << ": " << installed.error();
    EXPECT_EQ(read_file(target_), "old executable") << c.name;
    // One entry means that only the executable is in the folder and the partial download is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), fs::directory_iterator()), 1) << c.name;
  }
}

// Signed with the right key and naming the right version, but no program
// for this machine: put in place, it would leave nothing that can start.
TEST_F(UpdaterTest, ASignedFileThatIsNoProgramIsRefused) {
  const std::string running = running_program_head();
  // The changed headers below differ from this one in a single byte. That holds only if the
  // original is marked 64-bit (2) and little-endian (1).
  ASSERT_EQ(running.substr(0, 6), "\x7f" "ELF\x02\x01") << "a 64-bit little-endian program runs these tests";
  // The filler makes the made-up headers longer than a bare header, so they are not refused merely
  // for being short.
  const std::string filler(4000, 'n');
  std::string other_width = running;
  // Byte 4 of an ELF file is its word size and byte 5 its byte order.
  other_width[4] = '\x01';
  std::string other_order = running;
  other_order[5] = '\x02';
  // The noise row passes its length, 34, because it contains a NUL at which a plain literal would
  // end. The last row keeps 18 bytes, offsets 0 to 17, and so stops just before the machine field
  // at offset 18.
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"noise", std::string("\x13\x9a\x00\x7f\x45\x4c\x46 plain noise, not a program", 34)},
      {"shell script", "#!/bin/sh\necho replaced by it\n"},
      {"short ELF magic", "\x7f" "EL"},
      {"AArch64 program", elf_header(2, 1, 183) + filler},
      {"32-bit x86 program", elf_header(1, 1, 3) + filler},
      {"this program's header, marked 32-bit", other_width},
      {"this program's header, marked big-endian", other_order},
      {"this program's header, cut before its machine", running.substr(0, 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status installed = offer_and_install(c.content);
    EXPECT_FALSE(installed.ok()) << "installed over the program";
    // The failure is already recorded, and a successful status has no error text to compare, so
    // the loop goes on to the next row.
    if (installed.ok()) continue;
    EXPECT_EQ(installed.error(), "Update refused: The update is not a program for this platform");
    EXPECT_EQ(read_file(target_), "old executable");
    EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), fs::directory_iterator()), 1);
  }
}

// The running program itself, and another program of this machine, install.
TEST_F(UpdaterTest, AProgramForThisMachineIsInstalled) {
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"the running program", read_file("/proc/self/exe")},
      {"the shell", read_file("/bin/sh")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An unreadable program would give an empty string, and the row would then test an empty
    // package.
    ASSERT_FALSE(c.content.empty());
    Status installed = offer_and_install(c.content);
    ASSERT_TRUE(installed.ok()) << installed.error();
    // Comparing inside EXPECT_TRUE keeps the bytes of whole programs out of a failure message.
    EXPECT_TRUE(read_file(target_) == c.content);
  }
}

// A trickle that keeps the stall rule quiet still fails once a window brings
// less than the floor; a download above the floor is not disturbed by it.
TEST_F(UpdaterTest, ADownloadBelowTheSpeedFloorFails) {
  // The first window brings about 1000 + 10 bytes, just under the floor of 1024, and later ones
  // only about 10. A byte still arrives every 100 ms, so the transfer never looks stalled.
  HttpResponse trickle;  // one byte every 100 ms: 10 bytes a second
  trickle.body = artifact_.substr(0, 1000);
  trickle.rest = artifact_.substr(1000, 200);
  trickle.trickle_ms = 100;
  // 4096 bytes 20 times a second is about 80 KiB a second, far above the floor. The roughly
  // 303,000 remaining bytes take almost 4 seconds, so several windows of 1 second are measured.
  HttpResponse steady;  // 4 KiB every 50 ms, over a few windows
  steady.body = artifact_.substr(0, 1000);
  steady.rest = artifact_.substr(1000);
  steady.trickle_ms = 50;
  steady.trickle_bytes = 4096;
  UpdaterConfig floored = config();
  floored.speed_window_seconds = 1;
  floored.min_bytes_per_second = 1024;

  // The signature covers exactly the 1200 bytes that are served, so speed is the only reason left
  // to fail.
  publish("1.2.0", key_.sign(artifact_.substr(0, 1200)), trickle);
  auto checked = check_for_update(floored);
  ASSERT_TRUE(checked.ok()) << checked.error();
  Status slow = download_and_install(floored, *checked.value(), nullptr);
  ASSERT_FALSE(slow.ok());
  EXPECT_EQ(slow.error(), "Update download failed: the transfer was slower than 1024 bytes a second over 1 seconds");
  EXPECT_EQ(read_file(target_), "old executable");
  EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), fs::directory_iterator()), 1);

  publish("1.2.0", key_.sign(artifact_), steady);
  checked = check_for_update(floored);
  ASSERT_TRUE(checked.ok()) << checked.error();
  Status steady_install = download_and_install(floored, *checked.value(), nullptr);
  ASSERT_TRUE(steady_install.ok()) << steady_install.error();
  EXPECT_EQ(read_file(target_), artifact_);
}

// A server that takes the connection and never answers the TLS handshake.
TEST_F(UpdaterTest, AHandshakeThatNeverCompletesFails) {
  // The socket listens but never accepts. The kernel still completes the TCP connection from the
  // backlog, so the client gets as far as the handshake and then hears nothing.
  int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at 0, so the system picks a free one; getsockname then writes it into addr
  // for the package address below.
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);

  // The manifest still comes from the ordinary server. Only the package address is pointed at the
  // silent socket, so the check succeeds and the download is what fails.
  publish("1.2.0", key_.sign(artifact_));
  auto checked = check_for_update(config());
  ASSERT_TRUE(checked.ok()) << checked.error();
  UpdatePackage package = *checked.value();
  package.url = "https://localhost:" + std::to_string(ntohs(addr.sin_port)) + "/ostrel/ostrel-new";
  UpdaterConfig impatient = config();
  // The limit on connecting has to cover the TLS handshake as well, since the TCP connection
  // itself succeeds at once.
  impatient.connect_seconds = 1;
  auto installing = std::async(std::launch::async, [&] { return download_and_install(impatient, package, nullptr); });
  // A guard against a hung test, not a speed check: without a connection
  // limit the handshake is awaited for minutes.
  ASSERT_EQ(installing.wait_for(std::chrono::seconds(60)), std::future_status::ready)
      << "the handshake is still awaited";
  Status installed = installing.get();
  ::close(silent);
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error().rfind("Update download failed: ", 0), 0u) << installed.error();
  EXPECT_EQ(read_file(target_), "old executable");
  EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), fs::directory_iterator()), 1);
}

// What an ended process's download left beside the program goes at the next
// start; a running process's file and every other name stay.
TEST_F(UpdaterTest, AbandonedDownloadsAreRemoved) {
  // A child that ends at once supplies a process id that was real and is no longer running.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // program.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child stays in the process table and its id would still look
  // alive.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child);
  const fs::path folder = target_.parent_path();
  // Both shapes of the name must go: the process id alone, and the id followed by a further
  // number.
  const std::set<std::string> removed = {".ostrel.update-" + gone + ".tmp", ".ostrel.update-" + gone + ".2.tmp"};
  const std::set<std::string> kept = {
      "ostrel",
      ".ostrel.update-1.tmp",                          // pid 1 runs
      ".ostrel.update-" + std::to_string(::getpid()) + ".tmp",  // this process
      ".ostrel." + gone + ".tmp",                     // any program's replacement of "ostrel"
      ".other.update-" + gone + ".tmp",               // another program's download
      ".ostrel.update-" + gone + ".tmp.keep",
      ".ostrel.update-x" + gone + ".tmp",
      ".ostrel.update-.tmp",
  };
  for (const auto& names : {removed, kept}) {
    for (const std::string& name : names) {
      // The executable is already there from SetUp and is not overwritten.
      if (name != "ostrel") write_file(folder / name, "partial");
    }
  }
  remove_abandoned_downloads(target_);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename().string());
  // Comparing the whole folder catches both a file that should have gone and one that should have
  // stayed.
  EXPECT_EQ(left, kept);
}

// Signed with the real minisign tool as a release is published: the trusted
// comment must name the version that the manifest offers, so an older build
// signed with the same key cannot be offered as a newer one.
TEST_F(UpdaterTest, InstallsOnlyWhenTheSignedCommentNamesTheOfferedVersion) {
  if (shell_output("command -v minisign").empty()) GTEST_SKIP() << "minisign is not installed";
  const fs::path keys = dir_.path() / "keys";
  fs::create_directories(keys);
  // Every row signs this same file with the same key, so the trusted comment and the offered
  // version are all that differ.
  write_file(keys / "artifact", artifact_);
  int rc = 0;
  shell_output("cd '" + keys.string() + "' && minisign -G -W -p key.pub -s key.sec >/dev/null 2>&1", &rc);
  ASSERT_EQ(rc, 0);
  struct Case {
    const char* trusted;
    const char* offered;
    bool installs;
  } cases[] = {
      {"version:1.2.0", "1.2.0", true},
      {"timestamp:1700000000 file:ostrel version:v1.3.0", "v1.3.0", true},
      {"version:1.0.0", "9.9.9", false},  // an older build offered as a newer one
      {"timestamp:1700000000 file:ostrel", "1.2.0", false},
      {"version:1.2.0.1", "1.2.0", false},
      {"version:1.2.0-rc.1", "1.2.0", false},
      {"subversion:1.2.0", "1.2.0", false},
      {"version: 1.2.0", "1.2.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trusted);
    // A row that installs leaves the new package here, so the old content is put back for the next
    // row's check.
    write_file(target_, "old executable");
    shell_output("cd '" + keys.string() + "' && minisign -S -s key.sec -m artifact -x artifact.minisig -t '" +
                     c.trusted + "' >/dev/null 2>&1",
                 &rc);
    ASSERT_EQ(rc, 0);
    UpdaterConfig with_tool_key = config();
    // The tool made its own key pair, so the fixture's public key would not fit these signatures.
    with_tool_key.public_key = read_file(keys / "key.pub");
    publish(c.offered, read_file(keys / "artifact.minisig"));
    auto checked = check_for_update(with_tool_key);
    // The check offers the update even when the comment names another version; the refusal comes
    // only at the install.
    ASSERT_TRUE(checked.ok()) << checked.error();
    ASSERT_TRUE(checked.value().has_value());
    Status installed = download_and_install(with_tool_key, *checked.value(), nullptr);
    if (c.installs) {
      EXPECT_TRUE(installed.ok()) << installed.error();
      EXPECT_EQ(read_file(target_), artifact_);
    } else {
      ASSERT_FALSE(installed.ok());
      EXPECT_EQ(installed.error(),
                "Update refused: The update signature does not name version " + checked.value()->version);
      EXPECT_EQ(read_file(target_), "old executable");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), fs::directory_iterator()), 1);
  }
}

TEST_F(UpdaterTest, UnknownLengthStartsWithoutOne) {
  HttpResponse unknown;
  unknown.omit_length = true;
  publish("1.2.0", key_.sign(artifact_), unknown);
  auto checked = check_for_update(config());
  ASSERT_TRUE(checked.ok()) << checked.error();
  ASSERT_TRUE(checked.value().has_value());
  // Starting at 1 proves that the Started event was delivered and carried no length, since nothing
  // else can clear the value.
  std::optional<std::uint64_t> length = 1;
  Status installed = download_and_install(config(), *checked.value(), [&](const ProgressEvent& e) {
    if (e.kind == ProgressEvent::Kind::Started) length = e.content_length;
  });
  EXPECT_TRUE(installed.ok());
  EXPECT_EQ(length, std::nullopt);
}

TEST_F(UpdaterTest, AnAnnouncedLengthOverTheLimitIsRefusedBeforeTheBody) {
  HttpResponse huge;  // 600 MiB announced and served, made as it is sent
  huge.body = "x";
  // The one byte of the body and the filler add up to exactly 600 MiB.
  huge.filler_bytes = (600ull << 20) - 1;
  publish("1.2.0", key_.sign(artifact_), huge);
  auto checked = check_for_update(config());
  ASSERT_TRUE(checked.ok()) << checked.error();
  std::vector<ProgressEvent> events;
  Status installed =
      download_and_install(config(), *checked.value(), [&](const ProgressEvent& e) { events.push_back(e); });
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), "Update download failed: the response is larger than allowed");
  // Not even Started may be reported, because the announced length alone decides the refusal.
  EXPECT_TRUE(events.empty()) << "a piece of the body was read";
  EXPECT_EQ(read_file(target_), "old executable");
  EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(UpdaterTest, OverlappingInstallsPutOneWholePackageInPlace) {
  HttpResponse slow;  // the first download stays under way for a second
  slow.body = artifact_.substr(0, 1000);
  slow.rest = artifact_.substr(1000);
  slow.stall_seconds = 1;
  publish("1.2.0", key_.sign(artifact_), slow);
  auto checked = check_for_update(config());
  ASSERT_TRUE(checked.ok()) << checked.error();
  const UpdatePackage package = *checked.value();

  // Signals that the first install has reported progress, so the second call is sure to overlap it
  // and the order does not depend on timing.
  std::promise<void> started;
  std::thread first_call([&] {
    bool told = false;
    Status first = download_and_install(config(), package, [&](const ProgressEvent&) {
      // A promise can be set only once and a second set_value throws, while the callback runs for
      // every event.
      if (!told) started.set_value();
      told = true;
    });
    EXPECT_TRUE(first.ok()) << first.error();
  });
  started.get_future().wait();
  Status second = download_and_install(config(), package, nullptr);
  // The thread is joined before the first ASSERT, which could return early; destroying a thread
  // that is still joinable ends the program.
  first_call.join();
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "Another update is already being installed");
  EXPECT_EQ(read_file(target_), artifact_);
  EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), fs::directory_iterator()), 1);

  // Once the first is done, the next install runs.
  publish("1.2.0", key_.sign(artifact_));
  // The refusal must not outlast the first install. The same package is accepted again although
  // its bytes are already in place.
  EXPECT_TRUE(download_and_install(config(), package, nullptr).ok());
}

TEST_F(UpdaterTest, UnwritableFolderFailsAndChangesNothing) {
  // A folder squatting on the temporary file's name stands in for a folder the
  // process may not write (permission bits do not stop root).
  fs::create_directories(store::atomic_temp_path(target_, "update") / "x");
  // The replacement step is called directly, with no server or signature, so the blocked temporary
  // name is the only obstacle. The entry inside that folder keeps it from being removed as an
  // empty one.
  Status replaced = replace_executable(target_, "new");
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error().rfind("Cannot install the update: the folder ", 0), 0u) << replaced.error();
  EXPECT_EQ(read_file(target_), "old executable");
}

}  // namespace
}  // namespace ostrel::updater
