#include "platform/table_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

// The program's zero-initialised static memory, as the linker lays it out.
extern "C" char __bss_start[], _end[];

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

// The pages of a table in static memory that the process has never touched: the kernel has
// not given them a page yet (nor swapped one out), and they read as zeros. Reading such a page
// to find out would map the zero page in, and a later write would replace it: two faults
// where a write alone takes one. One read of /proc/self/pagemap answers for the whole table.
// Outside static memory, for short tables, or without the pagemap, no page is known.
class UntouchedPages {
 public:
  UntouchedPages(const void* p, size_t n) {
    const auto a = reinterpret_cast<uintptr_t>(p);
    if (n < kMinPages * kPage || a < reinterpret_cast<uintptr_t>(__bss_start) ||
        a + n > reinterpret_cast<uintptr_t>(_end))
      return;
    first_ = a / kPage;
    count_ = (a + n - 1) / kPage - first_ + 1;
  }

  // Asked first, the kernel answers for every page of the table at once.
  bool Untouched(const void* p) {
    if (count_ == 0 || count_ > kMaxPages) return false;
    if (!asked_) {
      asked_ = true;
      static const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
      const size_t bytes = count_ * sizeof(uint64_t);
      known_ = pagemap >= 0 && pread(pagemap, entry_, bytes, static_cast<off_t>(first_ * sizeof(uint64_t))) ==
                                   static_cast<ssize_t>(bytes);
    }
    const size_t k = reinterpret_cast<uintptr_t>(p) / kPage - first_;
    constexpr uint64_t kPresent = 1ull << 63, kSwapped = 1ull << 62;
    return known_ && k < count_ && (entry_[k] & (kPresent | kSwapped)) == 0;
  }

 private:
  static constexpr size_t kMinPages = 4;
  static constexpr size_t kMaxPages = 1024;  // 4 MB: the stock table is a quarter of that
  size_t first_ = 0, count_ = 0;
  bool asked_ = false, known_ = false;
  uint64_t entry_[kMaxPages];
};

}  // namespace

void ClearTable(void* dst, size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  UntouchedPages untouched(d, n);
  for (size_t off = 0; off < n;) {
    const size_t len = PagePart(d + off, n - off);
    if (!untouched.Untouched(d + off) && !AllZero(d + off, len)) std::memset(d + off, 0, len);
    off += len;
  }
}

void CopyTable(void* dst, const void* src, size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  UntouchedPages untouched(d, n);
  for (size_t off = 0; off < n;) {
    const size_t len = PagePart(d + off, n - off);
    // A page of data is written whatever it held: comparing first would fault an untouched
    // page in twice, once to read it and once to write it. Only a page of zeros is compared.
    if (!AllZero(s + off, len) || !(untouched.Untouched(d + off) || AllZero(d + off, len)))
      std::memcpy(d + off, s + off, len);
    off += len;
  }
}

bool TableIsZero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  UntouchedPages untouched(b, n);
  for (size_t off = 0; off < n;) {
    const size_t len = PagePart(b + off, n - off);
    if (!untouched.Untouched(b + off) && !AllZero(b + off, len)) return false;
    off += len;
  }
  return true;
}
