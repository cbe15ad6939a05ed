// The WinHTTP client and the update-channel fetch against a loopback server.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/commands/update_channel.h"
#include "core/net/http_get.h"
#include "core/net/url_prefix.h"
#include "support/late_head.h"

namespace ostrel {
namespace {

// A late and slow answer: the reply after `head_delay_ms`, then `body`,
// `piece` bytes every `every_ms`.
struct Pace {
  int head_delay_ms = 0;
  std::string body;
  // Must stay above zero, since the sending loop advances by this amount.
  std::size_t piece = 1;
  int every_ms = 0;
};

// Answers `count` connections on 127.0.0.1 with `reply`, keeping the last
// request's head. `held_back`, when given, follows `reply` only after 20
// seconds, and not at all when the client leaves before then.
class LoopbackServer {
 public:
  // Winsock must be started before the first socket call; the destructor holds the matching
  // cleanup. Port 0 asks for a free port, read back with getsockname, and the socket listens
  // before the thread starts, so clients can connect as soon as the constructor returns.
  LoopbackServer(std::string reply, int count = 1, std::string held_back = "", Pace pace = {})
      : reply_(std::move(reply)), held_back_(std::move(held_back)), pace_(std::move(pace)) {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len), 0);
    EXPECT_EQ(::listen(listener_, 4), 0);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // `count` is captured by value because the thread outlives the constructor's parameters.
    // Connections are served one after another, and a count of 0 ends the thread at once while the
    // port stays open until destruction.
    thread_ = std::thread([this, count] {
      for (int i = 0; i < count; ++i) {
        SOCKET client = ::accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
          int n = ::recv(client, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          head.append(buffer, n);
        }
        head_ = head;
        ::Sleep(static_cast<DWORD>(pace_.head_delay_ms));
        ::send(client, reply_.data(), static_cast<int>(reply_.size()), 0);
        // The pause comes before each piece, the first one included. The last piece may be
        // shorter: 250 bytes in pieces of 100 go out as 100, 100 and 50. With the default empty
        // body the loop does not run.
        for (std::size_t at = 0; at < pace_.body.size(); at += pace_.piece) {
          ::Sleep(static_cast<DWORD>(pace_.every_ms));
          const std::string piece = pace_.body.substr(at, pace_.piece);
          // A failed send means that the client has gone, and stopping here spares the test the
          // remaining pauses.
          if (::send(client, piece.data(), static_cast<int>(piece.size()), 0) <= 0) break;
        }
        if (!held_back_.empty()) {
          fd_set readable;
          FD_ZERO(&readable);
          FD_SET(client, &readable);
          timeval wait{20, 0};
          // The client has nothing more to send after its request, so a readable socket whose recv
          // gives 0 or an error means that it has left. Waiting in select instead of sleeping lets
          // the thread end as soon as that happens. Winsock ignores select's first argument.
          const bool left = ::select(0, &readable, nullptr, nullptr, &wait) > 0 &&
                            ::recv(client, buffer, sizeof buffer, 0) <= 0;
          if (!left) ::send(client, held_back_.data(), static_cast<int>(held_back_.size()), 0);
        }
        ::shutdown(client, SD_SEND);
        ::closesocket(client);
      }
    });
  }
  // Closing the listener makes a pending accept return INVALID_SOCKET, which ends the thread.
  // Winsock is shut down after the join because the thread may still be using a client socket.
  ~LoopbackServer() {
    ::closesocket(listener_);
    if (thread_.joinable()) thread_.join();
    ::WSACleanup();
  }
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return "http://" + host + ":" + std::to_string(port_) + path;
  }
  // Waits until the thread has finished all its connections, so fewer requests than `count` would
  // block here. The join also puts the thread's unlocked writes to head_ before this read.
  const std::string& head() {
    if (thread_.joinable()) thread_.join();
    return head_;
  }

 private:
  std::string reply_;
  std::string held_back_;
  Pace pace_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::string head_;
  std::thread thread_;
};

// Content-Length is taken from the body, so a client can tell a complete reply from one cut short;
// "0123456789" is announced as 10.
std::string reply(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

TEST(WindowsHttpGet, ReadsBodyWithProgressAndSendsHeaders) {
  LoopbackServer server(reply(200, "0123456789"));
  net::HttpGetOptions options;
  options.timeout_seconds = 10;
  options.headers = {"Accept: application/json", "Cache-Control: no-cache"};
  // Stays empty if on_start is not called or reports no length, so the later comparison with 10
  // proves both the call and its value.
  std::optional<std::uint64_t> announced;
  std::uint64_t received = 0;
  options.on_start = [&](std::optional<std::uint64_t> length) { announced = length; };
  options.on_chunk = [&](std::uint64_t n) { received += n; };
  Result<net::HttpReply> got = net::http_get(server.url("/ostrel/latest.json"), options);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got.value().status, 200);
  EXPECT_EQ(got.value().body, "0123456789");
  EXPECT_EQ(announced, 10u);
  EXPECT_EQ(received, 10u);
  const std::string& head = server.head();
  EXPECT_TRUE(head.starts_with("GET /ostrel/latest.json HTTP/1.1\r\n")) << head;
  EXPECT_NE(head.find("Accept: application/json\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Cache-Control: no-cache\r\n"), std::string::npos) << head;
}

