// Every key of the current test case by number, as the key before its last
// word and that word: all it takes to spell the key's text back.
#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include "pamiec.h"

// Keys are numbered in 32 bits. A test build lowers the limit to reach it.
#ifdef CIASNE_LIMITY
constexpr size_t NAJWIECEJ_KLUCZY = 1000;
#else
constexpr size_t NAJWIECEJ_KLUCZY = UINT32_MAX;
#endif

class wezly {
 public:
  struct wezel { uint32_t ojciec, slowo; };

 private:
  // Nodes are packed back to back in as few bits as their numbers need: at a
  // hundred million keys about 45, not 64. Keys numbered 2^s to 2^(s+1)-1 form
  // part s, with widths of its own. A key's parent was numbered before it, so
  // there it takes s+1 bits; the word takes bs, set as the part opens with a
  // bit to spare. Only the last part is written, so only it ever widens, in
  // place; nothing else moves. A node is read with one unaligned 8-byte load,
  // so it takes at most 57 bits, or else 64.
  struct czesc {
    unsigned char* t = nullptr;  // room for 2^s nodes of 64 bits; pages are taken as written
    unsigned bs = 0, b = 0;      // bits of the word, and of the whole node
    uint64_t maska = 0;          // the low b bits
  };
  static constexpr size_t ZAPAS = 8;    // readable bytes past the last node
  static constexpr unsigned MALE = 10;  // parts below this stay between test cases
  czesc cz[33];
  size_t n = 1;        // the next key's number; 0 is the empty text, the root of every key
  size_t granica = 1;  // the number that opens the next part, or is past the limit
  unsigned s = 0;      // the part being written
  // The part being written, as dodaj needs it: the byte and bit where the
  // next node goes (all bits from there on are 0), its width and the first
  // word number too wide for it.
  unsigned char* p = nullptr;
  unsigned bit = 0, b = 0;
  uint64_t za_szerokie = 0;

  static size_t bajty(unsigned s_) { return (size_t(8) << s_) + ZAPAS; }

  static uint64_t czytaj(const czesc& c, size_t i) {
    const size_t gdzie = i * c.b;
    uint64_t x;
    memcpy(&x, c.t + gdzie / 8, 8);
    return (x >> gdzie % 8) & c.maska;
  }

  [[noreturn]] __attribute__((noinline, cold)) static void za_wiele() {
    throw std::length_error("more than " + std::to_string(NAJWIECEJ_KLUCZY) + " distinct keys");
  }

  // Opens the next part as its first key comes, or widens the part for word
  // `slowo`. A part's words take a bit more than `slowo` needs, and no fewer
  // than the part before took, so that it seldom widens.
  __attribute__((noinline)) void zrob_miejsce(uint32_t slowo) {
    if (n > NAJWIECEJ_KLUCZY) za_wiele();
    unsigned bity = 65 - unsigned(__builtin_clzll(slowo | 1));
    if (n == granica) {
      s = 63 - unsigned(__builtin_clzll(n));
      granica = 2 * n < NAJWIECEJ_KLUCZY + 1 ? 2 * n : NAJWIECEJ_KLUCZY + 1;
      // Pages cost nothing until nodes are written there.
      if (!cz[s].t)
        cz[s].t = static_cast<unsigned char*>(rezerwa(bajty(s)));
      else
        memset(cz[s].t, 0, bajty(s));  // a small part, written in an earlier test case
      if (s && cz[s - 1].bs > bity) bity = cz[s - 1].bs;
    }
    // Each node moves to its wider place from the last down: its new place
    // starts at or past its old one, and past every node still to move.
    czesc& c = cz[s];
    const czesc stara = c;
    c.bs = bity < 32 ? bity : 32;
    c.b = s + 1 + c.bs > 57 ? 64 : s + 1 + c.bs;
    c.maska = c.b == 64 ? ~uint64_t(0) : (uint64_t(1) << c.b) - 1;
    const size_t ile = n - (size_t(1) << s);
    for (size_t i = ile; i-- > 0;) {
      const uint64_t v = czytaj(stara, i);
      const size_t gdzie = i * c.b;
      uint64_t x;
      memcpy(&x, c.t + gdzie / 8, 8);
      x = (x & ~(c.maska << gdzie % 8)) | v << gdzie % 8;
      memcpy(c.t + gdzie / 8, &x, 8);
    }
    p = c.t + ile * c.b / 8;
    bit = unsigned(ile * c.b % 8);
    b = c.b;
    za_szerokie = uint64_t(1) << c.bs;
  }

 public:
  wezly() = default;
  ~wezly() {
    for (unsigned i = 0; i < 33; ++i)
      if (cz[i].t) oddaj(cz[i].t, bajty(i));
  }
  wezly(const wezly&) = delete;
  wezly& operator=(const wezly&) = delete;

  size_t ile() const { return n - 1; }

  // Key k, from 1 on.
  wezel operator[](uint32_t k) const {
    const unsigned p = 31 - unsigned(__builtin_clz(k));
    const uint64_t v = czytaj(cz[p], k - (uint32_t(1) << p));
    return {uint32_t(v & ((uint64_t(1) << (p + 1)) - 1)), uint32_t(v >> (p + 1))};
  }

  // The number of a new key: the key `ojciec` followed by word `slowo`.
  uint32_t dodaj(uint32_t ojciec, uint32_t slowo) {
    const size_t k = n;
    if (__builtin_expect(k == granica || slowo >= za_szerokie, 0)) zrob_miejsce(slowo);
    unsigned char* const q = p;
    const uint64_t v = (uint64_t(slowo) << (s + 1) | ojciec) << bit;
    const unsigned dalej = bit + b;
    p = q + dalej / 8;
    bit = dalej % 8;
    n = k + 1;
    uint64_t x;
    memcpy(&x, q, 8);
    x |= v;  // the bits there are 0
    memcpy(q, &x, 8);
    return uint32_t(k);
  }

  // Forgets every key, and gives back the room that a large test case took.
  void wyczysc() {
    for (unsigned i = MALE; i < 33 && cz[i].t; ++i) {
      oddaj(cz[i].t, bajty(i));
      cz[i] = czesc();
    }
    n = granica = 1;
  }
};
