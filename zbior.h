// The key set of one test case. A key is found by the hash of its text, which
// extends by a word in one step whatever the word holds, and is confirmed
// exactly: two keys are the same exactly when their bytes are.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>
#include "pamiec.h"
#include "skrot.h"
#include "slownik.h"
#include "wezly.h"

class klucze {
 public:
  // A key by number, with the hash of its text; {0, 0} is the empty text.
  struct klucz { uint32_t nr; uint64_t h; };

  slownik slowa;  // the test case's words, which the keys are made of

  explicit klucze(uint64_t ziarno)
      : slowa(rozsiej(ziarno)),
        mieszaj(rozsiej(ziarno) | 1) {
    for (auto& p : pod) p = {static_cast<slot*>(tablica(8 * sizeof(slot))), 7, 0};
  }
  ~klucze() {
    for (auto& p : pod) oddaj(p.t, (size_t(p.maska) + 1) * sizeof(slot));
  }
  klucze(const klucze&) = delete;
  klucze& operator=(const klucze&) = delete;

  uint64_t ile() const { return wez.ile(); }

  // How many times the keys held now the test case is expected to end with;
  // set by whoever reads the records, and only a guide for growing tables.
  double przyrost = 1;

  // The hash of a key whose hash is h followed by word w.
  static uint64_t dalej(uint64_t h, const slownik::slowo& w) { return m61_mnoz_dodaj(h, w.mnoznik, w.h); }

  // Fetches the slot where the key of hash h is looked for.
  void przygotuj(uint64_t h) const {
    const miejsce m = gdzie(h);
    // A run of probes often spills into the next cache line: fetch that too.
    const char* a = reinterpret_cast<const char*>(&m.p->t[m.g & m.p->maska]);
    __builtin_prefetch(a);
    __builtin_prefetch(a + 64);
  }

  // The key k followed by word `slowo`, whose hash is h; added if new.
  klucz dodaj(klucz k, uint32_t slowo, uint64_t h) {
    const miejsce m = gdzie(h);
    podtablica& p = *m.p;
    size_t j = m.g & p.maska;
    for (;; j = (j + 1) & p.maska) {
      const slot& s = p.t[j];
      if (!s.nr) break;
      if (s.g != m.g) continue;
      const wezly::wezel w = wez[s.nr];
      if (w.slowo == slowo ? w.ojciec == k.nr : rowne(s.nr, k.nr, &slowo, 1)) return {s.nr, h};
    }
    const uint32_t nr = wez.dodaj(k.nr, slowo);
    if (const size_t razy = wzrost(p); razy > 1) {
      powieksz_pod(p, razy);
      for (j = m.g & p.maska; p.t[j].nr; j = (j + 1) & p.maska) {}
    }
    ++p.ile;
    p.t[j] = {nr, m.g};
    return {nr, h};
  }

  // Adds the key of words s[0..m) and every key it starts with.
  void wstaw(const uint32_t* s, int m) {
    klucz k{0, 0};
    for (int i = 0; i < m; ++i) k = dodaj(k, s[i], dalej(k.h, slowa[s[i]]));
  }

  // The hash of the full key of words slowa[0..K).
  uint64_t skrot(const uint32_t* slowa_, int K) const {
    uint64_t h = 0;
    for (int i = 0; i < K; ++i) h = dalej(h, slowa[slowa_[i]]);
    return h;
  }

  // Whether the full key of words slowa[0..K), whose hash is h, is a key already.
  bool znany(const uint32_t* slowa_, int K, uint64_t h) const {
    const miejsce m = gdzie(h);
    const podtablica& p = *m.p;
    for (size_t j = m.g & p.maska; p.t[j].nr; j = (j + 1) & p.maska)
      if (p.t[j].g == m.g && rowne(p.t[j].nr, 0, slowa_, size_t(K))) return true;
    return false;
  }

  // Empties the set, at a cost in proportion to what the test case stored.
  void wyczysc() {
    slowa.wyczysc();
    if (!wez.ile()) return;
    for (auto& p : pod) {
      if (!p.ile) continue;
      size_t poj = na_miare(p.ile);
      if (p.maska + 1 > 2 * poj)
        odnow(p, poj);
      else
        memset(p.t, 0, (size_t(p.maska) + 1) * sizeof(slot));
      p.ile = 0;
    }
    wez.wyczysc();
  }

 private:
  wezly wez;  // what each key's text is

