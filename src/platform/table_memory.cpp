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

bool AllZero(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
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
    if (std::memcmp(d + off, s + off, len) != 0) std::memcpy(d + off, s + off, len);
    off += len;
  }
}
