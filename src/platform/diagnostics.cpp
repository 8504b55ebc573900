/*
 * Keeps the diagnostic history as a fixed array of PRT_LINES slots whose last slot is the line
 * being written; each new line shifts every slot up by one and drops the oldest. PRT formats the
 * text, cuts it to PRT_TEXT_MAX at a character boundary, appends it to "output" when that is on,
 * then breaks it into lines of PRT_LINE_WIDTH bytes and tells PrtChanged. Fatal puts the report in
 * the history and on stderr, shows the location in a box and ends the process.
 */
#include "platform/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/host.h"
#include "platform/working_folder.h"

char PrtLines[PRT_LINES][PRT_LINE_BYTES];
int PrtColumn = 0;
// Starts at PRT_TOP_MAX, so the window first shows the bottom of the history.
int PrtTop = PRT_TOP_MAX;
int fPrtOff = 0;
int fPrtFile = 0;
char FatalWhere[512] = "内部エラーで停止しました";
NoticeList<> PrtChanged;

namespace {

void NewPrtLine() {
  // Moves 399 slots up by one; the oldest line is lost.
  std::memmove(PrtLines[0], PrtLines[1], sizeof(PrtLines[0]) * (PRT_LINES - 1));
  std::memset(PrtLines[PRT_LINES - 1], 0, PRT_LINE_BYTES);
  PrtColumn = 0;
}

void AppendToOutputFile(const char* text, size_t len) {
  std::FILE* f = std::fopen(DataFilePath("output").c_str(), "ab");
  if (!f) return;
  for (size_t i = 0; i < len; ++i) {
    // Each "\n" is written as "\r\n".
    if (text[i] == '\n') std::fputc('\r', f);
    std::fputc(text[i], f);
  }
  std::fclose(f);
}

// Formats into buf[PRT_TEXT_MAX + 1]; an over-long text is cut at a character boundary.
size_t FormatCut(char* buf, const char* format, va_list ap) {
  // vsnprintf returns the full length even when it cut the text, so a length above PRT_TEXT_MAX
  // means the text was cut; it is shortened further so that no lead byte is left without its trail
  // byte.
  int n = std::vsnprintf(buf, PRT_TEXT_MAX + 1, format, ap);
  if (n < 0) {
    buf[0] = '\0';
    return 0;
  }
  size_t len = static_cast<size_t>(n);
  if (len > PRT_TEXT_MAX) {
    len = Cp932PrefixLength(std::string_view(buf, PRT_TEXT_MAX), PRT_TEXT_MAX);
    buf[len] = '\0';
  }
  return len;
}

void PrtText(const char* text, size_t len) {
  if (fPrtFile) AppendToOutputFile(text, len);
  char* line = PrtLines[PRT_LINES - 1];
  for (size_t i = 0; i < len; ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      NewPrtLine();
      continue;
    }
    // A double-byte character that would not fit moves whole to the next line.
    if (IsCp932LeadByte(b) && i + 1 < len && PrtColumn == PRT_LINE_WIDTH - 1) NewPrtLine();
    line[PrtColumn++] = static_cast<char>(b);
    // A trail byte is copied together with its lead byte; a lead byte that ends the text is copied
    // alone.
    if (IsCp932LeadByte(b) && i + 1 < len) line[PrtColumn++] = text[++i];
    // A line never holds more than 100 bytes of its 256-byte slot, and the slot was zeroed, so it
    // always stays terminated.
    if (PrtColumn >= PRT_LINE_WIDTH) NewPrtLine();
  }
  PrtChanged.Tell();
}

}  // namespace

void PRT(const char* format, ...) {
  // Fatal clears this flag, so its report is never silenced.
  if (fPrtOff) return;
  char buf[PRT_TEXT_MAX + 1];
  va_list ap;
  va_start(ap, format);
  size_t len = FormatCut(buf, format, ap);
  va_end(ap);
  PrtText(buf, len);
}

void FatalAt(const char* file, int line) {
  const char* name = file ? file : "";
  // Both '/' and '\\' are stripped, so only the file name is reported.
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  if (const char* back = std::strrchr(name, '\\')) name = back + 1;
  std::snprintf(FatalWhere, sizeof FatalWhere, "%s  %d 行\n\n", name, line);
}

void Fatal(const char* format, ...) {
  char buf[PRT_TEXT_MAX + 1];
  va_list ap;
  va_start(ap, format);
  FormatCut(buf, format, ap);
  va_end(ap);
  // Cleared so the report below reaches the history.
  fPrtOff = 0;
  PRT("%s%s\n", FatalWhere, buf);
  PRT("debug!!!\n");
  // The terminal gets the whole report too: the box shows only the location.
  std::fprintf(stderr, "%s%s\n", Cp932ToUtf8(FatalWhere).c_str(), Cp932ToUtf8(buf).c_str());
  std::fflush(stderr);
  HostMessageBox(FatalWhere, "エラーです。強制終了します", MB_OK | MB_ICONERROR);
  // _Exit skips atexit handlers and static destructors, so nothing is saved or flushed apart from
  // stderr above.
  std::_Exit(1);
}

void TogglePrtFile() { fPrtFile = !fPrtFile; }

size_t PrtHistoryText(char* out, size_t size) {
  size_t n = 0;
  if (size == 0) return 0;
  out[0] = '\0';
  for (int i = 0; i < PRT_LINES; ++i) {
    if (PrtLines[i][0] == '\0') continue;
    size_t len = std::strlen(PrtLines[i]);
    // The 2 leaves room for the newline and the terminating zero; the first line that does not fit
    // stops the copy, and later lines are left out.
    if (n + len + 2 > size) break;
    std::memcpy(out + n, PrtLines[i], len);
    n += len;
    out[n++] = '\n';
    out[n] = '\0';
  }
  return n;
}

void CopyPrtToClipboard() {
  // A line holds at most 100 bytes, so 400 lines with their newlines (40,400 bytes) always fit in
  // this buffer.
  static char block[102400];
  size_t n = PrtHistoryText(block, sizeof block);
  HostSetClipboardText(std::string(block, n));
}

void ClearPrtHistory() {
  std::memset(PrtLines, 0, sizeof PrtLines);
  PrtColumn = 0;
  PrtTop = PRT_TOP_MAX;
}

int MovePrtTop(int delta) {
  int old = PrtTop;
  int top = PrtTop + delta;
  // Clamps to 0..PRT_TOP_MAX: from 366, a delta of -400 gives 0 and returns -366.
  if (top < 1) top = 0;
  if (top > PRT_TOP_MAX - 1) top = PRT_TOP_MAX;
  PrtTop = top;
  return PrtTop - old;
}
