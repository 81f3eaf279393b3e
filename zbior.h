// The key set of one test case. A key is found by the hash of its text, which
// extends by a word in one step whatever the word holds, and is confirmed
// exactly: two keys are the same exactly when their bytes are.
//
// A key is named by the first record that made it, kept in `zapisane`, and
// the selection of that record's words it took: a candidate whose hash bits
// match is confirmed against those words. Where no word of the test case
// holds a comma, a text splits into its words one way only, and equal words
// in order mean an equal text; elsewhere the texts are compared.
#pragma once
#include <cstdint>
#include <cstring>
#include "indeks.h"
#include "skrot.h"
#include "slownik.h"
#include "zapis.h"

class klucze {
 public:
  slownik slowa;  // the test case's words, which the keys are made of

  explicit klucze(uint64_t ziarno) : slowa(rozsiej(ziarno)), mieszaj{rozsiej(ziarno) | 1, rozsiej(ziarno) | 1} {}
  klucze(const klucze&) = delete;
  klucze& operator=(const klucze&) = delete;

  uint64_t ile() const { return n; }

  // How many times the keys held now the test case is expected to end with;
  // set by whoever reads the records, and only a guide for growing tables.
  double przyrost = 1;

  // The hash of a key whose hash is h followed by word w.
  static uint64_t dalej(uint64_t h, slownik::czlon w) { return m61_mnoz_dodaj(h, w.mnoznik, w.h); }

  // Where the key of hash h is looked for, its slots fetched ahead.
  indeks::miejsce przygotuj(uint64_t h) const {
    const indeks::miejsce m = gdzie(h);
    spis.przygotuj(m);
    return m;
  }

  // Fetches where the key of word `slowo` alone is looked for, unless it
  // is known already (sam).
  void przygotuj_samo(uint32_t slowo) const {
    if (!slowa.sam(slowo)) przygotuj(slowa.czlonem(slowo).h);
  }

  // Takes records of K words from now on: after wyczysc, before the first.
  void zacznij(int K_) {
    K = K_;
    M = (1u << K) - 1;
    zapisane.zacznij(K);
  }

  // Keeps record s[0..K) as the one whose keys are added next, named by it.
  void przyjmij(const uint32_t* s) {
    biezacy = zapisane.dodaj(s);
    obecny = s;
  }
  // Takes kept record i again, its words read into s, as przyjmij did.
  void wroc(size_t i, uint32_t* s) {
    zapisane.wybrane(i, M, s);
    biezacy = i;
    obecny = s;
  }
  size_t zapisanych() const { return zapisane.ile(); }

  // The key of selection v of the current record (word p where bit K-1-p
  // is set), whose hash is h and place m; added if new.
  __attribute__((always_inline)) void dodaj(unsigned v, uint64_t h, indeks::miejsce m) {
    if (!spis.aktualne(m)) m = gdzie(h);
    indeks::wynik r = spis.szukaj(m, [&](uint64_t nazwa) { return rowne(nazwa, obecny, v); });
    if (r.nazwa) return;
    if (n == NAJWIECEJ_KLUCZY) za_wiele_kluczy();
    const uint64_t nazwa = uint64_t(biezacy) << K | v;
    while (const indeks::przeszkoda p = spis.wstaw(m, r.q, nazwa)) {
      spis.zrob_miejsce(p, nazwa, unsigned(K), double(n) * przyrost);
      m = gdzie(h);
      r = spis.szukaj(m, [](uint64_t) { return false; });
    }
    ++n;
  }

  // The key of word `slowo` alone, selection v, whose hash is h and place
  // m; added if new. Known once, it is found again without a look in the
  // index: single words are the keys most often met again, and a found
  // key's look ends by reading its record, a trip to memory of its own.
  // Out of line: a second copy of dodaj inlined in rozwin's loop cost every
  // selection. That it is known is noted in the word's entry: no memory of
  // its own.
  __attribute__((noinline)) void samo(uint32_t slowo, unsigned v, uint64_t h, indeks::miejsce m) {
    if (slowa.sam(slowo)) return;
    dodaj(v, h, m);
    slowa.sam_znany(slowo);
    samotne = true;
  }

