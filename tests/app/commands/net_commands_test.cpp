// test_ssh_connection, fetch_update_channel and open_external_url against a
// stand-in ssh, a loopback HTTP server and a stand-in browser that the
// desktop's own lookup (GIO) finds as the default handler for https links.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/commands/recording_platform.h"
#include "core/net/url_prefix.h"
#include "core/rules/field_rules.h"
#include "support/http_server.h"
#include "support/temp_home.h"

namespace ostrel::commands {
namespace {

using namespace ostrel::testing;
using nlohmann::json;
namespace fs = std::filesystem;

// The desktop that links are handed to. GIO reads its folders once per
// process, so every test here shares one: only "browser.desktop", the
// default handler of https links (none for plain http), and no session bus. The
// browser records its arguments in $HOME/open-args and then stays open, as a
// browser run in the foreground does, until $HOME/browser-closed appears
// (at most 30 s); it leaves $HOME/browser-exited as it ends.
const fs::path& link_desktop() {
  static const TempDir desktop;
  static const bool made = [] {
    const fs::path& root = desktop.path();
    write_script(root, "browser",
                 "#!/bin/sh\n"
                 "printf '%s\\n' \"$#\" \"$@\" > \"$HOME/open-args.part\"\n"
                 "mv \"$HOME/open-args.part\" \"$HOME/open-args\"\n"
                 "i=0\n"
                 "while [ ! -e \"$HOME/browser-closed\" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
                 "touch \"$HOME/browser-exited\"\n");
    fs::create_directories(root / "data" / "applications");
    fs::create_directories(root / "system");
    write_file(root / "data" / "applications" / "browser.desktop",
               "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + (root / "browser").string() +
                   " %u\nMimeType=x-scheme-handler/https;\n");
    write_file(root / "system" / "mimeapps.list", "[Default Applications]\nx-scheme-handler/https=browser.desktop\n");
    return true;
  }();
  (void)made;
  return desktop.path();
}

struct NetTest : ::testing::Test {
  TempHome home;
  RecordingPlatform platform;
  AppState state;
  AppHandle app{platform, state};
  fs::path bin = home.home() / "bin";
  ScopedEnv path{"PATH", (home.home() / "bin").string() + ":/usr/bin:/bin"};
  ScopedEnv data_home{"XDG_DATA_HOME", (link_desktop() / "data").string()};
  ScopedEnv data_dirs{"XDG_DATA_DIRS", (link_desktop() / "system").string()};
  ScopedEnv config_dirs{"XDG_CONFIG_DIRS", (link_desktop() / "system").string()};
  ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (link_desktop() / "no-bus").string()};

