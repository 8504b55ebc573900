/*
 * Reads one HTTP/1.x response in place in a caller's buffer as its bytes arrive. HttpResponseBegin
 * resets the reader; each read is then limited by HttpResponseRoom and handed to HttpResponseFeed.
 * Feed first looks for the header's end (FindHeader, which drops interim 1xx responses),
 * ReadHeader picks the framing, and later feeds either stop at the Content-Length end or go
 * through DecodeChunks. All state lives in HttpResponseReader: stored, header_len, and the
 * in/body_end pair that decodes chunks by moving data down over consumed size lines.
 * HttpResponseClose judges a clean close of the connection.
 */
#include "net/http_response.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

// The decoder's steps: a size line, that many data bytes, the line end after the data, trailer
// lines up to an empty line, then done.
enum ChunkState { CHUNK_SIZE, CHUNK_DATA, CHUNK_DATA_END, CHUNK_TRAILER, CHUNK_DONE };

constexpr int kChunkLineMax = 1024;     // a size line with its extensions
constexpr int kTrailerMax = 16384;      // all trailer lines together
// Digits are checked against this cap before each one is added, so a value can pass it only once,
// by at most one digit. That keeps long long from overflowing before the value is rejected.
constexpr long long kLengthMax = 1LL << 40;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Trim(const char* b, const char* e) {
  while (b < e && IsBlank(*b)) ++b;
  while (e > b && IsBlank(e[-1])) --e;
  return std::string(b, e);
}

// Calls f on each comma-separated element of a field value, trimmed; stops when f says so.
template <typename F>
void ForEachElement(const std::string& value, F f) {
  size_t start = 0;
  // The `<=` also visits the empty piece after a trailing comma; it is then skipped as empty.
  // Setting start to end + 1 past the last piece ends the loop.
  while (start <= value.size()) {
    size_t end = value.find(',', start);
    if (end == std::string::npos) end = value.size();
    const std::string element = Trim(value.data() + start, value.data() + end);
    if (!element.empty() && !f(element)) return;
    start = end + 1;
  }
}

bool HasToken(const std::string& value, const char* token) {
  bool found = false;
  ForEachElement(value, [&](const std::string& e) {
    found = strcasecmp(e.c_str(), token) == 0;
    return !found;
  });
  return found;
}

// "HTTP/1.x NNN": the minor version and the status, false when the line is not one.
bool ReadStatusLine(const char* line, const char* end, int* minor, int* status) {
  // At least "HTTP/1.1 200" (12 bytes); a 13th byte must be a space, so "HTTP/1.1 2000" is not a
  // status line.
  if (end - line < 12 || std::memcmp(line, "HTTP/1.", 7) != 0 || line[7] < '0' || line[7] > '9' || line[8] != ' ')
    return false;
  int s = 0;
  for (int i = 9; i < 12; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    s = s * 10 + (line[i] - '0');
  }
  if (end - line > 12 && line[12] != ' ') return false;
  *minor = line[7] - '0';
  *status = s;
  return true;
}

// Reads the header of header_len bytes: status, framing and whether the connection may stay.
HttpFeed ReadHeader(HttpResponseReader* r) {
  const char* p = r->buf;
  // header_len includes the closing "\r\n\r\n"; taking off 2 keeps the last header line's own line
  // end inside the range.
  const char* end = r->buf + r->header_len - 2;  // up to the final empty line
  const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
  const char* line_end = eol && eol > p && eol[-1] == '\r' ? eol - 1 : eol;
  int minor = 0;
  if (!eol || !ReadStatusLine(p, line_end, &minor, &r->status)) {
    // Not an HTTP/1.x status line: whatever comes is taken as it is, up to the close.
    r->status = 0;
    r->framing = HTTP_FRAMING_CLOSE;
    r->keep_alive = false;
    return HTTP_FEED_MORE;
  }
  bool has_length = false, chunked = false, coded = false, close = false, keep = false;
  long long length = -1;
  for (p = eol + 1; p < end;) {
    eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!eol) eol = end;
    line_end = eol > p && eol[-1] == '\r' ? eol - 1 : eol;
    const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<size_t>(line_end - p)));
    // Lines without a name before the colon, or starting with a blank, are ignored.
    if (colon && colon > p && !IsBlank(*p)) {
      const std::string name(p, colon);
      const std::string value = Trim(colon + 1, line_end);
      if (strcasecmp(name.c_str(), "Content-Length") == 0) {
        bool ok = true;
        ForEachElement(value, [&](const std::string& e) {
          long long v = 0;
          for (char c : e) {
            if (c < '0' || c > '9' || v > kLengthMax) {
              ok = false;
              return false;
            }
            v = v * 10 + (c - '0');
          }
          // Repeats of one value ("5, 5", or two headers) pass; two different values fail.
          if (length >= 0 && v != length) ok = false;  // two different lengths
          length = v;
          return ok;
        });
        // length stays -1 when the value holds no element, e.g. an empty value.
        if (!ok || length < 0) {
          r->error = "bad Content-Length";
          return HTTP_FEED_BAD;
        }
        has_length = true;
      } else if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0) {
        coded = true;
        // Chunked only when it is the last coding applied.
        chunked = false;
        // Only the last element counts: "chunked, gzip" leaves the body delimited by the close.
        ForEachElement(value, [&](const std::string& e) {
          chunked = strcasecmp(e.c_str(), "chunked") == 0;
          return true;
        });
      } else if (strcasecmp(name.c_str(), "Connection") == 0) {
        close = close || HasToken(value, "close");
        keep = keep || HasToken(value, "keep-alive");
      }
    }
    p = eol + 1;
  }
  // HTTP/1.1 stays open unless "close" appears; 1.0 needs "keep-alive"; "close" wins over both.
  r->keep_alive = !close && (minor >= 1 || keep);
  // Transfer-Encoding takes precedence over Content-Length.
  if (coded) {
    r->framing = chunked ? HTTP_FRAMING_CHUNKED : HTTP_FRAMING_CLOSE;
  } else if (has_length) {
    r->framing = HTTP_FRAMING_LENGTH;
    r->length = length;
  } else if (r->status == 204 || r->status == 304) {
    r->framing = HTTP_FRAMING_LENGTH;
    r->length = 0;
  } else {
    r->framing = HTTP_FRAMING_CLOSE;
  }
  if (r->framing == HTTP_FRAMING_CLOSE) r->keep_alive = false;
  // The body, decoded or not, starts right after the header.
  r->in = r->body_end = r->header_len;
  r->chunk_state = CHUNK_SIZE;
  return HTTP_FEED_MORE;
}

