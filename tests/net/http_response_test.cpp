// Reading a response as it arrives: framing by length, chunks or close, whether the
// connection may carry another request, and framings that must fail. Every case is fed
// whole and one byte at a time, so no split point changes the outcome.
#include "net/http_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What one Feed run leaves behind: the reader's last result, the buffer contents up to its stored
// count, and its header length, status, surplus count and keep-alive flag.
struct Outcome {
  HttpFeed feed = HTTP_FEED_MORE;
  std::string stored;  // header and body as the buffer holds them
  int header_len = 0, status = 0, extra = 0;
  bool keep_alive = false;
};

// Feeds bytes in pieces of `step` (0: all at once), each read as large as the reader allows,
// then the connection's clean close when `closed` and the response is not complete yet.
Outcome Feed(const std::string& bytes, size_t step, bool closed, int capacity = 1 << 16) {
  std::vector<char> buf(static_cast<size_t>(capacity) + 2);
  HttpResponseReader r;
  // HttpResponseBegin binds the reader to this caller-owned buffer and capacity. From then on the
  // loop copies each piece in at r.stored, and the reader learns of the new bytes only through
  // HttpResponseFeed's count.
  HttpResponseBegin(&r, buf.data(), capacity);
  Outcome o;
  size_t pos = 0;
  // Stops once the reader answers anything but MORE (DONE, BAD or FULL), or once the input runs
  // out.
  while (o.feed == HTTP_FEED_MORE && pos < bytes.size()) {
    // Step 0 sends the whole remainder in one piece. Step 1 sends one byte per call, so every
    // split point is tried.
    size_t n = step ? std::min(step, bytes.size() - pos) : bytes.size() - pos;
    // Never copy more than the reader says it has room for. What happens when the room is used up
    // is the reader's call.
    n = std::min(n, static_cast<size_t>(HttpResponseRoom(r)));
    // If there is no room while the reader still wants more, the loop ends on MORE and the unfed
    // rest is counted in extra.
    if (n == 0) break;
    std::memcpy(buf.data() + r.stored, bytes.data() + pos, n);
    pos += n;
    // Tells the reader how many new bytes now sit at the end of its buffer. The cast cannot
    // overflow, since n is at most the int room.
    o.feed = HttpResponseFeed(&r, static_cast<int>(n));
  }
  // The close matters only while the reader still waits. For a response framed by the close it
  // turns MORE into DONE; for one short of its length or its last chunk it gives BAD.
  if (o.feed == HTTP_FEED_MORE && closed) o.feed = HttpResponseClose(&r);
  // Copies what the reader kept. For a complete response, the body starts at header_len.
  o.stored.assign(buf.data(), static_cast<size_t>(r.stored));
  o.header_len = r.header_len;
  o.status = r.status;
  // Example: with "Content-Length: 2" and then "hello", both ways must give 3. Fed at once, the
  // reader holds the whole surplus. Fed byte by byte, the loop stops after "he" and 3 bytes are
  // never fed.
  o.extra = r.extra + static_cast<int>(bytes.size() - pos);  // also what was left unread
  o.keep_alive = r.keep_alive;
  return o;
}

