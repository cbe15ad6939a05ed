// The speed floor against a loopback server whose head comes late: its
// windows start once the head has arrived, so a body that comes fast enough
// passes however long the server took to answer, and one below the floor
// still fails.

#include <gtest/gtest.h>

#include "core/net/http_get.h"
#include "support/http_server.h"

namespace ostrel::net {
namespace {

TEST(SpeedFloor, WindowsStartOnceTheHeadHasArrived) {
  struct Case {
    const char* name;
    std::size_t piece;  // bytes every 100 ms
    bool passes;
  } cases[] = {
      {"2.5 KiB/s, above the floor", 256, true},
      {"0.5 KiB/s, below the floor", 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::HttpServer server;
    testing::HttpResponse late;
    late.content_type = "application/octet-stream";
    late.head_delay_ms = 1500;  // three quarters of the first window, were it counted from the request
    late.rest = std::string(30 * c.piece, 'x');  // three seconds of body, longer than a window
    late.trickle_ms = 100;
    late.trickle_bytes = c.piece;
    server.route("/package", late);
    HttpGetOptions options;
    options.speed_window_seconds = 2;
    options.min_bytes_per_second = 1024;
    Result<HttpReply> got = http_get(server.url("/package"), options);
    if (c.passes) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(got.value().body, late.rest);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error(), "the transfer was slower than 1024 bytes a second over 2 seconds");
    }
  }
}

}  // namespace
}  // namespace ostrel::net
