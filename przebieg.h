// The test-case loop and the expansion of one record into its keys.
#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>
#include "czytnik.h"
#include "zbior.h"

// The selection counter: flag s set means word slot s is chosen. Flag 9 is
// the lowest digit, so the flags, read as one number, index a record's selections.
struct binn {
  unsigned v = 0;
  // Adds one with flag i as the lowest digit; flags above i never change and
  // the carry out of flag 0 is dropped.
  void dodaj(int i) {
    if (i >= 0) v = (v + (1u << (9 - i))) & 1023;
  }
};

// Adds the keys of every non-empty selection of one record's K words to zbior,
// unless its full key is there already. Word p is the pieces slowa[od[p]..od[p+1]).
inline void rozwin(klucze& zbior, const uint32_t* slowa, const size_t* od, int K) {
  if (K <= 0) return;
  // The full-key test: a walk down the trie that adds nothing.
  if (zbior.znany_pelny(slowa, od[K])) return;
  const klucze::wezel* pelny = nullptr;
  uint32_t w = 0;
  for (size_t i = 0; i < od[K]; ++i) {
    pelny = zbior.znajdz(w, slowa[i]);
    if (!pelny) break;
    w = pelny->id & klucze::NUMER;
  }
  if (pelny && (pelny->id & klucze::KLUCZ)) {
    zbior.zapamietaj_pelny(slowa, od[K]);
    return;
  }

  // klucz[v]: the node of the selection whose counter reads v (word p is bit
  // K-1-p). A selection ending in word p is a selection of the words before p,
  // found earlier, plus word p's pieces. All 2^p of them are independent, so
  // they go down the trie together, a piece at a time, each probe's slot
  // fetched from memory a few probes ahead.
  uint32_t klucz[1024];
  klucz[0] = 0;
  uint32_t biezacy[512];  // each selection's node so far
  uint64_t skroty[512];
  constexpr unsigned ZAWCZASU = 16;
  for (int p = 0; p < K; ++p) {
    const int s = 10 - K + p;  // word p's slot: its flag is bit 9-s = K-1-p
    const unsigned n = 1u << p;
    binn wybor;  // walks the choices of the words before p; flag s-1 is the lowest
    for (unsigned i = 0; i < n; ++i, wybor.dodaj(s - 1)) biezacy[i] = klucz[wybor.v];
    for (size_t j = od[p]; j < od[p + 1]; ++j) {
      const uint32_t kawalek = slowa[j];
      for (unsigned i = 0; i < n; ++i) {
        skroty[i] = zbior.skrot_wezla(biezacy[i], kawalek);
        if (i < ZAWCZASU) zbior.przygotuj(skroty[i]);
      }
      const bool ostatni = j + 1 == od[p + 1];
      for (unsigned i = 0; i < n; ++i) {
        if (i + ZAWCZASU < n) zbior.przygotuj(skroty[i + ZAWCZASU]);
        klucze::wezel* e = zbior.wstaw(biezacy[i], kawalek, skroty[i]);
        if (ostatni) zbior.oznacz(e);
        biezacy[i] = e->id & klucze::NUMER;
      }
    }
    wybor = binn();
    for (unsigned i = 0; i < n; ++i, wybor.dodaj(s - 1)) klucz[wybor.v | 1u << (9 - s)] = biezacy[i];
  }
  zbior.zapamietaj_pelny(slowa, od[K]);  // the last selection made was the full key
}

#define CALKOWITA "a whole number from -2147483648 to 2147483647"

// A count's token as an int: an optional sign and decimal digits, nothing
// else, from `od` to `do_`. `co` names it; `nr` is its test case, 0 for T.
inline int liczba(czytnik& we, int nr, const char* co, long long od, long long do_) {
  const char* p;
  size_t n;
  bool jest = we.slowo(p, n);
  size_t i = jest && (p[0] == '+' || p[0] == '-') ? 1 : 0;
  bool dobra = jest && i < n;
  long long x = 0;
  for (; dobra && i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') dobra = false;
    else x = std::min(10 * x + (p[i] - '0'), 1LL << 40);  // past int's range it only needs to stay past it
  }
  if (jest && p[0] == '-') x = -x;
  if (dobra && od <= x && x <= do_) return int(x);
  char gdzie[32] = "";
  if (nr) snprintf(gdzie, sizeof gdzie, "test case %d: ", nr);
  zglos("%sexpected %s, found %s", gdzie, co, jest ? pokaz(p, n).tekst : "end of input");
}

// Reads every test case from fd `we` and writes one line for each to fd `wy`.
// Stops after the T-th test case without reading further. Throws blad on
// malformed input, on a failed read or write, or when memory runs out.
inline void przebieg(klucze& zbior, int we, int wy) {
  czytnik in(we);
  int T = liczba(in, 0, "T, the number of test cases (" CALKOWITA ")", INT_MIN, INT_MAX);
  std::vector<uint32_t> slowa;  // the current record's words, as runs of piece numbers
  for (int i = 0; i < T; ++i) {
    const int nr = i + 1;
    try {
      zbior.wyczysc();
      if (slowa.capacity() > 4096) std::vector<uint32_t>().swap(slowa);  // a record of many pieces is gone
      int N = liczba(in, nr, "N, the number of records (" CALKOWITA ")", INT_MIN, INT_MAX);
      int K = liczba(in, nr, "K, the number of words per record (0 to 10)", 0, 10);
      for (int r = 0; K > 0 && r < N; ++r) {
        size_t od[11];
        od[0] = 0;
        slowa.clear();
        for (int s = 0; s < K; ++s) {
          const char* p;
          size_t n;
          if (!in.slowo(p, n))
            zglos("test case %d, record %d, word %d: expected a word, found end of input", nr, r + 1, s + 1);
          // A word followed by its comma is a run of comma-terminated pieces.
          for (const char* e = p + n;;) {
            const char* c = przecinek(p, e);
            slowa.push_back(zbior.kaw.numer(p, size_t(c - p)));
            if (c == e) break;
            p = c + 1;
          }
          od[s + 1] = slowa.size();
        }
        zbior.przyrost = r ? double(N) / r : 1;
        rozwin(zbior, slowa.data(), od, K);
      }
      wypisz(wy, zbior.ile());
    } catch (const std::bad_alloc&) {
      zglos("test case %d: out of memory", nr);
    }
  }
}
