// The key set of one test case. A key is found by the hash of its text, which
// extends by a word in one step whatever the word holds, and is confirmed
// exactly: two keys are the same exactly when their bytes are.
#pragma once
#include <cstdint>
#include <cstring>
#include "indeks.h"
#include "skrot.h"
#include "slownik.h"
#include "wezly.h"

class klucze {
 public:
  // A key by number, with the hash of its text; {0, 0} is the empty text.
  struct klucz { uint32_t nr; uint64_t h; };

  slownik slowa;  // the test case's words, which the keys are made of

  explicit klucze(uint64_t ziarno) : slowa(rozsiej(ziarno)), mieszaj{rozsiej(ziarno) | 1, rozsiej(ziarno) | 1} {}
  klucze(const klucze&) = delete;
  klucze& operator=(const klucze&) = delete;

  uint64_t ile() const { return wez.ile(); }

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
  // is known already (samo).
  void przygotuj_samo(uint32_t slowo) const {
    if (!slowa.sam(slowo)) przygotuj(slowa.czlonem(slowo).h);
  }

  // The key k followed by word `slowo`, whose hash is h and place m; added
  // if new.
  __attribute__((always_inline)) klucz dodaj(klucz k, uint32_t slowo, uint64_t h, indeks::miejsce m) {
    if (!spis.aktualne(m)) m = gdzie(h);
    indeks::wynik r = spis.szukaj(m, [&](uint32_t nr) {
      const wezly::wezel w = wez[nr];
      return w.slowo == slowo ? w.ojciec == k.nr : rowne(nr, k.nr, &slowo, 1);
    });
    if (r.nr) return {r.nr, h};
    const uint32_t nr = wez.dodaj(k.nr, slowo);
    while (const indeks::przeszkoda p = spis.wstaw(m, r.q, nr)) {
      spis.zrob_miejsce(p, nr, double(nr) * przyrost);
      m = gdzie(h);
      r = spis.szukaj(m, [](uint32_t) { return false; });
    }
    return {nr, h};
  }

  // The key of word `slowo` alone, whose hash is h and place m; added if
  // new. Known once, it is found again without a look in the index: single
  // words are the keys most often met again, and a found key's look ends
  // by reading its node, a trip to memory of its own. Out of line: a
  // second copy of dodaj inlined in rozwin's loop cost every selection.
  // The number is kept with the word, in its entry: no memory of
  // its own, where a table by word took 4 bytes a key on single-word keys.
  __attribute__((noinline)) klucz samo(uint32_t slowo, uint64_t h, indeks::miejsce m) {
    if (const uint32_t nr = slowa.sam(slowo)) return {nr, h};
    const klucz k = dodaj({0, 0}, slowo, h, m);
    slowa.sam(slowo, k.nr);
    samotne = true;
    return k;
  }

  // Adds the key of words s[0..m) and every key it starts with.
  void wstaw(const uint32_t* s, int m) {
    klucz k{0, 0};
    for (int i = 0; i < m; ++i) {
      const uint64_t h = dalej(k.h, slowa.czlonem(s[i]));
      k = dodaj(k, s[i], h, gdzie(h));
    }
  }

  // The hash of the full key of words slowa[0..K).
  uint64_t skrot(const uint32_t* slowa_, int K) const {
    uint64_t h = 0;
    for (int i = 0; i < K; ++i) h = dalej(h, slowa.czlonem(slowa_[i]));
    return h;
  }

  // Whether the full key of words slowa[0..K), whose hash is h, is a key already.
  bool znany(const uint32_t* slowa_, int K, uint64_t h) const {
    return spis.szukaj(gdzie(h), [&](uint32_t nr) { return rowne(nr, 0, slowa_, size_t(K)); }).nr;
  }

  // Empties the set, at a cost in proportion to what the test case stored.
  void wyczysc() {
    if (samotne) slowa.zapomnij_samotne();  // some words may be kept
    samotne = false;
    slowa.wyczysc();
    spis.wyczysc();
    wez.wyczysc();
  }

 private:
  wezly wez;  // what each key's text is
  bool samotne = false;  // whether a word has its key alone noted (samo)

  indeks spis;       // where each key is, by its hash
  // Odd multipliers that spread a hash's bits over the index, two as for
  // the words: keys ending in words that differ in their last byte have
  // hashes that differ by one.
  uint64_t mieszaj[2];

  __attribute__((always_inline)) indeks::miejsce gdzie(uint64_t h) const { return spis.gdzie(rozrzuc(h, mieszaj[0], mieszaj[1])); }

  // Whether the text of key a equals that of key b followed by the words
  // s[0..n). Keys are compared from their ends. Wherever both sides reach a
  // word boundary they drop equal words unread, and once only whole keys
  // remain their numbers answer: no two keys share a text.
  bool rowne(uint32_t a, uint32_t b, const uint32_t* s, size_t n) const {
    const char *pa = nullptr, *pb = nullptr;
    size_t ra = 0, rb = 0;  // the unmatched bytes of each side's current word: pa[0..ra), pb[0..rb)
    for (;;) {
      if (!ra && !rb) {
        if (!n) return a == b;
        if (!a) return false;  // a ends here, while b has a word left
        const wezly::wezel w = wez[a];
        const uint32_t wa = w.slowo, wb = s[--n];
        a = w.ojciec;
        if (wa == wb) continue;
        slowa.tekst(wa, pa, ra);
        slowa.tekst(wb, pb, rb);
      } else if (!ra) {
        if (!a) return false;
        const wezly::wezel w = wez[a];
        slowa.tekst(w.slowo, pa, ra);
        a = w.ojciec;
      } else if (!rb) {
        if (n) {
          slowa.tekst(s[--n], pb, rb);
        } else {
          if (!b) return false;
          const wezly::wezel w = wez[b];
          slowa.tekst(w.slowo, pb, rb);
          b = w.ojciec;
        }
      }
      const size_t k = ra < rb ? ra : rb;
      if (memcmp(pa + ra - k, pb + rb - k, k) != 0) return false;
      ra -= k;
      rb -= k;
    }
  }
};
