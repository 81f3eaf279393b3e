// Memory for the large tables: straight from the kernel, grown in place.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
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
// The most a table keeps of its room from one test case to the next, so
// that a large test case leaves no high-water mark behind for the small
// ones after it; the one after a large one grows its tables again.
constexpr size_t TRZYMANA = DUZA;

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

// The text of a small file of the kernel's, cut to fit b; empty where it
// cannot be read.
inline const char* wczytaj(const char* sciezka, char* b, size_t n) {
  const int fd = open(sciezka, O_RDONLY | O_CLOEXEC);
  const ssize_t r = fd < 0 ? -1 : read(fd, b, n - 1);
  if (fd >= 0) close(fd);
  b[r > 0 ? r : 0] = 0;
  return b;
}

// The number after `nazwa` at the start of a line of t, as in /proc/meminfo
// ("MemAvailable:   812 kB") or memory.stat ("file 4096"); with nazwa
// empty, the number t starts with. SIZE_MAX where there is none, as for a
// cgroup's limit of "max".
__attribute__((noinline)) inline size_t pole(const char* t, const char* nazwa) {
  const size_t d = strlen(nazwa);
  for (const char* p = t; p; p = strchr(p, '\n'), p = p ? p + 1 : p) {
    if (strncmp(p, nazwa, d)) continue;
    p += d;
    while (*p == ' ') ++p;
    if (*p < '0' || *p > '9') return SIZE_MAX;
    size_t v = 0;
    while (*p >= '0' && *p <= '9') v = 10 * v + size_t(*p++ - '0');
    return v;
  }
  return SIZE_MAX;
}

// Where a cgroup hierarchy keeps its memory limit: the line of
// /proc/self/cgroup that names the process's cgroup, the folder it is
// mounted on, the files of the limit and of the memory used, and the
// fields of memory.stat for the file cache within that, which the kernel
// takes back before it runs out, and for the parts of the cache it cannot
// take back: shared memory and tmpfs, which only swap could take, and
// files mapped, this program's own code among them, which it takes only to
// read them in again. A page that is both is taken off twice: the room is
// then underestimated, never over.
struct hierarchia { const char *wiersz, *katalog, *limit, *uzyta, *podreczna, *dzielona, *zmapowana; };
constexpr hierarchia HIERARCHIE[] = {
    {"0::", "/sys/fs/cgroup", "memory.max", "memory.current", "file ", "shmem ", "file_mapped "},
    {":memory:", "/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes", "total_cache ",
     "total_shmem ", "total_mapped_file "},
};

// The least room left under the memory limits of cgroup `sciezka` (dl
// bytes) and of every cgroup above it in hierarchy h; SIZE_MAX where none
// is limited or none can be read.
inline size_t w_grupie(const hierarchia& h, const char* sciezka, size_t dl) {
  char p[4096], t[8192];
  const size_t d = strlen(h.katalog);
  if (d + dl + 32 > sizeof p) return SIZE_MAX;
  memcpy(p, h.katalog, d);
  memcpy(p + d, sciezka, dl);
  size_t n = d + dl, wolne = SIZE_MAX;
  for (;;) {
    while (n > d && p[n - 1] == '/') --n;
    auto plik = [&](const char* nazwa) {
      p[n] = '/';
      strcpy(p + n + 1, nazwa);
      return wczytaj(p, t, sizeof t);
    };
    const size_t limit = pole(plik(h.limit), "");
    const size_t uzyta = limit == SIZE_MAX ? SIZE_MAX : pole(plik(h.uzyta), "");
    if (uzyta != SIZE_MAX) {
      const char* stat = plik("memory.stat");
      size_t podreczna = pole(stat, h.podreczna);
      for (const char* nazwa : {h.dzielona, h.zmapowana}) {
        const size_t z = pole(stat, nazwa);
        if (podreczna != SIZE_MAX && z != SIZE_MAX) podreczna -= z < podreczna ? z : podreczna;
      }
      const size_t w = (limit > uzyta ? limit - uzyta : 0) + (podreczna < uzyta ? podreczna : uzyta);
      if (w < wolne) wolne = w;
    }
    if (n == d) return wolne;
    while (n > d && p[n - 1] != '/') --n;
  }
}

