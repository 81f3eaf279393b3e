// The key set of one test case. A key is found by the hash of its text, which
// extends by a word in one step whatever the word holds, and is confirmed
// exactly: two keys are the same exactly when their bytes are.
//
// A key is named by the first record that made it, kept in `zapisane`, and
// the selection of that record's words it took: a candidate whose hash bits
// match is confirmed against those words. Where no word of the test case
// holds a comma, a text splits into its words one way only, and equal words
// in order mean an equal text; elsewhere the texts are compared.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include "indeks.h"
#include "poprzedni.h"
#include "probka.h"
#include "skrot.h"
#include "slownik.h"
#include "zapis.h"

class klucze {
 public:
  slownik slowa;  // the test case's words, which the keys are made of

  explicit klucze(uint64_t ziarno) : slowa(rozsiej(ziarno)), mieszaj{rozsiej(ziarno) | 1, rozsiej(ziarno) | 1} {}
  klucze(const klucze&) = delete;
  klucze& operator=(const klucze&) = delete;

  uint64_t ile() const { return n; }

  // How many times the keys held now the test case is expected to end with;
  // set by whoever reads the records, and only a guide for growing tables.
  double przyrost = 1;

  // The hash of a key whose hash is h followed by word w.
  static uint64_t dalej(uint64_t h, slownik::czlon w) { return m61_mnoz_dodaj(h, w.mnoznik, w.h); }

  // Where the key of hash h is looked for, its slots fetched ahead.
  indeks::miejsce przygotuj(uint64_t h) const {
    const indeks::miejsce m = gdzie(h);
    spis.przygotuj(m);
    return m;
  }

  // Fetches where the keys of record s[0..K), whose full key is fetched
  // already, are looked for first: each word's alone, unless it is known
  // already (sam). A record of few words makes too few looks to fetch them
  // ahead among themselves, so all of its selections are fetched here, a
  // batch of records ahead.
  void przygotuj_rekord(const uint32_t* s) const {
    if (K > 4) {
      for (int p = 0; p < K; ++p)
        if (!slowa.sam(s[p])) przygotuj(slowa.czlonem(s[p]).h);
      return;
    }
    uint64_t h[16];  // by selection: bit p for word p
    h[0] = 0;
    for (int p = 0; p < K; ++p) {
      const slownik::czlon w = slowa.czlonem(s[p]);
      for (unsigned u = 0, d = 1u << p; u < d; ++u) {
        h[d + u] = dalej(h[u], w);
        if ((u || !slowa.sam(s[p])) && d + u != M) przygotuj(h[d + u]);
      }
    }
  }

  // Takes records of K words from now on: after wyczysc, before the first.
  void zacznij(int K_) {
    K = K_;
    M = (1u << K) - 1;
    bw = K ? std::min(32, 64 / K) : 0;
    zapisane.zacznij(K);
  }

  // Takes record s[0..K), which names keys, as the one kept last: its keys
  // added next, the record kept here (przyjmij), or its keys and the record
  // held elsewhere for now (zapamietaj), which hands the record over later
  // (zapisz) in the order they came.
  void przyjmij(const uint32_t* s) {
    biezacy = zapisane.dodaj(s);
    std::copy(s, s + K, ostatni);
    w_ostatnim = M;
    obecnym(s);
  }
  void zapamietaj(const uint32_t* s) {
    std::copy(s, s + K, ostatni);
    w_ostatnim = M;
    for (int p = 0; p < K; ++p) slowa.sam_znany(s[p]);  // its keys are held elsewhere, its words alone among them
    samotne = true;
  }
  void zapisz(const uint32_t* s) { zapisane.dodaj(s); }

  // The words of s[0..K) whose keys alone are known already, as a mask:
  // bit p for word p.
  unsigned same(const uint32_t* s) const {
    unsigned m = 0;
    for (int p = 0; p < K; ++p) m |= unsigned(slowa.sam(s[p])) << p;
    return m;
  }

  // Makes room for n keys to be added (wstaw) before any is.
  void na(size_t n) { spis.na(n, unsigned(K)); }

  // Fetches what hashing the key of words s[0..m) reads: their entries.
  void przygotuj_slowa(const uint32_t* s, int m) const {
    for (int i = 0; i < m; ++i) slowa.przygotuj(s[i]);
  }

