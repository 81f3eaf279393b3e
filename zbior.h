// The key set of one test case. A key text is a run of comma-terminated
// pieces, so it is stored as a path of piece numbers in a trie: two texts are
// equal exactly when their paths are, commas included, and no text is built.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include "skrot.h"

// calloc that fails the way std containers do, so one handler covers both.
inline void* zerowe(size_t n, size_t rozmiar) {
  void* p = calloc(n, rozmiar);
  if (!p) throw std::bad_alloc();
  return p;
}

// Smallest power of two, at least 8, whose table keeps n entries at most half full.
inline size_t na_miare(size_t n) {
  size_t poj = 8;
  while (poj < 2 * n) poj *= 2;
  return poj;
}

// The distinct pieces of the current test case, numbered 0, 1, ... in order of arrival.
class kawalki {
  struct kawalek { size_t od, dl; uint64_t skrot; };
  std::vector<kawalek> lista;       // by number: where its bytes are, and its hash
  char* tekst = nullptr;            // every piece's bytes, back to back
  size_t zajete = 0, pojemnosc = 0;
  uint32_t* sloty = nullptr;        // linear probing, at most half full: number + 1, or 0 if empty
  size_t maska = 0;
  uint64_t k0, k1;                  // this run's SipHash key

  void rozszerz(size_t poj) {
    uint32_t* nowe = static_cast<uint32_t*>(zerowe(poj, sizeof *nowe));
    free(sloty);
    sloty = nowe;
    maska = poj - 1;
    for (size_t i = 0; i < lista.size(); ++i) {
      size_t j = lista[i].skrot & maska;
      while (sloty[j]) j = (j + 1) & maska;
      sloty[j] = uint32_t(i + 1);
    }
  }

 public:
  explicit kawalki(uint64_t ziarno) {
    k0 = rozsiej(ziarno);
    k1 = rozsiej(ziarno);
    rozszerz(8);
    tekst = static_cast<char*>(zerowe(pojemnosc = 4096, 1));  // never null, even for empty pieces
  }
  ~kawalki() { free(tekst); free(sloty); }
  kawalki(const kawalki&) = delete;
  kawalki& operator=(const kawalki&) = delete;

  // The number of the piece p[0..n), given a new number if it is new.
  uint32_t numer(const char* p, size_t n) {
    uint64_t h = sip<1, 3>(k0, k1, reinterpret_cast<const unsigned char*>(p), n);
    size_t j = h & maska;
    for (; sloty[j]; j = (j + 1) & maska) {
      const kawalek& k = lista[sloty[j] - 1];
      if (k.skrot == h && k.dl == n && memcmp(tekst + k.od, p, n) == 0) return sloty[j] - 1;
    }
    if (lista.size() == UINT32_MAX - 1) throw std::bad_alloc();  // numbers are 32-bit
    if (zajete + n > pojemnosc) {
      size_t poj = pojemnosc;
      while (poj < zajete + n) poj *= 2;
      char* nowy = static_cast<char*>(realloc(tekst, poj));
      if (!nowy) throw std::bad_alloc();
      tekst = nowy;
      pojemnosc = poj;
    }
    memcpy(tekst + zajete, p, n);
    lista.push_back({zajete, n, h});
    zajete += n;
    uint32_t nr = uint32_t(lista.size() - 1);
    if (2 * lista.size() > maska + 1)
      rozszerz(2 * (maska + 1));
    else
      sloty[j] = nr + 1;
    return nr;
  }

  // Forgets every piece, at a cost in proportion to how many there were.
  void wyczysc() {
    if (lista.empty()) return;
    size_t poj = na_miare(lista.size());
    lista.clear();
    zajete = 0;
    if (maska + 1 > 2 * poj)
      rozszerz(poj);
    else
      memset(sloty, 0, (maska + 1) * sizeof *sloty);
  }
};

// The trie, hash-consed: node (parent, piece) lives in one open-addressing
// table, which is split into sub-tables by the hash's top bits so that each
// grows on its own and growth never holds two copies of the whole table.
class klucze {
 public:
  struct wezel { uint32_t ojciec, kawalek, id; };  // id 0: empty slot (the root, 0, is never stored)
  static constexpr uint32_t KLUCZ = 1u << 31;       // in id: this node's text is a key
  static constexpr uint32_t NUMER = KLUCZ - 1;