TEST(WindowsHttpGet, RefusesBodiesOverTheLimitAndReportsUnreachablePeers) {
  LoopbackServer server(reply(200, std::string(5000, 'x')));
  net::HttpGetOptions options;
  // The reply announces and carries 5000 bytes, well over this limit.
  options.max_body_bytes = 100;
  EXPECT_EQ(net::http_get(server.url("/big"), options).error(), "the response is larger than allowed");

  // The server is gone: nothing listens on its port any more.
  std::string gone;
  {
    // With a count of 0 the server accepts nobody; it just reserves a port, which its destructor
    // frees at the end of the block. The URL is kept as a string outside because the server is
    // gone by the time it is used.
    LoopbackServer closed(reply(200, ""), 0);
    gone = closed.url("/x");
  }
  Result<net::HttpReply> refused = net::http_get(gone, {});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error(), "");
}

TEST(WindowsHttpGet, FailsATransferThatReceivesNothingForTheStallTime) {
  const std::string body(100000, 'x');
  const std::string head =
      "HTTP/1.1 200 X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  // The head promises 100000 bytes, but 1000 arrive at once and the other 99000 are held back for
  // 20 seconds. With a stall time of 1 second the client has to give up long before they come.
  LoopbackServer server(head + body.substr(0, 1000), 1, body.substr(1000));
  net::HttpGetOptions options;
  options.stall_seconds = 1;
  std::uint64_t received = 0;
  options.on_chunk = [&](std::uint64_t n) { received += n; };
  Result<net::HttpReply> got = net::http_get(server.url("/ostrel/ostrel-new"), options);
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error(), "");
  // Shows that the failure came before the complete body had arrived.
  EXPECT_LT(received, body.size());
}

// As on Linux: the floor's windows start once the head has arrived, so a
// late head does not fail a body that comes fast enough.
TEST(WindowsHttpGet, TheSpeedFloorCountsFromTheHead) {
  using namespace ostrel::testing;
  for (const LateHeadCase& c : kLateHeadCases) {
    SCOPED_TRACE(c.name);
    // The number of pieces and the pause between them are the same in each case, so the piece size
    // alone decides whether the body is fast enough.
    const std::string body(kLateHeadPieces * c.piece, 'x');
    const std::string head =
        "HTTP/1.1 200 X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    // `reply` is just the head here. It goes out after the delay, and the paced body follows it.
    LoopbackServer server(head, 1, "", {kLateHeadDelayMs, body, c.piece, kLateHeadPieceMs});
    net::HttpGetOptions options;
    options.speed_window_seconds = kLateHeadWindowSeconds;
    options.min_bytes_per_second = kLateHeadFloor;
    Result<net::HttpReply> got = net::http_get(server.url("/ostrel/ostrel-new"), options);
    if (c.passes) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(got.value().body, body);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error(), kLateHeadTooSlow);
    }
  }
}

TEST(WindowsUrlRule, PlainHttpOnlyWhenTheHostIsLocalhost) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/", true},         {"http://localhost", true},
      {"http://localhost:1420/x?y#z", true},  {"http://localhost.example.org/", false},
      {"http://localhost@evil.org/", false},  {"http://localhost:1@127.0.0.1:8080/", false},
      {"http://127.0.0.1:8080/", false},      {"HTTP://localhost/", false},
  };
  for (const auto& [url, accepted] : cases) EXPECT_EQ(net::has_accepted_url_prefix(url), accepted) << url;
}

TEST(WindowsUpdateChannel, AnswersAndFailuresCarryTheirTexts) {
  struct Case {
    int status;
    std::string body;
    std::string error;
    std::string document;
  };
  // The parsed document is compared as dumped text, and nlohmann::json keeps object keys sorted,
  // so "notes" comes before "version" whatever order the server used. An array is accepted too:
  // the fetch asks for valid JSON, not for a certain shape.
  const Case cases[] = {
      {200, R"({"version":"1.2.0","notes":"x"})", "", R"({"notes":"x","version":"1.2.0"})"},
      {200, "[1,2]", "", "[1,2]"},
      {404, "missing", "Update check failed (404)", ""},
  };
  for (const Case& c : cases) {
    // A new server for each case, because one answers a single connection by default.
    LoopbackServer server(reply(c.status, c.body));
    // The channel takes the loopback host by name only.
    Result<nlohmann::json> got = commands::fetch_channel_json(server.url("/channel.json", "localhost"));
    EXPECT_EQ(got.ok() ? "" : got.error(), c.error);
    if (c.error.empty() && got.ok()) {
      EXPECT_EQ(got.value().dump(), c.document);
    }
  }
  LoopbackServer html(reply(200, "<html>"));
  // A 200 status with a body that is not JSON. The check stops at the prefix because the rest of
  // the message is not fixed here.
  EXPECT_TRUE(commands::fetch_channel_json(html.url("/channel.json", "localhost")).error().starts_with("Invalid update channel JSON: "));
  // The URL itself is refused, so no server is set up for this one.
  EXPECT_EQ(commands::fetch_channel_json("http://example.com/channel.json").error(), "Update URL must be https");
}

}  // namespace
}  // namespace ostrel