  // Adds the key of words s[0..m), new to the set, which kept record
  // `rekord` made: named by the leftmost selection of its words that
  // spells it. Its hash h comes from przygotuj_wstaw, which fetched the
  // record and the key's slot.
  uint64_t przygotuj_wstaw(const uint32_t* s, int m, size_t rekord) const {
    zapisane.przygotuj(rekord);
    uint64_t h = 0;
    for (int i = 0; i < m; ++i) h = dalej(h, slowa.czlonem(s[i]));
    przygotuj(h);
    return h;
  }
  void wstaw(const uint32_t* s, int m, size_t rekord, uint64_t h) {
    const zapis::rekord r = zapisane[rekord];
    unsigned v = 0;
    for (int i = 0, p = 0; i < m; ++i, ++p) {
      while (r[p] != s[i]) ++p;
      v |= 1u << (K - 1 - p);
    }
    ZAWSZE(n < NAJWIECEJ_KLUCZY && h == przygotuj_wstaw(s, m, rekord));
    const indeks::miejsce miejsce = gdzie(h);
    nowy(h, miejsce, spis.szukaj(miejsce, [](uint64_t) { return false; }).q, uint64_t(rekord) << K | v);
  }
  // Where the record kept last holds each word of record s[0..K), which
  // is to be kept next. A record is kept only as it is expanded, so every
  // selection of that one is a key. Only selections of two words or more
  // are skipped for it, words alone being noted (sam): it costs more than
  // it saves unless records share two words or more with the one before.
  // So after every 1024 records, if under a quarter did, the next 4096
  // are taken to share none; each test case is sampled anew.
  void w_poprzednim(const uint32_t* s, poprzedni& w) {
    if (!proba.warto())
      return;  // a break after a poor sample: taken to share none
    // Each word against all twelve at once: three compares, packed to a
    // byte a word (one at a time without SSE2); the places past K are
    // masked off.
#ifdef __SSE2__
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(ostatni));
    const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(ostatni + 4));
    const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(ostatni + 8));
