// The speed floor against a loopback server whose head comes late: its
// windows start once the head has arrived, so a body that comes fast enough
// passes however long the server took to answer, and one below the floor
// still fails.

#include <gtest/gtest.h>

#include "core/net/http_get.h"
#include "support/http_server.h"
#include "support/late_head.h"

namespace ostrel::net {
namespace {

using namespace ostrel::testing;

TEST(SpeedFloor, WindowsStartOnceTheHeadHasArrived) {
  for (const LateHeadCase& c : kLateHeadCases) {
    SCOPED_TRACE(c.name);
    HttpServer server;
    HttpResponse late;
    late.content_type = "application/octet-stream";
    late.head_delay_ms = kLateHeadDelayMs;
    late.rest = std::string(kLateHeadPieces * c.piece, 'x');
    late.trickle_ms = kLateHeadPieceMs;
    late.trickle_bytes = c.piece;
    server.route("/package", late);
    HttpGetOptions options;
    options.speed_window_seconds = kLateHeadWindowSeconds;
    options.min_bytes_per_second = kLateHeadFloor;
    Result<HttpReply> got = http_get(server.url("/package"), options);
    if (c.passes) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(got.value().body, late.rest);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error(), kLateHeadTooSlow);
    }
  }
}

}  // namespace
}  // namespace ostrel::net
