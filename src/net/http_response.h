// Reading one HTTP/1.x response as its bytes arrive, so that a connection can carry the
// next request: the header, then a body delimited by Content-Length, by the chunked
// transfer coding, or by the end of the connection. The reader works in place in one
// buffer: the header stays as received and a chunked body is decoded where it lies, so the
// buffer ends up holding the header followed by the plain body.
#pragma once

enum HttpFraming {
  HTTP_FRAMING_NONE,     // the header has not ended yet
  HTTP_FRAMING_LENGTH,   // Content-Length bytes (0 for 204 and 304)
  HTTP_FRAMING_CHUNKED,  // chunked transfer coding
  HTTP_FRAMING_CLOSE,    // everything until the server closes the connection
};

enum HttpFeed {
  HTTP_FEED_MORE,  // the response goes on
  HTTP_FEED_DONE,  // the response is complete
  HTTP_FEED_BAD,   // the framing cannot be read (error says why): the response is lost
  HTTP_FEED_FULL,  // the response does not fit in the buffer
};

struct HttpResponseReader {
  char* buf = nullptr;
  int capacity = 0;        // most bytes a whole response may take in buf
  int stored = 0;          // bytes in buf: header, decoded body, bytes not yet decoded
  long long received = 0;  // bytes taken from the connection for this response
  int header_len = 0;      // 0 until the header's end arrived
  int status = 0;
  HttpFraming framing = HTTP_FRAMING_NONE;
  long long length = 0;     // the body's length for HTTP_FRAMING_LENGTH
  bool keep_alive = false;  // the server lets the connection carry another request
  int extra = 0;            // bytes that came after the response's end (dropped)
  const char* error = "";
  // The chunk decoder: read position, end of the decoded body, state and bytes left.
  int in = 0, body_end = 0, chunk_state = 0, trailer_bytes = 0;
  long long chunk_left = 0;
};

// Starts a response in buf, which must hold capacity + 2 bytes (one read beyond the
// capacity shows that a response is too large, and a NUL ends what was read).
void HttpResponseBegin(HttpResponseReader* r, char* buf, int capacity);
// How many bytes the next read may put at buf + stored (never past a Content-Length end).
int HttpResponseRoom(const HttpResponseReader& r);
// Takes n bytes that were just read into buf + stored.
HttpFeed HttpResponseFeed(HttpResponseReader* r, int n);
// The server closed the connection cleanly: DONE when that ends the response (a body
// delimited by the close, or no header end at all), BAD when the response was cut short.
HttpFeed HttpResponseClose(HttpResponseReader* r);