#endif
    int wspolnych = 0;  // words it holds
    for (int p = 0; p < K; ++p) {
#ifdef __SSE2__
      const __m128i x = _mm_set1_epi32(int(s[p]));
      const __m128i ab = _mm_packs_epi32(_mm_cmpeq_epi32(a, x), _mm_cmpeq_epi32(b, x));
      const __m128i cc = _mm_packs_epi32(_mm_cmpeq_epi32(c, x), _mm_setzero_si128());
      const unsigned m = unsigned(_mm_movemask_epi8(_mm_packs_epi16(ab, cc)));
#else
      unsigned m = 0;
      for (int j = 0; j < 12; ++j) m |= unsigned(s[p] == ostatni[j]) << j;
#endif
      w.gdzie[p] = m & w_ostatnim;
      wspolnych += w.gdzie[p] != 0;
    }
    w.wspolne = wspolnych > 0;
    proba.odnotuj(wspolnych >= 2);
  }

  // The key of selection v of the current record (word p where bit K-1-p
  // is set), but its full key, whose hash is h and place m; added if new.
  __attribute__((always_inline)) void dodaj(unsigned v, uint64_t h, indeks::miejsce m) {
    if (!spis.aktualne(m)) m = gdzie(h);
    indeks::wynik r = spis.szukaj(m, [&](uint64_t nazwa) {
      if (!spakowane_sa) spakuj();
      return rowne(nazwa, obecny, v, spakowany);
    });
    if (r.nazwa) return;
    if (n == NAJWIECEJ_KLUCZY) za_wiele_kluczy();
    nowy(h, m, r.q, uint64_t(biezacy) << K | v);
  }

  // The key of word `slowo` alone, selection v, whose hash is h and place
  // m; added if new. Known once, it is found again without a look in the
  // index: single words are the keys most often met again, and a found
  // key's look ends by reading its record, a trip to memory of its own.
  // Out of line: a second copy of dodaj inlined in rozwin's loop cost every
  // selection. That it is known is noted in the word's entry: no memory of
  // its own.
  __attribute__((noinline)) void samo(uint32_t slowo, unsigned v, uint64_t h, indeks::miejsce m) {
    if (slowa.sam(slowo)) return;
    dodaj(v, h, m);
    slowa.sam_znany(slowo);
    samotne = true;
  }

  // The hash of the full key of words slowa[0..K).
  uint64_t skrot(const uint32_t* slowa_, int K_) const {
    uint64_t h = 0;
    for (int i = 0; i < K_; ++i) h = dalej(h, slowa.czlonem(slowa_[i]));
    return h;
  }

  // The look for the full key of words s[0..K), whose hash is h: the key
  // found (r.nazwa), or where it would go.
  struct pelny { indeks::miejsce m; indeks::wynik r; };
  pelny znany(const uint32_t* s, uint64_t h) const {
    const indeks::miejsce m = gdzie(h);
    return {m, spis.szukaj(m, [&](uint64_t nazwa) { return rowne(nazwa, s, M, false); })};
  }
  // Adds the full key of the current record, whose hash is h, where its
  // look p found none, with no look of its own: nothing may be added in
  // between. It is new as the record was not found, and it is the first
  // of the record's keys added, so the look still holds.
  void dodaj_pelny(uint64_t h, const pelny& p) {
    ZAWSZE(!p.r.nazwa && spis.aktualne(p.m));
    if (n == NAJWIECEJ_KLUCZY) za_wiele_kluczy();
    nowy(h, p.m, p.r.q, uint64_t(biezacy) << K | M);
  }

  // Empties the set, at a cost in proportion to what the test case stored.
  void wyczysc() {
    if (samotne) slowa.zapomnij_samotne();  // some words may be kept
    samotne = false;
    slowa.wyczysc();
    spis.wyczysc();
    zapisane.zacznij(K);  // the room a large test case took goes back now, not once the next one's K is read
    w_ostatnim = 0;
    proba = {};
    n = 0;
  }

 private:
  zapis zapisane;  // the records that made keys, which name them
  int K = 0;
  unsigned M = 0;           // every word of a record, as a selection
  size_t biezacy = 0;       // the record whose keys are being added, in zapisane
  const uint32_t* obecny = nullptr;  // its words
  alignas(16) uint32_t ostatni[12] = {};  // the words of the record kept last, in its first K
  unsigned w_ostatnim = 0;  // which of those it has, as a mask: none before the first
  // For w_poprzednim. A break a few samples long: records that come to
  // share words, as after a table's unsorted head, get the match back soon.
  probka<MALE ? 16 : 1024, MALE ? 32 : 4096> proba;
  // Each selection v of them packed, where they are small: the words'
  // numbers plus one, in bw bits each, the first highest. The sequences of
  // numbers below 2^bw - 1 and their packed values match one for one.
  uint64_t spakowane[1024];
  bool spakowany = false;  // whether spakowane holds the current record's
  // Whether spakowany is worked out for the current record: only once a
  // candidate is to be confirmed. Records that add their every key, pairs
  // in random order, confirm none.
  bool spakowane_sa = false;
  unsigned bw = 0;
  uint64_t n = 0;           // keys held
  bool samotne = false;     // whether a word has its key alone noted (sam)

  indeks spis;       // where each key is, by its hash
  // Odd multipliers that spread a hash's bits over the index, two as for
  // the words: keys ending in words that differ in their last byte have
  // hashes that differ by one.
  uint64_t mieszaj[2];

  __attribute__((always_inline)) indeks::miejsce gdzie(uint64_t h) const { return spis.gdzie(rozrzuc(h, mieszaj[0], mieszaj[1])); }

  // Puts the new key of hash h, named `nazwa`, in slot q at place m, where
  // a look left it; where the index has no room, it makes room first (out
  // of line: rare, and inlined it cost every key).
  __attribute__((always_inline)) void nowy(uint64_t h, indeks::miejsce m, unsigned char* q, uint64_t nazwa) {
    if (const indeks::przeszkoda p = spis.wstaw(m, q, nazwa)) return nowy_po(p, h, nazwa);
    ++n;
  }
  __attribute__((noinline)) void nowy_po(indeks::przeszkoda p, uint64_t h, uint64_t nazwa) {
    do {
      spis.zrob_miejsce(p, nazwa, unsigned(K), double(n) * przyrost);
      const indeks::miejsce m = gdzie(h);
      p = spis.wstaw(m, spis.szukaj(m, [](uint64_t) { return false; }).q, nazwa);
    } while (p);
    ++n;
  }

  void obecnym(const uint32_t* s) {
    obecny = s;
    spakowane_sa = false;
  }
  __attribute__((noinline)) void spakuj() {
    const uint32_t* s = obecny;
    spakowane_sa = true;
    spakowany = true;
    for (int p = 0; p < K; ++p) spakowany &= s[p] < (uint64_t(1) << bw) - 1;
    if (!spakowany) return;
    spakowane[0] = 0;
    for (int p = 0; p < K; ++p)  // a choice of the words before p, then word p
      for (unsigned i = 0, krok = 1u << (K - p), nowe = krok / 2; i < (1u << p); ++i)
        spakowane[i * krok | nowe] = spakowane[i * krok] << bw | (uint64_t(s[p]) + 1);
  }

  // Whether the key named `nazwa` is the selection v of words s. The same
  // words in order spell the same text; without commas, only they do.
  // Where s's selections are packed (`spakowana`: s is the current record,
  // and spakowany) and the named record's words are as small, its
  // selection is packed alike, in K steps that do not branch on it, and
  // the two packed values compared; else the words are compared as they
  // are read, from the first (the top bit of a selection). Where a word of
  // the test case holds a comma and the words differ, the texts are
  // compared: most candidates are the key, and are confirmed by their words.
  bool rowne(uint64_t nazwa, const uint32_t* s, unsigned v, bool spakowana) const {
    return rowne_slowami(nazwa, s, v, spakowana) || (slowa.z_przecinkami() && rowne_tekstem(nazwa, s, v));
  }
  bool rowne_slowami(uint64_t nazwa, const uint32_t* s, unsigned v, bool spakowana) const {
    unsigned v2 = unsigned(nazwa) & M;
    const zapis::rekord r = zapisane[size_t(nazwa >> K)];
    if (spakowana && r.bs < bw) {
      uint64_t x = 0, P = r.calosc(), m = (uint64_t(1) << r.bs) - 1;
      const bool jedno = unsigned(K) * r.bs <= 64;  // the whole record in P
      for (int p = 0; p < K; ++p, P >>= r.bs) {
        const uint64_t w = (jedno ? P & m : r[p]) + 1;  // below 2^bw: r's words take fewer bits
        const uint64_t t = v2 >> (K - 1 - p) & 1;
        x = x << (bw * t) | (w & (0 - t));  // a branch here would be mispredicted half the time
      }
      return x == spakowane[v];
    }
    for (; v && v2;) {
      const unsigned ja = 31 - unsigned(__builtin_clz(v2)), jb = 31 - unsigned(__builtin_clz(v));
      if (r[K - 1 - int(ja)] != s[K - 1 - int(jb)]) return false;
      v2 ^= 1u << ja;
      v ^= 1u << jb;
    }
    return v == v2;  // both 0: as many words
  }
  __attribute__((noinline)) bool rowne_tekstem(uint64_t nazwa, const uint32_t* s, unsigned v) const {
    uint32_t a[10], b[10];
    const int na = wybierz(zapisane[size_t(nazwa >> K)], unsigned(nazwa) & M, a), nb = wybierz(s, v, b);
    return ten_sam_tekst(a, na, b, nb);
  }

  // The words of record r, kept or not, that selection v takes, in order,
  // into w; how many.
  template <class Rekord>
  int wybierz(const Rekord& r, unsigned v, uint32_t* w) const {
    int m = 0;
    for (; v; ++m) {
      const unsigned j = 31 - unsigned(__builtin_clz(v));
      w[m] = r[K - 1 - int(j)];
      v ^= 1u << j;
    }
    return m;
  }

  // Whether the words a[0..na) spell the text that b[0..nb) do. Wherever
  // both sides reach a word boundary they pass equal words unread.
  bool ten_sam_tekst(const uint32_t* a, int na, const uint32_t* b, int nb) const {
    const char *pa = nullptr, *pb = nullptr;
    size_t ra = 0, rb = 0;  // the unmatched bytes of each side's current word: pa[0..ra), pb[0..rb)
    int i = 0, j = 0;
    for (;;) {
      if (!ra && !rb) {
        if (i == na || j == nb) return i == na && j == nb;
        if (a[i] == b[j]) {
          ++i, ++j;
          continue;
        }
        slowa.tekst(a[i++], pa, ra);
        slowa.tekst(b[j++], pb, rb);
      } else if (!ra) {
        if (i == na) return false;
        slowa.tekst(a[i++], pa, ra);
      } else if (!rb) {
        if (j == nb) return false;
        slowa.tekst(b[j++], pb, rb);
      }
      const size_t k = ra < rb ? ra : rb;
      if (memcmp(pa, pb, k) != 0) return false;
      pa += k, pb += k;
      ra -= k, rb -= k;
    }
  }
};
