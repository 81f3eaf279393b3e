// The records of the current test case that made keys, in the order they
// came, by their words' numbers. A key is named by the first record that
// made it and which of its words it took: spelt back from here, it needs no
// memory of its own.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include "odmiany.h"
#include "pamiec.h"

class zapis {
  // Records are packed back to back, each word in as few bits as the
  // numbers need and the record in whole bytes: 10 words over 10^5 words
  // take 22 bytes, not 40, and over 5 words 5. Counted from PIERWSZA, records
  // 2^s to 2^(s+1) - 1 form part s, with a width of its own, set as the part opens
  // with a bit to spare and never narrower than the part before. Only the
  // last part is written, so only it ever widens, in place; nothing else
  // moves. A word is read with one unaligned 8-byte load.
  struct czesc {
    unsigned char* t = nullptr;  // the part's records, with pages filled in a step ahead of them
    size_t pojemnosc = 0;        // bytes of t
    unsigned bs = 0, B = 0;      // bits of a word, and bytes of a record
  };
  static constexpr size_t ZAPAS = 8;  // bytes past the last record, for its last word's 8-byte load
  static constexpr unsigned ZOSTAJA = MALE ? 2 : 10;  // parts below this stay between test cases
  static constexpr size_t PIERWSZA = MALE ? 1 : 32;  // records in the first part: a small test case opens one
  static constexpr unsigned CZESCI = 33;  // part s holds records 2^s - PIERWSZA on: past every 32-bit number
  // A part's room grows by a sixteenth of its records, and by no fewer than
  // KROK: the address space taken, and the memory asked for, keep a step
  // ahead of the records written.
  static constexpr size_t KROK = MALE ? 2 : size_t(1) << 12;
  czesc cz[CZESCI];
  int K = 0;
  size_t n = 0;        // records stored
  size_t granica = 0;  // the records that the parts up to the last have room for
  unsigned s = 0;      // the part being written
  uint32_t za_szerokie = 0;  // the first word number too wide for it; 0 before the first part

  static uint32_t pole(const unsigned char* q, unsigned bs, int p) {
    const unsigned bit = unsigned(p) * bs;
    uint64_t x;
    memcpy(&x, q + bit / 8, 8);
    return uint32_t((x >> (bit % 8)) & ((uint64_t(1) << bs) - 1));
  }
  // Writes record w at q in bs bits a word, B bytes. `dokladnie`: exactly
  // those, since the next record may be in place already; else in whole
  // 8-byte words, over bytes that no record holds yet.
  __attribute__((always_inline)) void pisz(unsigned char* q, const uint32_t* w, unsigned bs, unsigned B,
                                           bool dokladnie) const {
    if (B <= 8 && !dokladnie) {  // the common case, in one word
      uint64_t x = 0;
      for (int p = K; p-- > 0;) x = x << bs | w[p];
      memcpy(q, &x, 8);
    } else {
      pisz_dlugi(q, w, bs, B, dokladnie);
    }
  }
  __attribute__((noinline)) void pisz_dlugi(unsigned char* q, const uint32_t* w, unsigned bs, unsigned B,
                                            bool dokladnie) const {
    uint64_t b[6] = {};
    for (int p = 0; p < K; ++p) {
      const unsigned bit = unsigned(p) * bs, o = bit % 64;
      b[bit / 64] |= uint64_t(w[p]) << o;
      if (o + bs > 64) b[bit / 64 + 1] |= uint64_t(w[p]) >> (64 - o);
    }
    if (dokladnie)
      memcpy(q, b, B);
    else
      for (unsigned j = 0; j < B; j += 8) memcpy(q + j, b + j / 8, 8);
  }
  const unsigned char* gdzie(size_t i, const czesc*& c) const {
    const unsigned s_ = 63 - unsigned(__builtin_clzll(i + PIERWSZA));
    c = &cz[s_];
    return c->t + (i + PIERWSZA - (size_t(1) << s_)) * c->B;
  }

