// Memory for the large tables: straight from the kernel, grown in place.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include "odmiany.h"

// Fetches the cache line at p ahead of its use; every table fetches ahead
// through this. GCC 12 dropped a plain __builtin_prefetch whose address came
// from the key index (it judged the look free of effects), so on x86 it is an
// instruction the compiler keeps.
inline void pobierz(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// calloc that fails the way std containers do, so one handler covers both.
inline void* zerowe(size_t n, size_t rozmiar) {
  void* p = calloc(n, rozmiar);
  if (!p) throw std::bad_alloc();
  return p;
}

// Tables from 256 KiB up come straight from mmap and grow by mremap, which
// moves their pages instead of copying them. From 4 MiB up they sit on 2 MiB
// boundaries and ask for huge pages, so random probes miss the TLB less.
// (The small test build shrinks all three, so that its tiny tables take
// every one of these paths.)
constexpr size_t SREDNIA = MALE ? 4096 : size_t(256) << 10, DUZA = MALE ? 8192 : size_t(4) << 20,
                 STRONA = MALE ? 16384 : size_t(2) << 20;
constexpr size_t KARTKA = 4096;  // the page the kernel maps, fills and gives back

inline size_t do_strony(size_t bajty) { return (bajty + STRONA - 1) & ~(STRONA - 1); }
inline size_t do_kartki(size_t bajty) { return (bajty + KARTKA - 1) & ~(KARTKA - 1); }
inline size_t dlugosc(size_t bajty) { return bajty < DUZA ? bajty : do_strony(bajty); }

// An address range of dlugosc(bajty), aligned for huge pages from DUZA up;
// nullptr where the kernel has none.
inline char* zarezerwuj(size_t bajty, int ochrona) {
  size_t dl = dlugosc(bajty), zapas = bajty < DUZA ? 0 : STRONA;
  char* p = static_cast<char*>(mmap(nullptr, dl + zapas, ochrona, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (p == MAP_FAILED) return nullptr;
  if (!zapas) return p;
  char* a = reinterpret_cast<char*>(do_strony(reinterpret_cast<uintptr_t>(p)));
  if (a > p) munmap(p, size_t(a - p));
  munmap(a + dl, size_t(p + zapas - a));
  if (bajty >= DUZA) madvise(a, dl, MADV_HUGEPAGE);
  return a;
}

// A range to read and write, or bad_alloc.
inline char* zarezerwowane(size_t bajty) {
  char* a = zarezerwuj(bajty, PROT_READ | PROT_WRITE);
  if (!a) throw std::bad_alloc();
  return a;
}

// Has the kernel fill in a table's pages from byte `od` on, in one call
// rather than one page fault at a time. Small tables are filled already.
inline void zapelnij(void* t, size_t bajty, size_t od) {
  if (bajty < SREDNIA) return;
  // madvise takes only a page-aligned start: a table under DUZA ends mid-page.
  od = od < SREDNIA ? 0 : do_kartki(dlugosc(od));
  if (od >= dlugosc(bajty)) return;
  // An old kernel refuses: the pages then fault in one by one.
  madvise(static_cast<char*>(t) + od, dlugosc(bajty) - od, MADV_POPULATE_WRITE);
}

// Zero-filled memory whose pages cost nothing until written; give it back
// with oddaj.
inline void* rezerwa(size_t bajty) { return bajty < SREDNIA ? zerowe(bajty, 1) : zarezerwowane(bajty); }

// The same for a table written all over, its pages filled in at once.
inline void* tablica(size_t bajty) {
  void* a = rezerwa(bajty);
  zapelnij(a, bajty, 0);
  return a;
}

// The table t grown from `stare` to `nowe` bytes, contents kept, the rest
// zero. The new pages are only reserved: they cost memory once touched.
// Kept out of line, as growths are rare: the program must stay small
// enough to load under the smallest address-space limits.
__attribute__((noinline)) inline void* powieksz(void* t, size_t stare, size_t nowe) {
  if (nowe < SREDNIA) {
    char* n = static_cast<char*>(realloc(t, nowe));
    if (!n) throw std::bad_alloc();
    memset(n + stare, 0, nowe - stare);
    return n;
  }
  if (stare < SREDNIA) {
    void* n = zarezerwowane(nowe);
    memcpy(n, t, stare);
    free(t);
    return n;
  }
  // The same pages hold it: nothing moves. The bytes past `stare` were
  // never written, a table only growing, so they read as zero.
  if (dlugosc(nowe) == dlugosc(stare)) return t;
  // In place, where the addresses past it are free. Else moved: to a huge
  // page boundary, into a range of its own, where an address-space limit
  // allows the old and the new table at once, as such a move takes; failing
  // that, wherever the kernel puts it, which counts the growth alone.
  void* n = mremap(t, dlugosc(stare), dlugosc(nowe), 0);
  if (n == MAP_FAILED && nowe >= DUZA)
    if (char* cel = zarezerwuj(nowe, PROT_NONE)) {
      n = mremap(t, dlugosc(stare), dlugosc(nowe), MREMAP_MAYMOVE | MREMAP_FIXED, cel);
      if (n == MAP_FAILED) munmap(cel, dlugosc(nowe));
    }
  if (n == MAP_FAILED) n = mremap(t, dlugosc(stare), dlugosc(nowe), MREMAP_MAYMOVE);
  if (n == MAP_FAILED) throw std::bad_alloc();
  if (nowe >= DUZA) madvise(n, dlugosc(nowe), MADV_HUGEPAGE);  // moved pages keep their old advice
  return n;
}

// The same for a table written all over: its new pages filled in at once.
__attribute__((noinline)) inline void* dopelnij(void* t, size_t stare, size_t nowe) {
  void* n = powieksz(t, stare, nowe);
  zapelnij(n, nowe, stare);
  return n;
}

// Gives back the pages of a table from byte `od` on; they read as zero after.
inline void oddaj_od(void* t, size_t bajty, size_t od) {
  od = do_kartki(od);
  if (bajty >= SREDNIA && od < dlugosc(bajty))
    madvise(static_cast<char*>(t) + od, dlugosc(bajty) - od, MADV_DONTNEED);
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