  // The hash of the full key of words slowa[0..K).
  uint64_t skrot(const uint32_t* slowa_, int K_) const {
    uint64_t h = 0;
    for (int i = 0; i < K_; ++i) h = dalej(h, slowa.czlonem(slowa_[i]));
    return h;
  }

  // Whether the full key of words s[0..K), whose hash is h, is a key already.
  bool znany(const uint32_t* s, uint64_t h) const {
    return spis.szukaj(gdzie(h), [&](uint64_t nazwa) { return rowne(nazwa, s, M); }).nazwa;
  }

  // Empties the set, at a cost in proportion to what the test case stored.
  void wyczysc() {
    if (samotne) slowa.zapomnij_samotne();  // some words may be kept
    samotne = false;
    slowa.wyczysc();
    spis.wyczysc();
    n = 0;
  }

 private:
  zapis zapisane;  // the records that made keys, which name them
  int K = 0;
  unsigned M = 0;           // every word of a record, as a selection
  size_t biezacy = 0;       // the record whose keys are being added, in zapisane
  const uint32_t* obecny = nullptr;  // its words
  uint64_t n = 0;           // keys held
  bool samotne = false;     // whether a word has its key alone noted (sam)

  indeks spis;       // where each key is, by its hash
  // Odd multipliers that spread a hash's bits over the index, two as for
  // the words: keys ending in words that differ in their last byte have
  // hashes that differ by one.
  uint64_t mieszaj[2];

  __attribute__((always_inline)) indeks::miejsce gdzie(uint64_t h) const { return spis.gdzie(rozrzuc(h, mieszaj[0], mieszaj[1])); }

  // Whether the key named `nazwa` is the selection v of words s.
  bool rowne(uint64_t nazwa, const uint32_t* s, unsigned v) const {
    const unsigned v2 = unsigned(nazwa) & M;
    if (!slowa.z_przecinkami() && __builtin_popcount(v2) != __builtin_popcount(v)) return false;
    uint32_t a[10], b[10];
    const int na = zapisane.wybrane(size_t(nazwa >> K), v2, a);
    int nb = 0;
    for (; v; ++nb) {
      const unsigned j = 31 - unsigned(__builtin_clz(v));
      b[nb] = s[K - 1 - int(j)];
      v ^= 1u << j;
    }
    if (!slowa.z_przecinkami()) return memcmp(a, b, size_t(na) * sizeof *a) == 0;
    return ten_sam_tekst(a, na, b, nb);
  }

  // Whether the words a[0..na) spell the text that b[0..nb) do. Wherever
  // both sides reach a word boundary they pass equal words unread.
  bool ten_sam_tekst(const uint32_t* a, int na, const uint32_t* b, int nb) const {
    const char *pa = nullptr, *pb = nullptr;
    size_t ra = 0, rb = 0;  // the unmatched bytes of each side's current word: pa[0..ra), pb[0..rb)
    int i = 0, j = 0;
    for (;;) {
      if (!ra && !rb) {
        if (i == na || j == nb) return i == na && j == nb;
        if (a[i] == b[j]) {
          ++i, ++j;
          continue;
        }
        slowa.tekst(a[i++], pa, ra);
        slowa.tekst(b[j++], pb, rb);
      } else if (!ra) {
        if (i == na) return false;
        slowa.tekst(a[i++], pa, ra);
      } else if (!rb) {
        if (j == nb) return false;
        slowa.tekst(b[j++], pb, rb);
      }
      const size_t k = ra < rb ? ra : rb;
      if (memcmp(pa, pb, k) != 0) return false;
      pa += k, pb += k;
      ra -= k, rb -= k;
    }
  }
};