  // Waits (at most ten seconds) for a file that another process writes.
  static bool appears(const fs::path& file) {
    for (int i = 0; i < 100 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return fs::exists(file);
  }

  void TearDown() override {
    // Let a browser that a test opened end before its HOME goes away.
    write_file(home.home() / "browser-closed", "");
    if (fs::exists(home.home() / "open-args")) appears(home.home() / "browser-exited");
  }

  void SetUp() override {
    fs::create_directories(bin);
    fs::create_directories(home.home() / ".ssh");
    write_file(home.home() / ".ssh" / "id_test", "key");
    // Records its arguments one per line, then replays prepared output.
    write_script(bin, "ssh",
                 "#!/bin/sh\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$HOME/ssh-args\"\n"
                 "cat \"$HOME/ssh-out\"; cat \"$HOME/ssh-err\" >&2\n"
                 "exit 1\n");
  }

  CommandOutcome ssh(const std::string& out, const std::string& err) {
    write_file(home.home() / "ssh-out", out);
    write_file(home.home() / "ssh-err", err);
    return call(app, "test_ssh_connection", {{"sshKey", "  ~/.ssh/id_test "}, {"host", " github.com "}});
  }
};

TEST_F(NetTest, SshRunsWithExactlyTheseArguments) {
  CommandOutcome outcome = ssh("", "Hi octo! You've successfully authenticated, but GitHub does not provide shell access.\n");
  ASSERT_TRUE(outcome.ok()) << outcome_json(outcome);
  std::string key = (home.home() / ".ssh" / "id_test").string();
  EXPECT_EQ(read_file(home.home() / "ssh-args"),
            "-i\n" + key +
                "\n-o\nIdentitiesOnly=yes\n-o\nBatchMode=yes\n-o\nStrictHostKeyChecking=accept-new\n"
                "-o\nConnectTimeout=10\n-T\ngit@github.com\n");
  EXPECT_EQ(outcome_json(outcome),
            R"({"success":true,"message":"Hi octo! You've successfully authenticated, but GitHub does not provide shell access."})");
}

TEST_F(NetTest, SshReplyIsJudgedAndFiltered) {
  std::string e400;
  for (int i = 0; i < 400; ++i) e400 += "\xC3\xA9";
  struct Case {
    std::string out, err;
    bool success;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", "Warning: Permanently added 'github.com' (ED25519) to the list of known hosts.\r\n", false,
       "No response from the host"},
      {"first\r\n", "  second  \n\n\tgit@github.com: Permission denied (publickey).\n", false,
       "first second git@github.com: Permission denied (publickey)."},
      {"", "WELCOME TO GITLAB, @octo!\n", true, "WELCOME TO GITLAB, @octo!"},
      {"Authenticated via deploy key.", "", true, "Authenticated via deploy key."},
      {"", "bad \xFF byte", false, "bad \xEF\xBF\xBD byte"},
      {e400, "", false, e400.substr(0, 600)},
  };
  for (const auto& c : cases) {
    json answer = answer_of(ssh(c.out, c.err));
    EXPECT_EQ(answer["success"], c.success) << c.out << c.err;
    EXPECT_EQ(answer["message"], c.message);
  }
}

TEST_F(NetTest, SshRefusals) {
  // With both invalid the host's message wins.
  std::string host_message = rules::validate_ssh_host("bad host!").error();
  EXPECT_EQ(refusal_of(call(app, "test_ssh_connection", {{"sshKey", "/nope/none"}, {"host", "bad host!"}})),
            host_message);
  EXPECT_EQ(refusal_of(call(app, "test_ssh_connection", {{"sshKey", "   "}, {"host", "github.com"}})),
            "Choose an SSH key first");
  EXPECT_FALSE(fs::exists(home.home() / "ssh-args"));

  ScopedEnv no_ssh("PATH", (home.home() / "empty").string());
  std::string refusal =
      refusal_of(call(app, "test_ssh_connection", {{"sshKey", "~/.ssh/id_test"}, {"host", "github.com"}}));
  EXPECT_TRUE(refusal.starts_with("Could not run ssh: ")) << refusal;
  EXPECT_GT(refusal.size(), std::string("Could not run ssh: ").size());
}

TEST_F(NetTest, UpdateChannelFetch) {
  HttpServer server;
  server.route("/channel.json", {200, "application/json", R"({ "version": "1.2.0", "notes": "a\u00e9", "assets": [1, 2.5] })"});
  server.route("/list.json", {200, "application/json", R"([{"z": 1, "a": null}])"});
  server.route("/page.html", {200, "text/html", "<!doctype html><html></html>"});
  std::string local = "http://localhost:" + std::to_string(server.port());

  struct Case {
    std::string url;
    bool resolved;
    std::string json_or_refusal;  // refusal: compared as a prefix
  };
  const std::vector<Case> cases = {
      {local + "/channel.json", true, R"({"assets":[1,2.5],"notes":"aé","version":"1.2.0"})"},
      {local + "/list.json", true, R"([{"a":null,"z":1}])"},
      {local + "/missing.json", false, "Update check failed (404)"},
      {local + "/page.html", false, "Invalid update channel JSON: "},
      {"http://localhost.example.org/channel.json", false, "Update URL must be https"},
      {"HTTPS://example.org/channel.json", false, "Update URL must be https"},
      {"http://127.0.0.1:" + std::to_string(server.port()) + "/channel.json", false, "Update URL must be https"},
      // Begins like the loopback host, but the host is 127.0.0.1 and "localhost:1" its credentials.
      {"http://localhost:1@127.0.0.1:" + std::to_string(server.port()) + "/channel.json", false,
       "Update URL must be https"},
  };
  for (const auto& c : cases) {
    CommandOutcome outcome = call(app, "fetch_update_channel", {{"url", c.url}});
    ASSERT_EQ(outcome.ok(), c.resolved) << c.url << " " << outcome_json(outcome);
    if (c.resolved) {
      EXPECT_EQ(outcome_json(outcome), c.json_or_refusal);
    } else {
      EXPECT_TRUE(refusal_of(outcome).starts_with(c.json_or_refusal)) << refusal_of(outcome);
    }
  }
  EXPECT_EQ(server.request_paths().size(), 4u);  // refused URLs never reach the network
}

TEST_F(NetTest, UpdateChannelDocumentsOverOneMebibyteAreRefused) {
  struct Case {
    const char* name;
    unsigned long long size;  // "[", spaces, "]"
    bool announced;
    std::string json_or_refusal;
  };
  const std::string too_large = "Update check failed: the response is larger than 1 MiB";
  const Case cases[] = {
      {"exactly 1 MiB", 1ull << 20, true, "[]"},
      {"one byte more", (1ull << 20) + 1, true, too_large},
      {"one byte more, length not announced", (1ull << 20) + 1, false, too_large},
      {"1 GiB", 1ull << 30, true, too_large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpServer server;
    HttpResponse document{200, "application/json", "["};
    document.filler_bytes = c.size - 2;
    document.rest = "]";
    document.omit_length = !c.announced;
    server.route("/channel.json", document);
    CommandOutcome outcome = call(app, "fetch_update_channel", {{"url", server.url("/channel.json")}});
    EXPECT_EQ(outcome.ok() ? outcome_json(outcome) : refusal_of(outcome), c.json_or_refusal);
  }
}

TEST_F(NetTest, UpdateChannelRequestHeaders) {
  HttpServer server;
  server.route("/ch?x=1", {200, "application/json", R"({"v":1})"});
  CommandOutcome outcome = call(app, "fetch_update_channel", {{"url", server.url("/ch?x=1")}});
  EXPECT_EQ(outcome_json(outcome), R"({"v":1})");
  ASSERT_EQ(server.request_heads().size(), 1u);
  std::string head = server.request_heads()[0];
  EXPECT_TRUE(head.starts_with("GET /ch?x=1 HTTP/1.1\r\n")) << head;
  EXPECT_NE(head.find("\r\nAccept: application/json\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << head;
}

TEST_F(NetTest, UpdateChannelWithoutServer) {
  int port;
  {
    HttpServer closed;
    port = closed.port();
  }
  std::string refusal =
      refusal_of(call(app, "fetch_update_channel", {{"url", "http://localhost:" + std::to_string(port) + "/c"}}));
  EXPECT_TRUE(refusal.starts_with("Update check failed: ")) << refusal;
}

TEST_F(NetTest, LinkReachesTheBrowserUnchangedAndTheAnswerDoesNotWaitForIt) {
  const std::string url = "https://example.org/a?b=1&c=2;touch $HOME/pwned;$(touch $HOME/pwned)`id`'\"#x";
  CommandOutcome outcome = call(app, "open_external_url", {{"url", url}});
  ASSERT_TRUE(outcome.ok()) << outcome_json(outcome);
  EXPECT_EQ(outcome_json(outcome), "null");
  EXPECT_FALSE(fs::exists(home.home() / "browser-exited")) << "the answer waited for the browser to end";
  ASSERT_TRUE(appears(home.home() / "open-args"));
  EXPECT_EQ(read_file(home.home() / "open-args"), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(home.home() / "pwned"));
}

TEST_F(NetTest, LinkOpenerFailures) {
  // No application handles plain http links on this desktop.
  std::string refusal = refusal_of(call(app, "open_external_url", {{"url", "http://localhost:8080/x"}}));
  EXPECT_TRUE(refusal.starts_with("Failed to open URL: ")) << refusal;
  EXPECT_GT(refusal.size(), std::string("Failed to open URL: ").size());

  for (std::string url : {"http://localhost.evil.org/", "HTTPS://example.org", "http://example.org", "javascript:x",
                          "file:///etc/passwd", "http://localhost:1@127.0.0.1:8080/"}) {
    EXPECT_EQ(refusal_of(call(app, "open_external_url", {{"url", url}})), "Only https URLs can be opened") << url;
  }
  EXPECT_FALSE(fs::exists(home.home() / "open-args"));
}

TEST(UrlPrefix, LoopbackHostMustEnd) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://", true},           {"https://x", true},           {"http://localhost", true},
      {"http://localhost:1420/", true}, {"http://localhost/x", true}, {"http://localhost?x", true},
      {"http://localhost#x", true}, {"http://localhost.example.org/", false}, {"http://localhostx", false},
      {"http://localhost@evil.org/", false}, {"Https://x", false},  {"http://LOCALHOST/", false},
      {"", false},
      // The host as the HTTP client reads it decides, not the text's beginning.
      {"http://localhost:1@127.0.0.1:8080/", false}, {"http://localhost:@127.0.0.1/", false},
      {"http://localhost:pw@evil.org/x?y#z", false}, {"http://localhost%2f@evil.org/", false},
      {"http://localhost:8080@evil.org:8080/", false}, {"http://localhost/@evil.org", true},
      {"http://localhost:8080/a@b", true}, {"http://localhost bad/", false},
  };
  for (const auto& [url, accepted] : cases) EXPECT_EQ(net::has_accepted_url_prefix(url), accepted) << url;
}

}  // namespace
}  // namespace ostrel::commands
