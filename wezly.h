// Every key of the current test case by number, as the key before its last
// word and that word: all it takes to spell the key's text back.
#pragma once
#include <cstdint>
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
  struct wezel { uint32_t ojciec, slowo; };
  static constexpr size_t POCZATEK = 1024;
  wezel* t;          // by number; 0 is the empty text, the root of every key
  size_t n = 1, poj = POCZATEK;

 public:
  wezly() : t(static_cast<wezel*>(zerowe(POCZATEK, sizeof(wezel)))) {}
  ~wezly() { oddaj(t, poj * sizeof(wezel)); }
  wezly(const wezly&) = delete;
  wezly& operator=(const wezly&) = delete;

  size_t ile() const { return n - 1; }
  uint32_t ojciec(uint32_t k) const { return t[k].ojciec; }
  uint32_t slowo(uint32_t k) const { return t[k].slowo; }

  // The number of a new key: the key `ojciec` followed by word `slowo`.
  uint32_t dodaj(uint32_t ojciec, uint32_t slowo) {
    if (n > NAJWIECEJ_KLUCZY)
      throw std::length_error("more than " + std::to_string(NAJWIECEJ_KLUCZY) + " distinct keys");
    if (n == poj) {
      // Pages past the end cost nothing until a key is written there.
      t = static_cast<wezel*>(powieksz(t, poj * sizeof(wezel), 2 * poj * sizeof(wezel)));
      poj *= 2;
    }
    t[n] = {ojciec, slowo};
    return uint32_t(n++);
  }

  // Forgets every key, and gives back the room that a large test case took.
  void wyczysc() {
    n = 1;
    if (poj == POCZATEK) return;
    wezel* maly = static_cast<wezel*>(zerowe(POCZATEK, sizeof(wezel)));
    oddaj(t, poj * sizeof(wezel));
    t = maly;
    poj = POCZATEK;
  }
};