  kawalki kaw;

  explicit klucze(uint64_t ziarno) : kaw(rozsiej(ziarno)), skrot(rozsiej(ziarno)) {
    for (auto& p : pod) p = {static_cast<wezel*>(zerowe(8, sizeof(wezel))), 7, 0};
  }
  ~klucze() { for (auto& p : pod) free(p.t); }
  klucze(const klucze&) = delete;
  klucze& operator=(const klucze&) = delete;

  uint64_t ile() const { return kluczy; }

  uint64_t skrot_wezla(uint32_t ojciec, uint32_t kawalek) const {
    return skrot(uint64_t(ojciec) << 32 | kawalek);
  }

  void przygotuj(uint64_t h) const {
    const podtablica& p = pod[h >> PRZESUNIECIE];
    __builtin_prefetch(&p.t[h & p.maska]);
  }

  // The node (ojciec, kawalek), or null if it does not exist.
  const wezel* znajdz(uint32_t ojciec, uint32_t kawalek) const {
    uint64_t h = skrot_wezla(ojciec, kawalek);
    const podtablica& p = pod[h >> PRZESUNIECIE];
    for (size_t j = h & p.maska;; j = (j + 1) & p.maska) {
      const wezel& w = p.t[j];
      if (!w.id) return nullptr;
      if (w.ojciec == ojciec && w.kawalek == kawalek) return &w;
    }
  }

  // The node (ojciec, kawalek), made if it does not exist; h is its hash.
  // The pointer holds until the next call.
  wezel* wstaw(uint32_t ojciec, uint32_t kawalek, uint64_t h) {
    podtablica& p = pod[h >> PRZESUNIECIE];
    size_t j = h & p.maska;
    for (;; j = (j + 1) & p.maska) {
      wezel& w = p.t[j];
      if (!w.id) break;
      if (w.ojciec == ojciec && w.kawalek == kawalek) return &w;
    }
    if (wezlow == NUMER) throw std::bad_alloc();  // numbers are 31-bit
    if (4 * (p.ile + 1) > 3 * (p.maska + 1)) {    // keep each sub-table at most 3/4 full
      przenies(p, 2 * (size_t(p.maska) + 1));
      for (j = h & p.maska; p.t[j].id; j = (j + 1) & p.maska) {}
    }
    ++p.ile;
    p.t[j] = {ojciec, kawalek, ++wezlow};
    return &p.t[j];
  }

  // Marks the node as a key, counting it once.
  void oznacz(wezel* w) {
    if (!(w->id & KLUCZ)) {
      w->id |= KLUCZ;
      ++kluczy;
    }
  }

  // Empties the set, at a cost in proportion to what the test case stored.
  void wyczysc() {
    kaw.wyczysc();
    if (!wezlow) return;
    for (auto& p : pod) {
      if (!p.ile) continue;
      size_t poj = na_miare(p.ile);
      if (p.maska + 1 > 2 * poj) {
        p.ile = 0;
        przenies(p, poj);
      } else {
        memset(p.t, 0, (size_t(p.maska) + 1) * sizeof(wezel));
        p.ile = 0;
      }
    }
    wezlow = 0;
    kluczy = 0;
  }

 private:
  static constexpr int BITY = 5;  // 32 sub-tables
  static constexpr int PRZESUNIECIE = 64 - BITY;
  struct podtablica { wezel* t; uint32_t maska, ile; };
  podtablica pod[1 << BITY];
  tabulacja skrot;
  uint32_t wezlow = 0;  // nodes made so far; the last one's number
  uint64_t kluczy = 0;

  // Moves the sub-table's nodes into a new table of poj slots.
  void przenies(podtablica& p, size_t poj) {
    wezel* t = static_cast<wezel*>(zerowe(poj, sizeof(wezel)));
    size_t maska = poj - 1;
    if (p.ile)
      for (size_t i = 0; i <= p.maska; ++i) {
        const wezel& w = p.t[i];
        if (!w.id) continue;
        size_t j = skrot_wezla(w.ojciec, w.kawalek) & maska;
        while (t[j].id) j = (j + 1) & maska;
        t[j] = w;
      }
    free(p.t);
    p.t = t;
    p.maska = uint32_t(maska);
  }
};
