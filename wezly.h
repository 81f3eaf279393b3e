// Every key of the current test case by number, as the key before its last
// word and that word: all it takes to spell the key's text back.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include "odmiany.h"
#include "pamiec.h"

// Keys are numbered in 32 bits. A test build lowers the limit to reach it.
#ifdef CIASNE_LIMITY
constexpr size_t NAJWIECEJ_KLUCZY = 1000;
#else
constexpr size_t NAJWIECEJ_KLUCZY = UINT32_MAX;
#endif

[[noreturn]] __attribute__((noinline, cold)) inline void za_wiele_kluczy() {
  throw std::length_error("more than " + std::to_string(NAJWIECEJ_KLUCZY) + " distinct keys");
}

class wezly {
 public:
  struct wezel { uint32_t ojciec, slowo; };

 private:
  // Nodes are packed back to back in as few whole bytes as their numbers
  // need: at a hundred million keys 6, not 8. Keys numbered 2^s to
  // 2^(s+1)-1 form part s, with widths of its own. A key's parent was
  // numbered before it, so there it takes s+1 bits; the word takes bs bits
  // above it, set as the part opens with a bit to spare. Only the last part
  // is written, so only it ever widens, in place; nothing else moves. A node
  // is read and written with one unaligned 8-byte load or store: the bytes
  // past it are the next nodes', not written yet.
  struct czesc {
    unsigned char* t = nullptr;  // the part's nodes, with pages filled in a step ahead of them
    size_t pojemnosc = 0;        // bytes of t
    unsigned bs = 0, B = 0;      // bits of the word, and bytes of the whole node
    uint64_t maska = 0;          // the low 8B bits
  };
  static constexpr size_t ZAPAS = 8;    // bytes past the last node, for its 8-byte load
  static constexpr unsigned ZOSTAJA = MALE ? 2 : 10;  // parts below this stay between test cases
  static constexpr unsigned CZESCI = 33;  // part s numbers 2^s to 2^(s+1)-1: past every 32-bit number
  // A part's room grows by a sixteenth of its nodes, and by no fewer than
  // KROK: the address space taken, and the memory asked for, keep a step
  // ahead of the nodes written.
  static constexpr size_t KROK = MALE ? 2 : size_t(1) << 16;
  czesc cz[CZESCI];
  size_t n = 1;        // the next key's number; 0 is the empty text, the root of every key
  size_t granica = 1;  // the number past the room of the part, or past the limit
  unsigned s = 0;      // the part being written
  // The part being written, as dodaj needs it: where the next node goes,
  // its bytes, and the first word number too wide for it.
  unsigned char* p = nullptr;
  unsigned B = 0;
  uint64_t za_szerokie = 0;

  static uint64_t czytaj(const czesc& c, size_t i) {
    uint64_t x;
    memcpy(&x, c.t + i * c.B, 8);
    return x & c.maska;
  }

  // Opens the next part as its first key comes, gives the part more room
  // as its nodes reach the end of it, or widens the part for word `slowo`.
  // A part's words take a bit more than `slowo` needs, and no fewer than the
  // part before took, so that it seldom widens.
  __attribute__((noinline)) void zrob_miejsce(uint32_t slowo) {
    if (n > NAJWIECEJ_KLUCZY) za_wiele_kluczy();
    unsigned bity = 65 - unsigned(__builtin_clzll(slowo | 1));
    if (!(n & (n - 1))) {  // key n opens its part
      s = 63 - unsigned(__builtin_clzll(n));
      if (s && cz[s - 1].bs > bity) bity = cz[s - 1].bs;
      // The part before is full, in fewer bytes than its pages: the pages
      // past its last node go back, the huge page they share too.
      if (s) oddaj_od(cz[s - 1].t, cz[s - 1].pojemnosc, (size_t(1) << (s - 1)) * cz[s - 1].B + ZAPAS);
      if (cz[s].t) memset(cz[s].t, 0, cz[s].pojemnosc);  // a small part, written in an earlier test case
    } else if (slowo < za_szerokie) {
      bity = cz[s].bs;  // room alone: the widths stay
    }
    czesc& c = cz[s];
    const size_t wszystkie = size_t(1) << s, ile = n - wszystkie;
    const unsigned bs = bity < 32 ? bity : 32, B_ = (s + 1 + bs + 7) / 8;
    const size_t bajty = std::min(wszystkie, ile + std::max(wszystkie / 16, KROK)) * B_ + ZAPAS;
    if (bajty > c.pojemnosc) {
      c.t = static_cast<unsigned char*>(c.t ? dopelnij(c.t, c.pojemnosc, bajty) : tablica(bajty));
      c.pojemnosc = bajty;
    }
    // Each node moves to its wider place from the last down: its new place
    // starts at or past its old one, and past every node still to move.
    const czesc stara = c;
    c.bs = bs;
    c.B = B_;
    c.maska = B_ == 8 ? ~uint64_t(0) : (uint64_t(1) << 8 * B_) - 1;
    if (B_ != stara.B)
      for (size_t i = ile; i-- > 0;) {
        const uint64_t v = czytaj(stara, i);
        memcpy(c.t + i * B_, &v, B_);  // not 8 bytes: the next node is in place already
      }
    p = c.t + ile * B_;
    B = B_;
    za_szerokie = uint64_t(1) << bs;
    granica = std::min(wszystkie + std::min(wszystkie, (c.pojemnosc - ZAPAS) / B_), NAJWIECEJ_KLUCZY + 1);
  }

 public:
  wezly() = default;
  ~wezly() {
    for (unsigned i = 0; i < CZESCI; ++i)
      if (cz[i].t) oddaj(cz[i].t, cz[i].pojemnosc);
  }
  wezly(const wezly&) = delete;
  wezly& operator=(const wezly&) = delete;

  size_t ile() const { return n - 1; }

  // Key k, from 1 on.
  wezel operator[](uint32_t k) const {
    const unsigned c = 31 - unsigned(__builtin_clz(k));
    const uint64_t v = czytaj(cz[c], k - (uint32_t(1) << c));
    return {uint32_t(v & ((uint64_t(1) << (c + 1)) - 1)), uint32_t(v >> (c + 1))};
  }

  // The number of a new key: the key `ojciec` followed by word `slowo`.
  uint32_t dodaj(uint32_t ojciec, uint32_t slowo) {
    const size_t k = n;
    if (__builtin_expect(k == granica || slowo >= za_szerokie, 0)) zrob_miejsce(slowo);
    const uint64_t v = uint64_t(slowo) << (s + 1) | ojciec;
    unsigned char* const q = p;
    p = q + B;
    n = k + 1;
    memcpy(q, &v, 8);  // its high bytes, 0, land where the next nodes go
    return uint32_t(k);
  }

  // Forgets every key, and gives back the room that a large test case took.
  void wyczysc() {
    for (unsigned i = ZOSTAJA; i < CZESCI && cz[i].t; ++i) {
      oddaj(cz[i].t, cz[i].pojemnosc);
      cz[i] = czesc();
    }
    n = granica = 1;
  }
};
