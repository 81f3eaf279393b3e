// The keys of a test case while its words hold no commas and their numbers
// are small. Such a key is its words' numbers, each plus one, packed into b
// bits apiece of one 64-bit value: without commas a text splits into its
// words one way only, so two keys are the same exactly when their packed
// values are. One key costs 8 bytes and one look, with nothing to confirm.
// A record that does not fit ends this form: the full set takes over.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include "odmiany.h"
#include "pamiec.h"
#include "skrot.h"
#include "slownik.h"

class zwarte {
  // Linear probing, at most half full; 0 is an empty slot (no key is empty).
  uint64_t* t = nullptr;
  size_t maska = 0, n = 0;
  int przesun = 0;  // 64 less the bits of a slot's number
  int K = 0, b = 0;
  uint64_t mieszaj[2];  // odd, random per run: a crafted input can't aim keys at one place
  bool czynny = false;

  // Beyond this many keys the full set costs less memory, and it alone
  // enforces the limit on keys.
  static constexpr size_t POCZATKOWA = MALE ? 8 : 64;  // slots of a new table
  static constexpr size_t NAJWIECEJ = std::min<size_t>(MALE ? 200 : size_t(1) << 20, NAJWIECEJ_KLUCZY);

  // The top bits of the spread key: each depends on every bit of the key.
  size_t gdzie(uint64_t k) const { return size_t(rozrzuc(k, mieszaj[0], mieszaj[1]) >> przesun); }

  void przydziel(size_t poj) {
    t = static_cast<uint64_t*>(tablica(poj * sizeof *t));
    maska = poj - 1;
    przesun = 64 - __builtin_ctzll(poj);
  }

  void podwoj() {
    uint64_t* stara = t;
    const size_t poj = maska + 1;
    przydziel(2 * poj);
    for (size_t i = 0; i < poj; ++i) {
      if (!stara[i]) continue;
      size_t j = gdzie(stara[i]);
      while (t[j]) j = (j + 1) & maska;
      t[j] = stara[i];
    }
    oddaj(stara, poj * sizeof *t);
  }

  bool jest(uint64_t k) const {
    for (size_t j = gdzie(k); t[j]; j = (j + 1) & maska)
      if (t[j] == k) return true;
    return false;
  }

  // Adds the keys k[1..M], each looked for a few ahead while the table is
  // too large for the cache. The table's fields are held in locals: a store
  // into the table, of the same type as they, would have them read anew for
  // every key.
  void dodaj(const uint64_t* k, unsigned M) {
    constexpr unsigned ZAWCZASU = MALE ? 2 : 8;
    uint64_t* tt = t;
    size_t m = maska, ile = n, pelno = (maska + 1) / 2;
    int sh = przesun;
    const uint64_t m1 = mieszaj[0], m2 = mieszaj[1];
    auto miejsce = [&](uint64_t x) { return size_t(rozrzuc(x, m1, m2) >> sh); };
    for (unsigned v = 1; v <= M; ++v) {
      if (m >= (MALE ? 8 : size_t(1) << 13) && v + ZAWCZASU <= M) pobierz(&tt[miejsce(k[v + ZAWCZASU])]);
      size_t j = miejsce(k[v]);
      while (tt[j] && tt[j] != k[v]) j = (j + 1) & m;
      if (tt[j]) continue;
      tt[j] = k[v];
      if (++ile > pelno) {
        n = ile;
        podwoj();
        tt = t, m = maska, sh = przesun, pelno = (maska + 1) / 2;
      }
    }
    n = ile;
  }

 public:
  explicit zwarte(uint64_t ziarno) : mieszaj{rozsiej(ziarno) | 1, rozsiej(ziarno) | 1} { przydziel(POCZATKOWA); }
  ~zwarte() { oddaj(t, (maska + 1) * sizeof *t); }
  zwarte(const zwarte&) = delete;
  zwarte& operator=(const zwarte&) = delete;

  // Empties the set for a test case of K words per record, at a cost in
  // proportion to what the last one stored.
  void zacznij(int K_) {
    K = K_;
    b = K ? std::min(32, 64 / K) : 0;
    czynny = K > 0;
#ifdef SLABY_SKROT
    czynny = false;  // that build is there to test the full set alone
#endif
    if (!n) return;
    const size_t poj = std::max<size_t>(POCZATKOWA, na_miare(n, sizeof *t));
    if (maska + 1 > 2 * poj || (maska + 1) * sizeof *t > TRZYMANA) {
      uint64_t* const stara = t;  // freed once the smaller one is had: if that fails, it stays
      const size_t stare = maska + 1;
      przydziel(poj);
      oddaj(stara, stare * sizeof *t);
    } else {
      memset(t, 0, (maska + 1) * sizeof *t);
    }
    n = 0;
  }

  bool czynne() const { return czynny; }
  uint64_t ile() const { return n; }

  // Whether the record's keys can join this set: its words hold no commas,
  // their numbers fit in b bits, and the keys stay few.
  bool mieszcza(const slownik& slowa, const uint32_t* s) const {
    if (n + (size_t(1) << K) - 1 > NAJWIECEJ) return false;
    const uint64_t gorny = (uint64_t(1) << b) - 2;  // the highest number that fits
    for (int p = 0; p < K; ++p)
      if (s[p] > gorny || slowa.przecinki(s[p])) return false;
    return true;
  }

  // Fetches the slots of the record's full key and of each of its words
  // alone, looked up first, while the table is too large for the cache.
  void przygotuj(const uint32_t* s) const {
    if (maska < (MALE ? 8 : size_t(1) << 13)) return;
    uint64_t caly = 0;
    for (int p = 0; p < K; ++p) {
      const uint64_t w = uint64_t(s[p]) + 1;
      caly = caly << b | w;
      pobierz(&t[gdzie(w)]);
    }
    pobierz(&t[gdzie(caly)]);
  }

  // Adds the keys of every selection of the record, unless its full key is
  // there already: then it returns false, having added nothing.
  bool rozwin(const uint32_t* s) {
    // klucz[u]: the key of the selection whose bit p says word p is chosen.
    // A selection whose last word is p is one of the words before p, plus p.
    uint64_t klucz[1024];
    klucz[0] = 0;
    for (int p = 0; p < K; ++p) {
      const unsigned d = 1u << p;
      const uint64_t w = uint64_t(s[p]) + 1;
      for (unsigned u = 0; u < d; ++u) klucz[d + u] = klucz[u] << b | w;
    }
    const unsigned M = (1u << K) - 1;
    if (jest(klucz[M])) return false;
    dodaj(klucz, M);
    return true;
  }

  // Ends this form, giving back the table's room: the full set takes the
  // keys anew from the records that made them.
  void zakoncz() {
    czynny = false;
    uint64_t* const stara = t;
    const size_t poj = maska + 1;
    przydziel(POCZATKOWA);
    oddaj(stara, poj * sizeof *t);
    n = 0;
  }
};