// Each table entry gives the response bytes and the result, body, connection reuse and surplus
// count expected from them.
TEST(HttpResponse, FramingsAndKeepAlive) {
  const std::string ok11 = "HTTP/1.1 200 OK\r\n";
  // For chunked cases, body is the decoded text. The check reads the buffer after header_len, so
  // the reader must leave chunk sizes, extensions, line ends and trailers out of it.
  struct Case {
    const char* what;
    std::string bytes;
    bool closed;  // the server closes after the bytes
    HttpFeed feed;
    std::string body;
    bool keep_alive;
    // The bytes after the framed end. The reader must not take them as body.
    int extra;
  } cases[] = {
      {"length", ok11 + "Content-Length: 5\r\n\r\nhello", false, HTTP_FEED_DONE, "hello", true, 0},
      {"length, lower-case name and blanks", ok11 + "content-length:  5 \r\n\r\nhello", false, HTTP_FEED_DONE, "hello",
       true, 0},
      {"length, the same value twice", ok11 + "Content-Length: 5, 5\r\n\r\nhello", false, HTTP_FEED_DONE, "hello",
       true, 0},
      {"bytes beyond the length are not the body", ok11 + "Content-Length: 2\r\n\r\nhello", false, HTTP_FEED_DONE,
       "he", true, 3},
      {"chunked with extension and trailer",
       ok11 + "Transfer-Encoding: chunked\r\n\r\n5;a=b\r\nhello\r\nA\r\n, world!!!\r\n0\r\nX-T: 1\r\n\r\n", false,
       HTTP_FEED_DONE, "hello, world!!!", true, 0},
      {"chunked beats a length", ok11 + "Content-Length: 99\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
       false, HTTP_FEED_DONE, "ok", true, 0},
      {"bare line feeds in chunks", ok11 + "Transfer-Encoding: chunked\r\n\r\n2\nok\n0\n\n", false, HTTP_FEED_DONE,
       "ok", true, 0},
      {"the server says close", ok11 + "Connection: close\r\nContent-Length: 2\r\n\r\nok", false, HTTP_FEED_DONE,
       "ok", false, 0},
      {"HTTP/1.0 closes unless asked", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", false, HTTP_FEED_DONE, "ok",
       false, 0},
      {"HTTP/1.0 with keep-alive", "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 2\r\n\r\nok", false,
       HTTP_FEED_DONE, "ok", true, 0},
      {"no body for 204", "HTTP/1.1 204 No Content\r\n\r\n", false, HTTP_FEED_DONE, "", true, 0},
      {"interim response first", "HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok11 + "Content-Length: 2\r\n\r\nok",
       false, HTTP_FEED_DONE, "ok", true, 0},
      {"delimited by the close", ok11 + "\r\nuntil the end", true, HTTP_FEED_DONE, "until the end", false, 0},
      {"another coding: delimited by the close", ok11 + "Transfer-Encoding: gzip\r\n\r\nzz", true, HTTP_FEED_DONE, "zz",
       false, 0},
      {"no header end: taken as received", "HTTP/1.1 200 OK\r\nbody", true, HTTP_FEED_DONE, "", false, 0},
      {"length cut short", ok11 + "Content-Length: 9\r\n\r\nhello", true, HTTP_FEED_BAD, "", false, 0},
      {"chunks cut short", ok11 + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", true, HTTP_FEED_BAD, "", false, 0},
      {"last chunk missing", ok11 + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true, HTTP_FEED_BAD, "", false,
       0},
      {"bad chunk size", ok11 + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", false, HTTP_FEED_BAD,
       "", false, 0},
      {"chunk longer than its size", ok11 + "Transfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n", false,
       HTTP_FEED_BAD, "", false, 0},
      {"two different lengths", ok11 + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nokk", false, HTTP_FEED_BAD, "",
       false, 0},
      {"length not a number", ok11 + "Content-Length: -1\r\n\r\n", false, HTTP_FEED_BAD, "", false, 0},
  };
  for (const Case& c : cases) {
    // The two step values Feed takes: all at once, then one byte per call.
    for (size_t step : {size_t{0}, size_t{1}}) {
      SCOPED_TRACE(std::string(c.what) + (step ? ", byte by byte" : ", at once"));
      const Outcome o = Feed(c.bytes, step, c.closed);
      EXPECT_EQ(o.feed, c.feed);
      // Failed framings are checked only for their result; the buffer, keep-alive and extra are
      // not looked at.
      if (c.feed != HTTP_FEED_DONE) continue;
      // A header_len of 0 is the case with no header end, where DONE means the bytes were kept as
      // received.
      if (o.header_len > 0) {
        EXPECT_EQ(o.stored.substr(static_cast<size_t>(o.header_len)), c.body);
        // Whatever the framing, the stored bytes still begin with a status line.
        EXPECT_EQ(o.stored.compare(0, 5, "HTTP/"), 0);
      } else {
        EXPECT_EQ(o.stored, c.bytes);  // kept as received
      }
      EXPECT_EQ(o.keep_alive, c.keep_alive);
      EXPECT_EQ(o.extra, c.extra);
    }
  }
}

// Reads the status code, then tries each framing at the exact edge of the capacity.
TEST(HttpResponse, StatusAndSizeLimit) {
  // The status is read from the status line even for a 503. The code does not make the read fail.
  const Outcome status = Feed("HTTP/1.1 503 Busy\r\nContent-Length: 1\r\n\r\nx", 0, false);
  EXPECT_EQ(status.status, 503);

  // The whole response may take the capacity, not a byte more: by length at once, by chunks
  // and by close when the bytes come.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: ";
  const int capacity = 100;
  // Builds a complete response framed by length, with a body of the given size.
  auto by_length = [&](int body) { return head + std::to_string(body) + "\r\n\r\n" + std::string(body, 'b'); };
  // Example: head is 33 bytes and by_length(0) is 33+1+4 = 38, so fits = 100-38-1 = 61. Then
  // by_length(61) is 33+2+4+61 = 100.
  const int fits = capacity - static_cast<int>(by_length(0).size()) - 1;  // one digit more
  // Checks the arithmetic: the response at the edge must be exactly capacity bytes long.
  ASSERT_EQ(static_cast<int>(by_length(fits).size()), capacity);
  EXPECT_EQ(Feed(by_length(fits), 0, false, capacity).feed, HTTP_FEED_DONE);
  // One byte past the capacity gives FULL, not DONE or BAD.
  EXPECT_EQ(Feed(by_length(fits + 1), 0, false, capacity).feed, HTTP_FEED_FULL);
  // No length and no chunks, so the response ends with the close, and Feed is called with closed
  // set.
  const std::string by_close = "HTTP/1.1 200 OK\r\n\r\n";
  // Fed in 7-byte pieces, so the last piece is short (100 = 14*7 + 2). Exactly capacity bytes
  // followed by the close gives DONE.
  EXPECT_EQ(Feed(by_close + std::string(capacity - by_close.size(), 'c'), 7, true, capacity).feed, HTTP_FEED_DONE);
  // One byte past the capacity must end as FULL, even though the close follows.
  EXPECT_EQ(Feed(by_close + std::string(capacity + 1 - by_close.size(), 'c'), 7, true, capacity).feed,
            HTTP_FEED_FULL);
  // Two 64-byte chunks: the 128 body bytes alone exceed a capacity of 100, so this gives FULL
  // there and DONE with room for 400.
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'x') +
                              "\r\n40\r\n" + std::string(64, 'y') + "\r\n0\r\n\r\n";
  EXPECT_EQ(Feed(chunked, 0, false, capacity).feed, HTTP_FEED_FULL);
  EXPECT_EQ(Feed(chunked, 0, false, 400).feed, HTTP_FEED_DONE);
}

}  // namespace
