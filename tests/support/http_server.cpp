/*
 * Serves canned responses from a background thread that starts in the constructor and is joined in
 * the destructor. Tests register responses with route, and serve passes each accepted connection
 * to handle, which reads one request head, records it, looks up the path and sends the answer with
 * the delays the response asks for. The routes and the recorded requests are shared between the
 * threads under mu_. Waits on a client also watch for it hanging up, so an abandoned request does
 * not hold up the next one.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace ostrel::testing {

namespace {

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// send may take only part of the data, so the loop continues from what was accepted. MSG_NOSIGNAL
// turns a write to a departed client into an error return; otherwise SIGPIPE could end the test
// process.
bool send_all(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

// Reuses one 64 KiB block: a count of 150000 goes out as two blocks and a remainder of 18928
// bytes.
bool send_filler(int fd, unsigned long long count, char filler) {
  const std::string block(64 * 1024, filler);
  for (; count >= block.size(); count -= block.size()) {
    if (!send_all(fd, block)) return false;
  }
  return send_all(fd, block.substr(0, count));
}

}  // namespace

HttpServer::HttpServer() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below. Test processes
  // running side by side thus do not collide.
  addr.sin_port = 0;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 16) != 0)
    throw std::runtime_error("bind/listen failed");
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, once the socket listens and port_ is set, so a client can connect as soon as the
  // constructor returns.
  thread_ = std::thread([this] { serve(); });
}

HttpServer::~HttpServer() {
  // serve sees the flag within 50 ms when idle, or after the current response. The socket is
  // closed only after the join, so the thread does not poll a closed descriptor.
  stop_ = true;
  thread_.join();
  ::close(listen_fd_);
}

void HttpServer::route(const std::string& path, HttpResponse response) {
  std::lock_guard<std::mutex> lock(mu_);
  routes_[path] = std::move(response);
}

std::string HttpServer::url(const std::string& path) const {
  return "http://localhost:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpServer::request_paths() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

std::vector<std::string> HttpServer::request_heads() const {
  std::lock_guard<std::mutex> lock(mu_);
  return heads_;
}

void HttpServer::serve() {
  while (!stop_) {
    pollfd pfd{listen_fd_, POLLIN, 0};
    if (::poll(&pfd, 1, 50) <= 0) continue;
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    handle(fd);
    ::close(fd);
  }
}

void HttpServer::handle(int fd) {
  std::string request;
  char buf[4096];
  // A client that closes, or sends nothing for 2 seconds, before the blank line is dropped without
  // being recorded.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 2000) <= 0) return;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    request.append(buf, static_cast<size_t>(n));
  }
  size_t sp1 = request.find(' ');
  size_t sp2 = request.find(' ', sp1 + 1);
  // Takes the text between the first two spaces: "GET /a?b=1 HTTP/1.1" gives "/a?b=1". A query is
  // part of the key, so a route has to include it to match.
  std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
  HttpResponse response;
  {
    // The request is recorded before any byte is sent, so a client holding its answer finds the
    // request already listed. The response is copied out so that the lock is not held through slow
    // sends, which would block route and the getters.
    std::lock_guard<std::mutex> lock(mu_);
    requests_.push_back(path);
    // Adding 2 keeps the line end of the last header and drops the blank line.
    heads_.push_back(request.substr(0, request.find("\r\n\r\n") + 2));
    auto it = routes_.find(path);
    if (it == routes_.end()) {
      response.status = 404;
      response.content_type = "text/plain";
      response.body = "not found";
    } else {
      response = it->second;
    }
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
  head += "Content-Type: " + response.content_type + "\r\n";
  if (!response.omit_length) {
    long long length = response.announced_length >= 0
                           ? response.announced_length
                           : static_cast<long long>(response.body.size() + response.filler_bytes + response.rest.size());
    head += "Content-Length: " + std::to_string(length) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  if (response.head_delay_ms > 0) {
    pollfd pfd{fd, POLLIN, 0};
    // The poll works as a pause that a hang-up cuts short: recv then returns 0 or less and the
    // request is abandoned. If the client sends more bytes instead, the pause ends early and the
    // answer goes on.
    if (::poll(&pfd, 1, response.head_delay_ms) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
  }
  send_all(fd, head);
  if (!send_all(fd, response.body) || !send_filler(fd, response.filler_bytes, response.filler)) return;
  if (response.stall_seconds > 0) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, response.stall_seconds * 1000) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
  }
  if (response.trickle_ms > 0) {
    // The pause comes before each piece, the first included. Ten bytes at 4 a piece go out as 4, 4
    // and 2, since substr stops at the end. trickle_bytes must be at least 1, or the position
    // would not advance.
    for (std::size_t at = 0; at < response.rest.size(); at += response.trickle_bytes) {
      pollfd pfd{fd, POLLIN, 0};  // a client that hangs up ends the trickle
      if (::poll(&pfd, 1, response.trickle_ms) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
      if (!send_all(fd, response.rest.substr(at, response.trickle_bytes))) return;
    }
  } else {
    send_all(fd, response.rest);
  }
  ::shutdown(fd, SHUT_WR);
}

}  // namespace ostrel::testing