// Finds the end of the header; drops interim (1xx) responses. MORE while it has not come.
HttpFeed FindHeader(HttpResponseReader* r, int from) {
  for (;;) {
    // Backing up 3 bytes finds a "\r\n\r\n" split across two reads, e.g. one read ending in
    // "\r\n\r" and the next starting with "\n".
    const int start = from > 3 ? from - 3 : 0;
    const void* end = r->stored > start ? memmem(r->buf + start, static_cast<size_t>(r->stored - start), "\r\n\r\n", 4)
                                        : nullptr;
    if (!end) return HTTP_FEED_MORE;
    r->header_len = static_cast<int>(static_cast<const char*>(end) - r->buf) + 4;
    const HttpFeed f = ReadHeader(r);
    if (f != HTTP_FEED_MORE) return f;
    // A status of 0 (no status line) or a final status ends the search.
    if (r->status < 100 || r->status > 199) return HTTP_FEED_MORE;
    if (r->status == 101) {
      r->error = "unexpected protocol switch";
      return HTTP_FEED_BAD;
    }
    // An interim response: the final one follows it.
    std::memmove(r->buf, r->buf + r->header_len, static_cast<size_t>(r->stored - r->header_len));
    r->stored -= r->header_len;
    r->header_len = 0;
    r->framing = HTTP_FRAMING_NONE;
    from = 0;
  }
}

// The end of a line starting at from (the position of its "\n"), or -1 when it has not come.
int LineEnd(const HttpResponseReader& r, int from) {
  const void* nl = std::memchr(r.buf + from, '\n', static_cast<size_t>(r.stored - from));
  return nl ? static_cast<int>(static_cast<const char*>(nl) - r.buf) : -1;
}

