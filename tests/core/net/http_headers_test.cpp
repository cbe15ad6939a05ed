// Extra request headers reach the server as given.

#include <gtest/gtest.h>

#include "core/net/http_get.h"
#include "support/http_server.h"

namespace ostrel::net {
namespace {

TEST(HttpGetHeaders, SendsEachExtraHeader) {
  testing::HttpServer server;
  server.route("/channel.json", {200, "application/json", "{}"});
  HttpGetOptions options;
  options.timeout_seconds = 10;
  options.headers = {"Accept: application/json", "Cache-Control: no-cache"};
  Result<HttpReply> got = http_get(server.url("/channel.json"), options);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got.value().status, 200);
  EXPECT_EQ(got.value().body, "{}");
  ASSERT_EQ(server.request_heads().size(), 1u);
  const std::string head = server.request_heads()[0];
  EXPECT_NE(head.find("\r\nAccept: application/json\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << head;
  // The header replaces the client's own Accept rather than adding a second one.
  EXPECT_EQ(head.find("Accept: */*"), std::string::npos) << head;
}

}  // namespace
}  // namespace ostrel::net
