// Clearing and filling the program's large fixed tables without writing zeros over pages of
// zeros. A table in static memory takes no resident memory until its pages are written: a
// start that writes zeros over zeros (an empty favourites list, the unused slots of the stock
// table) would make every such page resident for nothing.
#pragma once

#include <cstddef>

// The same as memset(dst, 0, n).
void ClearTable(void* dst, size_t n);
// The same as memcpy(dst, src, n); the areas do not overlap.
void CopyTable(void* dst, const void* src, size_t n);
// Whether the n bytes at p are all zero.
bool TableIsZero(const void* p, size_t n);