  // Opens the next part as its first record comes, gives the part more
  // room as its records reach the end of it, or widens the part for a word
  // whose number's bits are those of `lub`.
  __attribute__((noinline)) void zrob_miejsce(uint32_t lub) {
    unsigned bity = 65 - unsigned(__builtin_clzll(lub | 1));
    const size_t k = n + PIERWSZA;  // the record's number as parts count
    if (!(k & (k - 1))) {    // record n opens its part
      s = 63 - unsigned(__builtin_clzll(k));
      if (s && cz[s - 1].bs > bity) bity = cz[s - 1].bs;
      // The part before is full, in fewer bytes than its pages: the pages
      // past its last record go back, the huge page they share too.
      if (s) oddaj_od(cz[s - 1].t, cz[s - 1].pojemnosc, (size_t(1) << (s - 1)) * cz[s - 1].B + ZAPAS);
      cz[s].B = 0;  // no record of this test case in it: a record is written whole, over what an earlier one left
    } else if (lub < za_szerokie) {
      bity = cz[s].bs;  // room alone: the width stays
    }
    czesc& c = cz[s];
    const size_t wszystkie = size_t(1) << s, ile = k - wszystkie;
    const unsigned bs = std::min(bity, 32u), B_ = (unsigned(K) * bs + 7) / 8;
    const size_t bajty = std::min(wszystkie, ile + std::max(wszystkie / 16, KROK)) * B_ + ZAPAS;
    if (bajty > c.pojemnosc) {
      c.t = static_cast<unsigned char*>(c.t ? dopelnij(c.t, c.pojemnosc, bajty) : tablica(bajty));
      c.pojemnosc = bajty;
    }
    // Each record moves to its wider place from the last down: its new
    // place starts at or past its old one, and past every record still to
    // move.
    if (bs != c.bs && c.B)
      for (size_t i = ile; i-- > 0;) {
        uint32_t w[10];
        for (int p = 0; p < K; ++p) w[p] = pole(c.t + i * c.B, c.bs, p);
        pisz(c.t + i * B_, w, bs, B_, true);
      }
    c.bs = bs;
    c.B = B_;
    za_szerokie = bs == 32 ? UINT32_MAX : uint32_t(1) << bs;
    granica = wszystkie - PIERWSZA + std::min(wszystkie, (c.pojemnosc - ZAPAS) / B_);
  }

 public:
  zapis() = default;
  ~zapis() {
    for (unsigned i = 0; i < CZESCI; ++i)
      if (cz[i].t) oddaj(cz[i].t, cz[i].pojemnosc);
  }
  zapis(const zapis&) = delete;
  zapis& operator=(const zapis&) = delete;

  size_t ile() const { return n; }

  // Forgets every record, gives back the room that a large test case took,
  // and takes records of K words from now on.
  void zacznij(int K_) {
    for (unsigned i = ZOSTAJA; i < CZESCI && cz[i].t; ++i) {
      oddaj(cz[i].t, cz[i].pojemnosc);
      cz[i] = czesc();
    }
    K = K_;
    n = granica = 0;
    za_szerokie = 0;
  }

  // Stores the record of words w[0..K), and says its number.
  size_t dodaj(const uint32_t* w) {
    uint32_t lub = 0;
    for (int p = 0; p < K; ++p) lub |= w[p];
    if (__builtin_expect(n == granica || lub >= za_szerokie, 0)) zrob_miejsce(lub);
    const czesc& c = cz[s];
    pisz(c.t + (n + PIERWSZA - (size_t(1) << s)) * c.B, w, c.bs, c.B, false);
    return n++;
  }

  // Fetches record i ahead of its reading.
  void przygotuj(size_t i) const {
    const czesc* c;
    pobierz(gdzie(i, c));
  }

  // Record i, to read word by word: word p of K, at bit K-1-p of a selection.
  struct rekord {
    const unsigned char* q;
    unsigned bs;  // bits of a word: each is below 2^bs
    uint32_t operator[](int p) const { return pole(q, bs, p); }
    // Its first 8 bytes: the whole record where K words take 64 bits or fewer.
    uint64_t calosc() const {
      uint64_t x;
      memcpy(&x, q, 8);
      return x;
    }
  };
  rekord operator[](size_t i) const {
    const czesc* c;
    const unsigned char* q = gdzie(i, c);
    return {q, c->bs};
  }
};