  // The index: open addressing with linear probing, split into sub-tables by
  // the hash's top bits so that each grows on its own and growth never holds
  // two copies of the whole table. A slot keeps 32 more bits of the hash,
  // which place it and spare most probes a look at the key itself.
  struct slot { uint32_t nr, g; };  // nr 0: empty (the empty text is never stored)
  struct podtablica { slot* t; uint32_t maska, ile; };
  static constexpr int BITY = 5;  // 32 sub-tables
  podtablica pod[1 << BITY];
  uint64_t mieszaj;  // odd; spreads a hash's bits over the index

  // How many times over the sub-table must grow before it takes one more
  // key: 1 (not now), 2 or 4. It is kept at most 3/4 full, unless the records
  // still to come are expected to leave it under 0.85 full: then it waits, up
  // to 7/8, for a doubling whose room would only cost memory. It grows
  // fourfold when the test case is expected to need that anyway, sparing a
  // whole round of moves: when twice the size would not end under 0.85 full
  // either, the same bound, so that whether a table ends at one size or the
  // next does not hang on the sizes it passed through.
  size_t wzrost(const podtablica& p) const {
    const size_t po = size_t(p.ile) + 1, C = size_t(p.maska) + 1;
    if (4 * po <= 3 * C) return 1;
    const double koniec = double(po) * przyrost;  // expected at the end
    if (8 * po <= 7 * C && koniec <= 0.85 * double(C)) return 1;
    return koniec > 0.85 * double(2 * C) ? 4 : 2;
  }

  struct miejsce { podtablica* p; uint32_t g; };
  miejsce gdzie(uint64_t h) const {
    const uint64_t x = h * mieszaj;
    return {const_cast<podtablica*>(&pod[x >> (64 - BITY)]), uint32_t(x >> (32 - BITY))};
  }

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
        wczytaj(wa, pa, ra);
        wczytaj(wb, pb, rb);
      } else if (!ra) {
        if (!a) return false;
        const wezly::wezel w = wez[a];
        wczytaj(w.slowo, pa, ra);
        a = w.ojciec;
      } else if (!rb) {
        if (n) {
          wczytaj(s[--n], pb, rb);
        } else {
          if (!b) return false;
          const wezly::wezel w = wez[b];
          wczytaj(w.slowo, pb, rb);
          b = w.ojciec;
        }
      }
      const size_t k = ra < rb ? ra : rb;
      if (memcmp(pa + ra - k, pb + rb - k, k) != 0) return false;
      ra -= k;
      rb -= k;
    }
  }

  void wczytaj(uint32_t nr, const char*& p, size_t& r) const {
    const slownik::slowo& w = slowa[nr];
    p = slowa.tekst(w);
    r = w.dl;
  }

  std::vector<slot> odlozone;  // slots set aside while a sub-table grows

  // Grows the sub-table in place to `razy` (2 or 4) times its size. A slot's
  // home stays or moves up by a multiple of the old size, so taking the slots
  // out in order and placing each again never breaks the probe run of one
  // placed before it, provided the walk starts after an empty slot and no run
  // wraps past the end meanwhile: the slots before that one, and any whose
  // run would wrap, wait aside until no slot is emptied any more. Kept out
  // of line: it is rare, and inlined it crowds the loop that adds keys.
  __attribute__((noinline)) void powieksz_pod(podtablica& p, size_t razy) {
    const size_t C = size_t(p.maska) + 1;
    const size_t maska = razy * C - 1;
    p.t = static_cast<slot*>(powieksz(p.t, C * sizeof(slot), razy * C * sizeof(slot)));
    zapelnij(p.t, razy * C * sizeof(slot), C * sizeof(slot));
    p.maska = uint32_t(maska);
    odlozone.clear();
    size_t e = 0;
    for (; p.t[e].nr; ++e) {
      odlozone.push_back(p.t[e]);
      p.t[e] = {};
    }
    for (size_t i = e + 1; i < C; ++i) {
      const slot s = p.t[i];
      if (!s.nr) continue;
      p.t[i] = {};
      size_t j = s.g & maska;
      while (j <= maska && p.t[j].nr) ++j;
      if (j > maska)
        odlozone.push_back(s);
      else
        p.t[j] = s;
    }
    for (const slot& s : odlozone) {
      size_t j = s.g & maska;
      while (p.t[j].nr) j = (j + 1) & maska;
      p.t[j] = s;
    }
  }

  // Replaces the sub-table, which holds no keys, by an empty one of poj slots.
  void odnow(podtablica& p, size_t poj) {
    slot* t = static_cast<slot*>(tablica(poj * sizeof(slot)));
    oddaj(p.t, (size_t(p.maska) + 1) * sizeof(slot));
    p.t = t;
    p.maska = uint32_t(poj - 1);
  }
};
