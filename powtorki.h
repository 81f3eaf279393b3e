// Records met lately, by their bytes. A record whose bytes, from its first
// word's first byte to its last word's last, are those of one met before,
// and are followed by whitespace, has the same words: it is spared cutting
// them out and looking them up one by one.
#pragma once
#include <cstdint>
#include <cstring>
#include "odmiany.h"
#include "pamiec.h"
#include "probka.h"
#include "skrot.h"

class powtorki {
 public:
  static constexpr size_t NAJDLUZSZY = 128;  // bytes of the longest record kept

 private:
  // Direct-mapped: a conflict only costs a miss, so the cheap hash that picks
  // an entry needs no protection. An entry is good while the words keep their
  // numbers: for the generation of the words it was made in.
  struct wpis {
    uint64_t pokolenie;  // 0: empty
    uint32_t dl, slowa[10];  // as many words as the bytes hold
    char bajty[NAJDLUZSZY];
  };
  static constexpr int BITY = MALE ? 2 : 12;
  wpis* t;
  uint64_t mieszaj[2];

  // Looking costs more than it saves unless records repeat: after every
  // 1024 looks, if under a quarter found their record, the next 65536
  // records are not looked for.
  probka<MALE ? 16 : 1024, MALE ? 32 : 65536> proba;

  wpis& miejsce(const char* p, size_t n) const {
    uint64_t a = n, b = 0, x, y;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {  // two lanes, whose products do not wait for each other
      memcpy(&x, p + i, 8);
      memcpy(&y, p + i + 8, 8);
      a = (a ^ x) * mieszaj[0];
      b = (b ^ y) * mieszaj[1];
    }
    memcpy(&x, p + i, 8);  // the record has ZA_TOKENEM readable bytes after it
    memcpy(&y, p + i + 8, 8);
    a = (a ^ (x & MASKI[n - i].a)) * mieszaj[0];
    b = (b ^ (y & MASKI[n - i].b)) * mieszaj[1];
    return t[(a ^ (b >> 7)) >> (64 - BITY)];
  }

 public:
  explicit powtorki(uint64_t ziarno)
      : t(static_cast<wpis*>(zerowe(size_t(1) << BITY, sizeof(wpis)))),
        mieszaj{rozsiej(ziarno) | 1, rozsiej(ziarno) | 1} {}
  ~powtorki() { free(t); }
  powtorki(const powtorki&) = delete;
  powtorki& operator=(const powtorki&) = delete;

  // Whether the next record is worth looking for.
  bool warto() { return proba.warto(); }

  // Sets slowa[0..10) to the words of the record p[0..n), as many of them its
  // own as its bytes hold tokens, if it is here from words of the generation
  // pokolenie.
  bool znajdz(const char* p, size_t n, uint64_t pokolenie, uint32_t* slowa) {
    const wpis& e = miejsce(p, n);
    const bool jest = e.pokolenie == pokolenie && e.dl == n && memcmp(e.bajty, p, n) == 0;
    if (jest) memcpy(slowa, e.slowa, sizeof e.slowa);  // all ten: a copy of fixed size is a few moves
    proba.odnotuj(jest);
    return jest;
  }

  // Keeps the record p[0..n) of words slowa, numbered in generation
  // pokolenie; slowa[0..10) must be readable.
  void zapamietaj(const char* p, size_t n, uint64_t pokolenie, const uint32_t* slowa) {
    wpis& e = miejsce(p, n);
    e.pokolenie = pokolenie;
    e.dl = uint32_t(n);
    memcpy(e.slowa, slowa, sizeof e.slowa);
    memcpy(e.bajty, p, n);
  }
};
