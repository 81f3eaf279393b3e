// The records of the current test case whose full key is known to be a key,
// by their words: a record found here is skipped without a look at the keys.
// Nothing stops being a key within a test case, so an entry never goes stale.
#pragma once
#include <cstdint>
#include <cstring>
#include "pamiec.h"
#include "skrot.h"

class rekordy {
  // Linear probing, at most half full. An entry is K + 1 numbers: a tag
  // (32 bits of the hash with the lowest set, 0 for an empty entry), then
  // the record's K words.
  uint32_t* t = nullptr;
  size_t maska = 0, ile = 0;
  int K = 0;
  uint32_t klucz[10];  // this run's keys for hashing a record's words in pairs
  uint64_t mieszaj[2];  // odd; spread the sum over the table

  size_t krok() const { return size_t(K) + 1; }
  bool takie_same(const uint32_t* a, const uint32_t* b) const {
    int i = 0;
    for (; i + 2 <= K; i += 2) {  // two words at a time
      uint64_t x, y;
      memcpy(&x, a + i, 8);
      memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    return i == K || a[i] == b[i];
  }
  uint32_t* wpis(size_t j) const { return t + j * krok(); }

  void przydziel(size_t poj) {
    t = static_cast<uint32_t*>(tablica(poj * krok() * sizeof *t));
    maska = poj - 1;
  }
  void zwolnij() {
    if (t) oddaj(t, (maska + 1) * krok() * sizeof *t);
    t = nullptr;
  }

 public:
  explicit rekordy(uint64_t ziarno) {
    for (auto& k : klucz) k = uint32_t(rozsiej(ziarno));
    mieszaj[0] = rozsiej(ziarno) | 1;
    mieszaj[1] = rozsiej(ziarno) | 1;
  }
  ~rekordy() { zwolnij(); }
  rekordy(const rekordy&) = delete;
  rekordy& operator=(const rekordy&) = delete;

  // Forgets every record and takes records of K words from now on, at a cost
  // in proportion to what the last test case stored.
  void zacznij(int K_) {
    const size_t poj = na_miare(ile, (size_t(K_) + 1) * sizeof *t);
    if (t && K_ == K && maska + 1 <= 2 * poj && (maska + 1) * krok() * sizeof *t <= TRZYMANA) {
      if (ile) memset(t, 0, (maska + 1) * krok() * sizeof *t);
    } else {
      zwolnij();
      K = K_;
      przydziel(poj);
    }
    ile = 0;
  }

  // NH over the words in pairs: the products do not wait for one another.
  uint64_t skrot(const uint32_t* s) const {
    uint64_t h = uint64_t(K);
    for (int i = 0; i < K; i += 2)
      h += uint64_t(s[i] + klucz[i]) * uint32_t((i + 1 < K ? s[i + 1] : 0) + klucz[i + 1]);
    h = rozrzuc(h, mieszaj[0], mieszaj[1]);
    return h ^ (h >> 32);
  }

  void przygotuj(uint64_t h) const { pobierz(wpis(h & maska)); }

  // Whether the record of words s[0..K), whose hash is h, is here.
  bool jest(const uint32_t* s, uint64_t h) const {
    const uint32_t znak = uint32_t(h >> 32) | 1;
    for (size_t j = h & maska;; j = (j + 1) & maska) {
      const uint32_t* e = wpis(j);
      if (!e[0]) return false;
      if (e[0] == znak && takie_same(e + 1, s)) return true;
    }
  }

  // Adds the record of words s[0..K), whose hash is h, if it is not here.
  void dodaj(const uint32_t* s, uint64_t h) {
    if (jest(s, h)) return;
    if (2 * (ile + 1) > maska + 1) rozszerz();
    const uint32_t znak = uint32_t(h >> 32) | 1;
    size_t j = h & maska;
    while (wpis(j)[0]) j = (j + 1) & maska;
    uint32_t* e = wpis(j);
    e[0] = znak;
    memcpy(e + 1, s, size_t(K) * sizeof *s);
    ++ile;
  }

 private:
  void rozszerz() {
    uint32_t* stare = t;
    const size_t poj = maska + 1;
    przydziel(2 * poj);
    for (size_t i = 0; i < poj; ++i) {
      const uint32_t* e = stare + i * krok();
      if (!e[0]) continue;
      size_t j = skrot(e + 1) & maska;
      while (wpis(j)[0]) j = (j + 1) & maska;
      memcpy(wpis(j), e, krok() * sizeof *e);
    }
    oddaj(stare, poj * krok() * sizeof *stare);
  }
};
