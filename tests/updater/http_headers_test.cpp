// Extra request headers reach the server as given.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/updater/http_get.h"

namespace ostrel::updater {
namespace {

// Accepts one connection on 127.0.0.1, keeps the request's head and answers 200.
class RecordingPeer {
 public:
  // Leaving the port at 0 makes the system pick a free one, which getsockname then writes into
  // addr for url() to use. The socket already listens when the constructor returns, so a client
  // may connect before the thread has reached accept.
  RecordingPeer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len), 0);
    EXPECT_EQ(::listen(fd_, 1), 0);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      char buffer[4096];
      // The head may come in several reads, so the blank line is searched for in the whole text
      // gathered so far, not just in the latest piece. A closed connection or a read error ends
      // the loop as well.
      while (head_.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        head_.append(buffer, static_cast<size_t>(n));
      }
      std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
      (void)!::write(client, reply.data(), reply.size());
      ::close(client);
    });
  }
  // When no client ever came, the thread is still blocked in accept; shutting the socket down
  // wakes it, and without that the join would hang.
  ~RecordingPeer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    if (thread_.joinable()) thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/channel.json"; }
  // Waits until the one request has been answered.
  const std::string& head() {
    // The thread fills head_ without a lock, and joining it first puts those writes before this
    // read. Call it after the request has been made, since it waits for a client.
    if (thread_.joinable()) thread_.join();
    return head_;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::string head_;
  std::thread thread_;
};

TEST(HttpGetHeaders, SendsEachExtraHeader) {
  RecordingPeer peer;
  HttpGetOptions options;
  options.timeout_seconds = 10;
  options.headers = {"Accept: application/json", "Cache-Control: no-cache"};
  HttpGetResult got = http_get(peer.url(), options);
  ASSERT_EQ(got.error, "");
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, "{}");
  const std::string head = peer.head();
  // The line breaks on both sides pin down a complete header line, so a changed or lengthened
  // value would not match.
  EXPECT_NE(head.find("\r\nAccept: application/json\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << head;
  // The header replaces the client's own Accept rather than adding a second one.
  EXPECT_EQ(head.find("Accept: */*"), std::string::npos) << head;
}

}  // namespace
}  // namespace ostrel::updater
