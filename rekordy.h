// The records of the current test case whose full key is known to be a key,
// by their words: a record found here is skipped without a look at the keys.
// Nothing stops being a key within a test case, so an entry never goes stale.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include "pamiec.h"
#include "skrot.h"

class rekordy {
  // Linear probing, at most half full. A slot is a tag (32 bits of the
  // hash with the lowest set, 0 for an empty slot), then a record of up to
  // three words itself, 16 bytes at most; of more, its number in `lista`,
  // where such records lie back to back, K words each, in the order they
  // came. Kept in its slot, a record of ten words would leave 44 bytes
  // empty in every other slot, and a growth would copy it; a short one
  // would save little listed, and in its slot is found with one trip to
  // memory, not two.
  uint32_t* t = nullptr;
  size_t maska = 0, ile = 0;
  uint32_t* lista = nullptr;
  size_t miejsc = 0;  // records `lista` has room for
  static constexpr size_t PIERWSZE = MALE ? 2 : 256;  // the list's first room, and its least growth
  int K = 0;
  uint32_t klucz[10];  // this run's keys for hashing a record's words in pairs
  uint64_t mieszaj[2];  // odd; spread the sum over the table

  static constexpr int W_SLOCIE = 3;  // the most words of a record kept in its slot
  static size_t krok(int K_) { return K_ <= W_SLOCIE ? size_t(K_) + 1 : 2; }  // numbers a slot
  bool w_slocie() const { return K <= W_SLOCIE; }
  size_t krok() const { return krok(K); }
  uint32_t* wpis(size_t j) const { return t + j * krok(); }
  const uint32_t* slowa(const uint32_t* e) const { return w_slocie() ? e + 1 : lista + size_t(e[1]) * size_t(K); }
  static uint32_t znak(uint64_t h) { return uint32_t(h >> 32) | 1; }
  size_t bajty_listy() const { return miejsc * size_t(K) * sizeof *lista; }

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

  void przydziel(size_t poj) {
    t = static_cast<uint32_t*>(tablica(poj * krok() * sizeof *t));
    maska = poj - 1;
  }
  void zwolnij() {
    if (t) oddaj(t, (maska + 1) * krok() * sizeof *t);
    if (lista) oddaj(lista, bajty_listy());
    t = nullptr, lista = nullptr, miejsc = 0;
  }
  // Puts slot e, of a record whose hash is h, in the first empty slot from its home.
  void umiesc(uint64_t h, const uint32_t* e) {
    size_t j = h & maska;
    while (wpis(j)[0]) j = (j + 1) & maska;
    memcpy(wpis(j), e, krok() * sizeof *e);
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
  // in proportion to what the last test case stored. The slots and the list
  // are kept, together no larger than a table kept between test cases, and
  // the list no longer than the slots kept can name.
  void zacznij(int K_) {
    const size_t poj = na_miare(ile, krok(K_) * sizeof *t);
    if (t && K_ == K && maska + 1 <= 2 * poj && miejsc <= std::max(poj, PIERWSZE) &&
        (maska + 1) * krok() * sizeof *t + bajty_listy() <= TRZYMANA) {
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
#ifdef SLABY_SKROT
    h += s[0];  // a test build: records that share their first word share a hash, and only their words tell them apart
#else
    for (int i = 0; i < K; i += 2)
      h += uint64_t(s[i] + klucz[i]) * uint32_t((i + 1 < K ? s[i + 1] : 0) + klucz[i + 1]);
#endif
    h = rozrzuc(h, mieszaj[0], mieszaj[1]);
    return h ^ (h >> 32);
  }

  // Fetches the slot of the record whose hash is h; then, once that is in,
  // the words of a listed record that it names, should its tag be h's: a
  // record is mostly in its home slot, and a probe further would cost
  // more than it spares.
  void przygotuj(uint64_t h) const { pobierz(wpis(h & maska)); }
  void przygotuj_z_listy(uint64_t h) const {
    const uint32_t* e = wpis(h & maska);
    if (!w_slocie() && e[0] == znak(h)) pobierz(slowa(e));
  }

  // Whether the record of words s[0..K), whose hash is h, is here.
  bool jest(const uint32_t* s, uint64_t h) const {
    for (size_t j = h & maska;; j = (j + 1) & maska) {
      const uint32_t* e = wpis(j);
      if (!e[0]) return false;
      if (e[0] == znak(h) && takie_same(slowa(e), s)) return true;
    }
  }

  // Adds the record of words s[0..K), whose hash is h, if it is not here.
  void dodaj(const uint32_t* s, uint64_t h) {
    if (jest(s, h)) return;
    uint32_t e[W_SLOCIE + 1] = {znak(h), uint32_t(ile)};
    if (w_slocie()) {
      memcpy(e + 1, s, size_t(K) * sizeof *s);
    } else {
      if (ile == miejsc) {
        // An eighth more each time, its pages moved rather than copied:
        // the address space and the memory asked for stay close to what
        // the records take.
        const size_t w = size_t(K) * sizeof *lista, nowe = miejsc + std::max<size_t>(miejsc / 8, PIERWSZE);
        lista = static_cast<uint32_t*>(lista ? dopelnij(lista, miejsc * w, nowe * w) : tablica(nowe * w));
        miejsc = nowe;
      }
      memcpy(lista + ile * size_t(K), s, size_t(K) * sizeof *s);
    }
    if (2 * (ile + 1) > maska + 1) rozszerz();
    umiesc(h, e);
    ++ile;
  }

 private:
  // Doubles the slots, each record's slot found anew from its words: those
  // of a listed record read in order.
  void rozszerz() {
    uint32_t* const stare = t;
    const size_t poj = maska + 1;
    przydziel(2 * poj);
    if (w_slocie()) {
      for (size_t i = 0; i < poj; ++i)
        if (const uint32_t* e = stare + i * krok(); e[0]) umiesc(skrot(e + 1), e);
    } else {
      for (size_t i = 0; i < ile; ++i) {
        const uint64_t h = skrot(lista + i * size_t(K));
        const uint32_t e[2] = {znak(h), uint32_t(i)};
        umiesc(h, e);
      }
    }
    oddaj(stare, poj * krok() * sizeof *stare);
  }
};
