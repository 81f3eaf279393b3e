// The key set of one test case. A key text is a run of comma-terminated
// pieces, so it is stored as a path of piece numbers in a trie: two texts are
// equal exactly when their paths are, commas included, and no text is built.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include <sys/mman.h>
#include "skrot.h"

// calloc that fails the way std containers do, so one handler covers both.
inline void* zerowe(size_t n, size_t rozmiar) {
  void* p = calloc(n, rozmiar);
  if (!p) throw std::bad_alloc();
  return p;
}

// Tables from 256 KiB up come straight from mmap, filled in by the kernel in
// one call rather than one page fault at a time, and grow by mremap, which
// moves their pages instead of copying them. From 4 MiB up they sit on 2 MiB
// boundaries and ask for huge pages, so random probes miss the TLB less.
constexpr size_t SREDNIA = size_t(256) << 10, DUZA = size_t(4) << 20, STRONA = size_t(2) << 20;

inline size_t do_strony(size_t bajty) { return (bajty + STRONA - 1) & ~(STRONA - 1); }
inline size_t dlugosc(size_t bajty) { return bajty < DUZA ? bajty : do_strony(bajty); }

// An address range of dlugosc(bajty), aligned for huge pages from DUZA up.
inline char* zarezerwuj(size_t bajty, int ochrona) {
  size_t dl = dlugosc(bajty), zapas = bajty < DUZA ? 0 : STRONA;
  char* p = static_cast<char*>(mmap(nullptr, dl + zapas, ochrona, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (p == MAP_FAILED) throw std::bad_alloc();
  if (!zapas) return p;
  char* a = reinterpret_cast<char*>(do_strony(reinterpret_cast<uintptr_t>(p)));
  if (a > p) munmap(p, size_t(a - p));
  munmap(a + dl, size_t(p + zapas - a));
  return a;
}

// Asks for huge pages where they fit, then has the kernel fill in the
// table's pages from byte `od` on.
inline void zapelnij(char* a, size_t bajty, size_t od) {
  if (bajty >= DUZA) madvise(a, dlugosc(bajty), MADV_HUGEPAGE);
  madvise(a + od, dlugosc(bajty) - od, MADV_POPULATE_WRITE);  // an old kernel refuses: pages then fault in one by one
}

// Zero-filled memory for a table of the given size; give it back with oddaj.
inline void* tablica(size_t bajty) {
  if (bajty < SREDNIA) return zerowe(bajty, 1);
  char* a = zarezerwuj(bajty, PROT_READ | PROT_WRITE);
  zapelnij(a, bajty, 0);
  return a;
}

// The table t grown from `stare` to `nowe` bytes, contents kept, the rest zero.
inline void* powieksz(void* t, size_t stare, size_t nowe) {
  if (nowe < SREDNIA) {
    char* n = static_cast<char*>(realloc(t, nowe));
    if (!n) throw std::bad_alloc();
    memset(n + stare, 0, nowe - stare);
    return n;
  }
  if (stare < SREDNIA) {
    void* n = tablica(nowe);
    memcpy(n, t, stare);
    free(t);
    return n;
  }
  char* cel = zarezerwuj(nowe, PROT_NONE);
  void* n = mremap(t, dlugosc(stare), dlugosc(nowe), MREMAP_MAYMOVE | MREMAP_FIXED, cel);
  if (n == MAP_FAILED) {
    munmap(cel, dlugosc(nowe));
    throw std::bad_alloc();
  }
  zapelnij(cel, nowe, dlugosc(stare));
  return n;
}

inline void oddaj(void* t, size_t bajty) {
  if (bajty < SREDNIA)
    free(t);
  else
    munmap(t, dlugosc(bajty));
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

  // A direct-mapped cache in front of it all for pieces of up to 16 bytes,
  // which spares most words their SipHash. A conflict only costs a miss, so
  // its cheap index needs no protection. Entries of earlier test cases are
  // told apart by the test case's generation rather than cleared.
  struct skrytka { uint64_t a, b, pokolenie; uint32_t dl, nr; };
  static constexpr int SKRYTKA_BITY = 11;
  skrytka* podreczne = nullptr;
  uint64_t pokolenie = 1, mnoznik;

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
    mnoznik = rozsiej(ziarno) | 1;
    rozszerz(8);
    tekst = static_cast<char*>(zerowe(pojemnosc = 4096, 1));  // never null, even for empty pieces
    podreczne = static_cast<skrytka*>(zerowe(size_t(1) << SKRYTKA_BITY, sizeof(skrytka)));
  }
  ~kawalki() { free(tekst); free(sloty); free(podreczne); }
  kawalki(const kawalki&) = delete;
  kawalki& operator=(const kawalki&) = delete;

  // The number of the piece p[0..n), given a new number if it is new.
  // p[0..n+16) must be readable: short pieces are loaded 16 bytes at a time.
  uint32_t numer(const char* p, size_t n) {
    skrytka* s = nullptr;
    uint64_t a = 0, b = 0;
    if (n <= 16) {
      memcpy(&a, p, 8);
      memcpy(&b, p + 8, 8);
      if (n < 16) b = n <= 8 ? 0 : b & (~0ULL >> (128 - 8 * n));
      if (n < 8) a = n ? a & (~0ULL >> (64 - 8 * n)) : 0;
      s = &podreczne[((a ^ (b * 0x9e3779b97f4a7c15ULL) ^ n) * mnoznik) >> (64 - SKRYTKA_BITY)];
      if (s->pokolenie == pokolenie && s->a == a && s->b == b && s->dl == n) return s->nr;
    }
    uint32_t nr = wpisz(p, n);
    if (s) *s = {a, b, pokolenie, uint32_t(n), nr};
    return nr;
  }

  // Forgets every piece, at a cost in proportion to how many there were.
  void wyczysc() {
    if (lista.empty()) return;
    ++pokolenie;
    size_t poj = na_miare(lista.size());
    if (lista.capacity() > 2 * lista.size() && lista.capacity() > 1024)
      std::vector<kawalek>().swap(lista);  // room for what this test case held, no more
    else
      lista.clear();
    if (pojemnosc > 2 * zajete && pojemnosc > 4096) {
      size_t dl = zajete > 4096 ? zajete : 4096;
      if (char* mniejszy = static_cast<char*>(realloc(tekst, dl))) {
        tekst = mniejszy;
        pojemnosc = dl;
      }
    }
    zajete = 0;
    if (maska + 1 > 2 * poj)
      rozszerz(poj);
    else
      memset(sloty, 0, (maska + 1) * sizeof *sloty);
  }

 private:
  uint32_t wpisz(const char* p, size_t n) {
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

  explicit klucze(uint64_t ziarno)
      : kaw(rozsiej(ziarno)),
        skrot(rozsiej(ziarno)),
        pelne(static_cast<pelny*>(zerowe(size_t(2) << PELNE_BITY, sizeof(pelny)))),
        mnoznik(rozsiej(ziarno) | 1) {
    for (auto& p : pod) p = {static_cast<wezel*>(tablica(8 * sizeof(wezel))), 7, 0};
  }
  ~klucze() {
    for (auto& p : pod) oddaj(p.t, (size_t(p.maska) + 1) * sizeof(wezel));
    free(pelne);
  }
  klucze(const klucze&) = delete;
  klucze& operator=(const klucze&) = delete;

  uint64_t ile() const { return kluczy; }

  // How many times the keys held now the test case is expected to end with;
  // set by whoever reads the records, and only a guide for growing tables.
  double przyrost = 1;

  uint64_t skrot_wezla(uint32_t ojciec, uint32_t kawalek) const {
    return skrot(uint64_t(ojciec) << 32 | kawalek);
  }

  void przygotuj(uint64_t h) const {
    const podtablica& p = pod[h >> PRZESUNIECIE];
    // A run of probes often spills into the next cache line: fetch that too.
    const char* a = reinterpret_cast<const char*>(&p.t[h & p.maska]);
    __builtin_prefetch(a);
    __builtin_prefetch(a + 64);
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
      powieksz_pod(p);
      for (j = h & p.maska; p.t[j].id; j = (j + 1) & p.maska) {}
    }
    ++p.ile;
    p.t[j] = {ojciec, kawalek, ++wezlow};
    return &p.t[j];
  }

  // Whether the full key spelled by the pieces kaw[0..n) is known to be a key.
  bool znany_pelny(const uint32_t* kaw, size_t n) const {
    const pelny* e = miejsce(kaw, n);
    return e && (ten(e[0], kaw, n) || ten(e[1], kaw, n));
  }

  // Remembers that the full key spelled by kaw[0..n) is a key, first in its
  // pair of entries; the one there before moves second.
  void zapamietaj_pelny(const uint32_t* kaw, size_t n) {
    pelny* e = miejsce(kaw, n);
    if (!e || ten(e[0], kaw, n)) return;
    e[1] = e[0];
    e[0].pokolenie = pokolenie;
    e[0].n = uint32_t(n);
    memcpy(e[0].kaw, kaw, n * sizeof *kaw);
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
      if (p.maska + 1 > 2 * poj)
        odnow(p, poj);
      else
        memset(p.t, 0, (size_t(p.maska) + 1) * sizeof(wezel));
      p.ile = 0;
    }
    wezlow = 0;
    kluczy = 0;
    ++pokolenie;
  }

 private:
  static constexpr int BITY = 5;  // 32 sub-tables
  static constexpr int PRZESUNIECIE = 64 - BITY;
  struct podtablica { wezel* t; uint32_t maska, ile; };
  podtablica pod[1 << BITY];
  tabulacja skrot;
  uint32_t wezlow = 0;  // nodes made so far; the last one's number
  uint64_t kluczy = 0;

  // Full keys known to be keys, by their piece numbers: a cache with two
  // entries a set that spares a repeated record its walk down the trie.
  // Nothing stops being a key within a test case, so an entry holds until the
  // generation moves on.
  struct pelny { uint64_t pokolenie; uint32_t n, kaw[13]; };
  static constexpr int PELNE_BITY = 11;  // sets
  static constexpr size_t PELNY_MAX = 13;
  pelny* pelne;
  uint64_t pokolenie = 1, mnoznik;

  bool ten(const pelny& e, const uint32_t* kaw, size_t n) const {
    return e.pokolenie == pokolenie && e.n == n && memcmp(e.kaw, kaw, n * sizeof *kaw) == 0;
  }

  pelny* miejsce(const uint32_t* kaw, size_t n) const {
    if (n > PELNY_MAX) return nullptr;
    uint64_t h = n;
    for (size_t i = 0; i < n; ++i) h = (h ^ kaw[i]) * mnoznik;
    return &pelne[2 * (h >> (64 - PELNE_BITY))];
  }

  std::vector<wezel> odlozone;  // nodes set aside while a sub-table doubles

  // Grows the sub-table in place, to four times its size when the test case
  // is expected to need that anyway (sparing a whole round of moves), else to
  // twice. A node's home slot stays or moves up by a multiple of the old
  // size, so taking the nodes out in slot order and placing each again never
  // breaks the probe run of a node placed before it, provided the walk starts
  // after an empty slot and no run wraps past the end meanwhile: the nodes
  // before that slot, and any whose run would wrap, wait aside until no slot
  // is emptied any more.
  void powieksz_pod(podtablica& p) {
    const size_t C = size_t(p.maska) + 1, razy = double(p.ile) * przyrost > 1.5 * double(C) ? 4 : 2;
    const size_t maska = razy * C - 1;
    p.t = static_cast<wezel*>(powieksz(p.t, C * sizeof(wezel), razy * C * sizeof(wezel)));
    p.maska = uint32_t(maska);
    odlozone.clear();
    size_t e = 0;
    for (; p.t[e].id; ++e) {
      odlozone.push_back(p.t[e]);
      p.t[e] = {};
    }
    for (size_t i = e + 1; i < C; ++i) {
      const wezel w = p.t[i];
      if (!w.id) continue;
      p.t[i] = {};
      size_t j = skrot_wezla(w.ojciec, w.kawalek) & maska;
      while (j <= maska && p.t[j].id) ++j;
      if (j > maska)
        odlozone.push_back(w);
      else
        p.t[j] = w;
    }
    for (const wezel& w : odlozone) {
      size_t j = skrot_wezla(w.ojciec, w.kawalek) & maska;
      while (p.t[j].id) j = (j + 1) & maska;
      p.t[j] = w;
    }
  }

  // Replaces the sub-table, which holds no nodes, by an empty one of poj slots.
  void odnow(podtablica& p, size_t poj) {
    wezel* t = static_cast<wezel*>(tablica(poj * sizeof(wezel)));
    oddaj(p.t, (size_t(p.maska) + 1) * sizeof(wezel));
    p.t = t;
    p.maska = uint32_t(poj - 1);
  }
};