// Bytes of memory the process can still be given: what /proc/meminfo says
// is available, and no more than its cgroups have left, free swap counted
// with each. SIZE_MAX where no figure can be read.
__attribute__((noinline, cold)) inline size_t dostepna() {
  char t[8192];
  const char* m = wczytaj("/proc/meminfo", t, sizeof t);
  const size_t kb = pole(m, "MemAvailable:"), wymiany = pole(m, "SwapFree:");
  const size_t wymiana = wymiany == SIZE_MAX ? 0 : 1024 * wymiany;
  size_t wolne = kb == SIZE_MAX ? SIZE_MAX : 1024 * kb + wymiana;
  wczytaj("/proc/self/cgroup", t, sizeof t);
  for (char *w = t, *k; (k = strchr(w, '\n')); w = k + 1) {
    *k = 0;
    for (const hierarchia& h : HIERARCHIE) {
      const char* g = strstr(w, h.wiersz);
      if (!g || (h.wiersz[0] == '0' && g != w)) continue;  // "0::" opens its line
      g += strlen(h.wiersz);
      const size_t z = w_grupie(h, g, strlen(g));
      if (z != SIZE_MAX && z + wymiana < wolne) wolne = z + wymiana;
    }
  }
  return wolne;
}

// Bytes that may be filled in before the figures are read again: half of
// the room they showed last, less the fills since. Reading them costs tens
// of microseconds, so while room is large they are read a few times a run,
// and near its end before every fill, however small. The half not handed
// out is for what no fill counts: other processes, and the program's
// small allocations.
inline size_t przydzial = 0;
// Room kept out of every fill, for what the program takes unchecked: a
// table while small, the input buffer, a growth's buffer of the index.
constexpr size_t POZA = size_t(1) << 20;

// Whether the system has `bajty` more bytes to fill in. Linux grants
// address space and kills the process on the page it cannot give, with no
// word to the user; a table filled in is asked for here first, so that the
// test case ends as out of memory instead. A fill counts only the pages it
// touches now: the check stops only a run that the kernel was about to
// kill, give or take POZA.
inline bool starczy(size_t bajty) {
  bajty += bajty / 512;  // the page tables that map them: 8 bytes a 4 KiB page
  if (bajty <= przydzial) {
    przydzial -= bajty;
    return true;
  }
  const size_t wolne = dostepna();
  const bool jest = bajty + POZA <= wolne;
  przydzial = jest ? (wolne - bajty - POZA) / 2 : 0;
  return jest;
}

// The bytes of a table of `bajty` that zapelnij fills in from byte `od` on.
inline size_t do_zapelnienia(size_t bajty, size_t od) {
  if (bajty < SREDNIA) return 0;
  // madvise takes only a page-aligned start: a table under DUZA ends mid-page.
  od = od < SREDNIA ? 0 : do_kartki(dlugosc(od));
  return od < dlugosc(bajty) ? dlugosc(bajty) - od : 0;
}

// Has the kernel fill in a table's pages from byte `od` on, in one call
// rather than one page fault at a time. Small tables are filled already.
inline void zapelnij(void* t, size_t bajty, size_t od) {
  // An old kernel refuses: the pages then fault in one by one.
  if (const size_t n = do_zapelnienia(bajty, od))
    madvise(static_cast<char*>(t) + dlugosc(bajty) - n, n, MADV_POPULATE_WRITE);
}

// Zero-filled memory whose pages cost nothing until written; give it back
// with oddaj.
inline void* rezerwa(size_t bajty) { return bajty < SREDNIA ? zerowe(bajty, 1) : zarezerwowane(bajty); }

// The same for a table written all over, its pages filled in at once.
inline void* tablica(size_t bajty) {
  if (!starczy(do_zapelnienia(bajty, 0))) throw std::bad_alloc();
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
  if (nowe >= DUZA) {
    madvise(n, dlugosc(nowe), MADV_HUGEPAGE);  // moved pages keep their old advice
    // The pages it had while small are small pages, each a miss of the
    // TLB for a random probe: they are made huge too, where the kernel can
    // (Linux 6.1 on). A table grows once full, so the huge pages below
    // `stare` are written already: it takes no memory.
    constexpr int MADV_COLLAPSE_ = 25;  // MADV_COLLAPSE, which glibc 2.36's headers lack
    if (const size_t cale = stare & ~(STRONA - 1)) madvise(n, cale, MADV_COLLAPSE_);
  }
  return n;
}

// The same for a table written all over: its new pages filled in at once,
// where the system has them. The old pages move, so they are not asked for
// again.
__attribute__((noinline)) inline void* dopelnij(void* t, size_t stare, size_t nowe) {
  if (!starczy(do_zapelnienia(nowe, stare))) throw std::bad_alloc();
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

// Smallest power of two, at least 8, whose table keeps n entries at most
// half full; but no larger than a table of entries of `wpis` bytes may be
// kept between test cases (TRZYMANA).
inline size_t na_miare(size_t n, size_t wpis) {
  size_t poj = 8;
  while (poj < 2 * n && 2 * poj * wpis <= TRZYMANA) poj *= 2;
  return poj;
}
