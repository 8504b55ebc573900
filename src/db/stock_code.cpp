#include "db/stock_code.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "db/price_model.h"
#include "platform/diagnostics.h"

const char CODE_LETTERS[20] = "ACDFGHJKLMNPRSTUWXY";

CodeText Code_to_String(int32_t code) {
  CodeText t{};
  if (code > CODE_MAX) {
    FatalAt(__FILE__, __LINE__);
    Fatal("undefined code=%d\n", code);
  }
  // Digits written by hand: the code order of every stock is made at each start.
  const auto digits = [](char* out, int value, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
  };
  if (code < 0) {
    std::snprintf(t.text, sizeof t.text, "%04d", code);
  } else if (code < 10000) {
    digits(t.text, code, 4);
  } else if (code < 26530) {
    // Three digits (130 to 999) and a letter.
    const int a = code - 10000;
    digits(t.text, a % 870 + 130, 3);
    t.text[3] = CODE_LETTERS[a / 870];
  } else {
    // A digit (1 to 9), a letter and two digits.
    const int a = code - 26530;
    digits(t.text, (a % 900) / 100 + 1, 1);
    t.text[1] = CODE_LETTERS[a / 900];
    digits(t.text + 2, (a % 900) % 100, 2);
  }
  t.text[4] = '\0';
  return t;
}

int32_t String_to_Code(const char* text) {
  if (!text || std::strlen(text) != 4) return 0;
  char digits[5] = {};
  int ndigits = 0, letter = -1, letter_pos = -1;
  for (int i = 0; i < 4; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
      const char* p = std::strchr(CODE_LETTERS, c);
      if (!p) return 0;
      letter = static_cast<int>(p - CODE_LETTERS);
      letter_pos = i;
    } else {
      digits[ndigits++] = c;
    }
  }
  if (ndigits <= 2) return 0;
  if (ndigits == 4) return std::atoi(digits);
  int number = std::atoi(digits);
  if (letter_pos == 3) return letter * 870 + number + 9870;
  if (letter_pos == 1) return letter * 900 + number + 26430;
  return 0;
}

int Code_to_StockNum(int32_t code) {
  for (int i = 0; i < LastKabu; ++i)
    if (fundamental[i].code == code) return i;
  return -1;
}

void MakeCodeOrder() {
  for (int i = 0; i < LastKabu; ++i) {
    CodeText t = Code_to_String(fundamental[i].code);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(t.text);
    CodeOrder[i][0] = ((s[0] - '0') * 100 + (s[1] - '0') * 10 + (s[2] - '0')) * 256 + s[3];
    CodeOrder[i][1] = i;
  }
  // Distinct keys (every sound stock table) have one order, found by a fast sort; equal keys
  // keep the selection sort's own order, which the swaps below decide.
  std::vector<std::pair<int32_t, int32_t>> sorted(static_cast<size_t>(std::max(LastKabu, 0)));
  for (int i = 0; i < LastKabu; ++i) sorted[static_cast<size_t>(i)] = {CodeOrder[i][0], i};
  std::sort(sorted.begin(), sorted.end());
  const bool distinct = std::adjacent_find(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
                          return a.first == b.first;
                        }) == sorted.end();
  if (distinct) {
    for (int k = 0; k < LastKabu; ++k) CodeOrder[sorted[static_cast<size_t>(k)].second][0] = k;
    for (int k = 0; k < LastKabu; ++k) CodeOrder[k][1] = sorted[static_cast<size_t>(k)].second;
    return;
  }
  // Selection sort: the first of equal keys is swapped in, as the order has always been.
  for (int k = 0; k < LastKabu; ++k) {
    int best = k;
    for (int j = k + 1; j < LastKabu; ++j)
      if (CodeOrder[j][0] < CodeOrder[best][0]) best = j;
    if (best != k) {
      int32_t key = CodeOrder[k][0], idx = CodeOrder[k][1];
      CodeOrder[k][0] = CodeOrder[best][0];
      CodeOrder[k][1] = CodeOrder[best][1];
      CodeOrder[best][0] = key;
      CodeOrder[best][1] = idx;
    }
  }
  for (int k = 0; k < LastKabu; ++k) CodeOrder[CodeOrder[k][1]][0] = k;
}
