#include "platform/table_memory.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kPage = 4096;

// Bytes from p to the end of its page, at most n.
size_t PagePart(const unsigned char* p, size_t n) {
  const size_t rest = kPage - reinterpret_cast<uintptr_t>(p) % kPage;
  return rest < n ? rest : n;
}

// Whole blocks of words ORed together (a loop the compiler vectorises), the test between
// blocks; then the bytes left over.
bool AllZero(const unsigned char* p, size_t n) {
  constexpr size_t kBlock = 256;
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    uint64_t any = 0;
    for (size_t w = 0; w < kBlock; w += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, p + i + w, sizeof word);
      any |= word;
    }
    if (any) return false;
  }
  for (; i < n; ++i)
    if (p[i]) return false;
  return true;
}

}  // namespace

void ClearTable(void* dst, size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  for (size_t off = 0; off < n;) {
    const size_t len = PagePart(d + off, n - off);
    if (!AllZero(d + off, len)) std::memset(d + off, 0, len);
    off += len;
  }
}

void CopyTable(void* dst, const void* src, size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  for (size_t off = 0; off < n;) {
    const size_t len = PagePart(d + off, n - off);
    // A page of data is written whatever it held: comparing first would fault an untouched
    // page in twice, once to read it and once to write it. Only a page of zeros is compared.
    if (!AllZero(s + off, len) || !AllZero(d + off, len)) std::memcpy(d + off, s + off, len);
    off += len;
  }
}

bool TableIsZero(const void* p, size_t n) { return AllZero(static_cast<const unsigned char*>(p), n); }
