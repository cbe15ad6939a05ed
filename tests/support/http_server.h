#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests that need a real peer.
// One connection at a time; each request is answered and the connection closed.

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::testing {

struct HttpResponse {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  // When set, the Content-Length header announces this many bytes while only
  // `body` is sent before the connection closes (a truncated transfer).
  long long announced_length = -1;
  bool omit_length = false;  // send no Content-Length (length unknown to the client)
  // A stalled transfer: after `body` nothing is sent for up to this many
  // seconds, unless the client leaves first; then `rest` completes the body.
  int stall_seconds = 0;
  std::string rest = {};
  // A trickle: `rest` goes out `trickle_bytes` at a time, one piece every
  // `trickle_ms` milliseconds, until it is all sent or the client leaves.
  int trickle_ms = 0;
  std::size_t trickle_bytes = 1;
  // The head goes out this many milliseconds after the request has arrived
  // (a server slow to answer), unless the client leaves first.
  int head_delay_ms = 0;
  // After `body`, this many bytes of `filler`, made as they are sent, so a
  // test can serve gigabytes without holding them.
  unsigned long long filler_bytes = 0;
  char filler = ' ';
};

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  void route(const std::string& path, HttpResponse response);
  int port() const { return port_; }
  std::string url(const std::string& path) const;  // "http://localhost:<port><path>"
  std::vector<std::string> request_paths() const;
  // Each request's head (request line and headers), in arrival order.
  std::vector<std::string> request_heads() const;

 private:
  void serve();
  void handle(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  std::map<std::string, HttpResponse> routes_;
  std::vector<std::string> requests_;
  std::vector<std::string> heads_;
  std::thread thread_;
};

}  // namespace ostrel::testing