// Decodes what arrived of a chunked body, in place.
HttpFeed DecodeChunks(HttpResponseReader* r) {
  while (r->in < r->stored && r->chunk_state != CHUNK_DONE) {
    switch (r->chunk_state) {
      case CHUNK_SIZE: {
        const int nl = LineEnd(*r, r->in);
        if (nl < 0) {
          // A size line still without its line end after 1024 bytes is rejected rather than waited
          // for.
          if (r->stored - r->in > kChunkLineMax) {
            r->error = "chunk size line too long";
            return HTTP_FEED_BAD;
          }
          goto compact;
        }
        const char* p = r->buf + r->in;
        const char* e = r->buf + nl;
        if (e > p && e[-1] == '\r') --e;
        long long size = 0;
        int digits = 0;
        // "1a;ext\r\n" gives size 26 with p stopping at ';', which is accepted; any other
        // character after the digits and blanks fails.
        for (int d; p < e && (d = HexDigit(*p)) >= 0 && size <= kLengthMax; ++p, ++digits) size = size * 16 + d;
        while (p < e && IsBlank(*p)) ++p;
        if (digits == 0 || size > kLengthMax || (p < e && *p != ';')) {
          r->error = "bad chunk size";
          return HTTP_FEED_BAD;
        }
        r->in = nl + 1;
        r->chunk_left = size;
        // A zero size marks the last chunk; the trailer follows it.
        r->chunk_state = size == 0 ? CHUNK_TRAILER : CHUNK_DATA;
        break;
      }
      case CHUNK_DATA: {
        const long long avail = r->stored - r->in;
        const int take = static_cast<int>(avail < r->chunk_left ? avail : r->chunk_left);
        // The data moves down over the size lines already read, so the decoded body stays
        // contiguous after the header.
        if (r->body_end != r->in) std::memmove(r->buf + r->body_end, r->buf + r->in, static_cast<size_t>(take));
        r->body_end += take;
        r->in += take;
        r->chunk_left -= take;
        if (r->chunk_left == 0) r->chunk_state = CHUNK_DATA_END;
        break;
      }
      case CHUNK_DATA_END: {
        const char c = r->buf[r->in];
        if (c == '\r') {
          // Only the '\r' has come; the '\n' is waited for.
          if (r->stored - r->in < 2) goto compact;
          if (r->buf[r->in + 1] != '\n') {
            r->error = "chunk without line end";
            return HTTP_FEED_BAD;
          }
          r->in += 2;
        } else if (c == '\n') {
          r->in += 1;
        } else {
          r->error = "chunk longer than its size";
          return HTTP_FEED_BAD;
        }
        r->chunk_state = CHUNK_SIZE;
        break;
      }
      case CHUNK_TRAILER: {
        const int nl = LineEnd(*r, r->in);
        if (nl < 0) {
          // Counts the trailer so far plus the unfinished line, so a trailer without an end cannot
          // grow without bound.
          if (r->trailer_bytes + (r->stored - r->in) > kTrailerMax) {
            r->error = "trailer too long";
            return HTTP_FEED_BAD;
          }
          goto compact;
        }
        const int len = nl + 1 - r->in;
        r->trailer_bytes += len;
        if (r->trailer_bytes > kTrailerMax) {
          r->error = "trailer too long";
          return HTTP_FEED_BAD;
        }
        // An empty line, LF alone or CRLF, ends the trailer.
        const bool empty = len == 1 || (len == 2 && r->buf[r->in] == '\r');
        r->in = nl + 1;
        if (empty) r->chunk_state = CHUNK_DONE;
        break;
      }
    }
  }
  if (r->chunk_state == CHUNK_DONE) {
    // Bytes after the trailer are counted in extra; setting stored to body_end drops them along
    // with the trailer.
    r->extra = r->stored - r->in;
    r->stored = r->body_end;
    return HTTP_FEED_DONE;
  }
compact:
  // What is not decoded yet moves up to the decoded body, so the next read appends to it.
  if (r->in > r->body_end) {
    std::memmove(r->buf + r->body_end, r->buf + r->in, static_cast<size_t>(r->stored - r->in));
    r->stored -= r->in - r->body_end;
    r->in = r->body_end;
  }
  return HTTP_FEED_MORE;
}

}  // namespace

void HttpResponseBegin(HttpResponseReader* r, char* buf, int capacity) {
  *r = HttpResponseReader{};
  r->buf = buf;
  r->capacity = capacity;
  buf[0] = '\0';
}

int HttpResponseRoom(const HttpResponseReader& r) {
  // Allowing one byte past capacity lets stored reach capacity + 1, which Feed then reports as
  // FULL.
  long long room = r.capacity + 1LL - r.stored;  // one byte beyond shows a response too large
  if (r.framing == HTTP_FRAMING_LENGTH) {
    // Never reads past the body's end. With header_len 200, length 1000 and stored 700, left is
    // 500.
    const long long left = r.header_len + r.length - r.stored;
    if (left < room) room = left;
  }
  return room > 0 ? static_cast<int>(room) : 0;
}

HttpFeed HttpResponseFeed(HttpResponseReader* r, int n) {
  const int before = r->stored;
  r->stored += n;
  r->received += n;
  // The NUL needs the extra byte the buffer has beyond capacity + 1.
  r->buf[r->stored] = '\0';
  HttpFeed f = HTTP_FEED_MORE;
  if (r->framing == HTTP_FRAMING_NONE) {
    f = FindHeader(r, before);
    if (f != HTTP_FEED_MORE) return f;
  }
  switch (r->framing) {
    case HTTP_FRAMING_NONE:
    case HTTP_FRAMING_CLOSE:
      break;
    case HTTP_FRAMING_LENGTH: {
      // A body that is known to be too large is reported at once, without waiting for it to
      // arrive.
      if (r->header_len + r->length > r->capacity) return HTTP_FEED_FULL;
      const long long end = r->header_len + r->length;
      if (r->stored >= end) {
        r->extra = static_cast<int>(r->stored - end);
        r->stored = static_cast<int>(end);
        f = HTTP_FEED_DONE;
      }
      break;
    }
    case HTTP_FRAMING_CHUNKED:
      f = DecodeChunks(r);
      break;
  }
  // For close framing and chunked data, running past capacity is only found here, after the bytes
  // were taken.
  if (f == HTTP_FEED_MORE && r->stored > r->capacity) return HTTP_FEED_FULL;
  r->buf[r->stored] = '\0';
  return f;
}

HttpFeed HttpResponseClose(HttpResponseReader* r) {
  // A close before any header ended also counts as done.
  if (r->framing == HTTP_FRAMING_NONE || r->framing == HTTP_FRAMING_CLOSE) {
    r->keep_alive = false;
    return HTTP_FEED_DONE;
  }
  r->error = "response cut short";
  return HTTP_FEED_BAD;
}
