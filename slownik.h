// The distinct words of the current test case, numbered 0, 1, ... in order
// of arrival, each with its bytes and the hash of its text in a key.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include "odmiany.h"
#include "pamiec.h"
#include "skrot.h"

// The first comma in [p, e), or e. p[0..e-p+16) must be readable, as after
// every token (ZA_TOKENEM in czytnik.h), so that it is searched 16 bytes at
// a time.
inline const char* przecinek(const char* p, const char* e) {
#ifdef __SSE2__
  for (; p < e; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(','))));
    if (e - p < 16) m &= (1u << (e - p)) - 1;
    if (m) return p + __builtin_ctz(m);
  }
  return e;
#else
  while (p < e && *p != ',') ++p;
  return p;
#endif
}

class slownik {
 public:
  // A word in a key is the word and its comma. h is the hash of those bytes
  // (wielomian), which also finds the word here, and mnoznik is B^dl, so
  // that a key's hash extends by a word in one step, whatever it holds.
  struct slowo {
    size_t od, dl;       // its bytes, comma included: tekst[od..od+dl)
    uint64_t h, mnoznik;
    bool przecinki;      // whether it holds a comma of its own
    uint32_t sam = 0;    // the key set's number for the word alone, 0 until set (in padding)
  };

  explicit slownik(uint64_t ziarno)
      : skrot_(podstawa(ziarno)), mieszaj(rozsiej(ziarno) | 1), rozrzut{rozsiej(ziarno) | 1, rozsiej(ziarno) | 1} {
    rozszerz(8);
    tekst_ = static_cast<char*>(rezerwa(pojemnosc = 4096));
    podreczne = static_cast<skrytka*>(zerowe(size_t(1) << bity_skrytki, sizeof(skrytka)));
  }
  ~slownik() {
    oddaj(tekst_, pojemnosc);
    free(sloty);
    free(podreczne);
  }
  slownik(const slownik&) = delete;
  slownik& operator=(const slownik&) = delete;

  const slowo& operator[](uint32_t nr) const { return lista[nr]; }
  // Which numbering the words have: it changes whenever words are forgotten.
  uint64_t numeracja() const { return pokolenie; }
  const char* tekst(const slowo& s) const { return tekst_ + s.od; }
  bool przecinki(uint32_t nr) const { return lista[nr].przecinki; }

  // Notes the key set's number for word nr alone; zapomnij_samotne forgets
  // them all, for words kept into the next test case.
  void sam(uint32_t nr, uint32_t klucz) { lista[nr].sam = klucz; }
  void zapomnij_samotne() {
    for (slowo& w : lista) w.sam = 0;
  }

  // The hash of the word p[0..n) in a key, its comma included.
  uint64_t skrot(const char* p, size_t n) const { return skrot_.dalej(skrot_(p, n), ','); }
  // The hash h spread over 64 bits: its top bits pick the word's slot here.
  uint64_t miejsce(uint64_t h) const { return rozrzuc(h, rozrzut[0], rozrzut[1]); }

  // The number of the word p[0..n), given a new number if it is new.
  // p[0..n+16) must be readable, as after every token (ZA_TOKENEM): short
  // words are loaded 16 bytes at a time.
  uint32_t numer(const char* p, size_t n) {
    skrytka* s = nullptr;
    uint64_t a = 0, b = 0;
    if (n <= 16) {
      memcpy(&a, p, 8);
      memcpy(&b, p + 8, 8);
      a &= MASKI[n].a;
      b &= MASKI[n].b;
      s = &podreczne[(((a ^ n) * mieszaj) ^ (b * 0x9e3779b97f4a7c15ULL)) >> (64 - bity_skrytki)];
      if (s->pokolenie == pokolenie && s->a == a && s->b == b && s->dl == n) return s->nr;
    }
    const size_t znane = lista.size();
    const uint32_t nr = wpisz(p, n);
    if (!s) return nr;
    // A word known already, missed: once as many as the cache holds have
    // been, it is too small for the words that come again.
    if (nr < znane && ++chybione >> bity_skrytki && bity_skrytki < SKRYTKA_NAJWIECEJ)
      wiecej_skrytek();
    else
      *s = {a, b, pokolenie, uint32_t(n), nr};
    return nr;
  }

  // Makes ready for the next test case. Words are numbered for the keys of
  // one test case, but their numbers mean nothing to the count, so a few
  // words are kept: small test cases tend to repeat them, and then find them
  // in the cache. Many are forgotten, at a cost in proportion to their number.
  void wyczysc() {
    if (lista.size() <= ZOSTAJE && zajete <= 64 * ZOSTAJE) return;
    ++pokolenie;
    size_t poj = na_miare(lista.size());
    if (lista.capacity() > 2 * lista.size() && lista.capacity() > 1024)
      std::vector<slowo>().swap(lista);  // room for what this test case held, no more
    else
      lista.clear();
    if (pojemnosc > 2 * zajete && pojemnosc > 4096) {
      const size_t dl = zajete > 4096 ? zajete : 4096;
      try {  // nothing in it is kept
        char* mniejszy = static_cast<char*>(rezerwa(dl));
        oddaj(tekst_, pojemnosc);
        tekst_ = mniejszy;
        pojemnosc = dl;
      } catch (const std::bad_alloc&) {  // the larger room stays
      }
    }
    zajete = 0;
    if (maska + 1 > 2 * poj)
      rozszerz(poj);
    else
      memset(sloty, 0, (maska + 1) * sizeof *sloty);
  }

 private:
  std::vector<slowo> lista;  // by number
  char* tekst_ = nullptr;    // every word's bytes and comma, back to back
  size_t zajete = 0, pojemnosc = 0;
  uint32_t* sloty = nullptr;  // linear probing by h, at most half full: number + 1, or 0 if empty
  size_t maska = 0;
  int przesun = 0;    // 64 less the bits of a slot's number
  wielomian skrot_;   // the hash of texts under this run's base
  uint64_t mieszaj;   // odd multiplier that spreads short words over the cache
  // Odd multipliers that spread hashes over the slots. Two, with a fold
  // between: words that differ in their last byte have hashes that differ
  // by one, and one multiply piles such runs together under a few
  // multipliers in a hundred.
  uint64_t rozrzut[2];

  // A direct-mapped cache in front of it all for words of up to 16 bytes,
  // which spares most words their hash. A conflict only costs a miss, so
  // its cheap index needs no protection. Entries of earlier test cases are
  // told apart by the test case's generation rather than cleared.
  // It grows fourfold, to at most 2^16 entries (2 MiB), whenever it has
  // missed as many known words as it holds: a word it misses costs three
  // trips to memory, its slot, its entry and its bytes, and on `skewed`
  // (86,000 words) 2^11 entries held half the words read, 2^16 all but a
  // tenth. Only misses of words known already count: words met once each
  // never grow it.
  struct skrytka { uint64_t a, b, pokolenie; uint32_t dl, nr; };
  static constexpr int SKRYTKA_BITY = MALE ? 2 : 11, SKRYTKA_NAJWIECEJ = MALE ? 4 : 16;
  int bity_skrytki = SKRYTKA_BITY;
  uint64_t chybione = 0;  // known words it has missed since it last grew
  static constexpr size_t ZOSTAJE = MALE ? 4 : 1024;  // words kept from one test case to the next
  skrytka* podreczne = nullptr;
  uint64_t pokolenie = 1;

  // This run's base, drawn from its seed; 1 in the test build whose hash
  // is a text's length.
  static uint64_t podstawa(uint64_t& ziarno) {
    const uint64_t B = 2 + rozsiej(ziarno) % (M61 - 2);
#ifdef SLABY_SKROT
    (void)B;
    return 1;
#else
    return B;
#endif
  }

  size_t dom(uint64_t h) const { return size_t(miejsce(h) >> przesun); }

  void rozszerz(size_t poj) {
    uint32_t* nowe = static_cast<uint32_t*>(zerowe(poj, sizeof *nowe));
    free(sloty);
    sloty = nowe;
    maska = poj - 1;
    przesun = 64 - __builtin_ctzll(poj);
    for (size_t i = 0; i < lista.size(); ++i) {
      size_t j = dom(lista[i].h);
      while (sloty[j]) j = (j + 1) & maska;
      sloty[j] = uint32_t(i + 1);
    }
  }

  void wiecej_skrytek() {
    const int bity = std::min(bity_skrytki + 2, SKRYTKA_NAJWIECEJ);
    skrytka* nowe = static_cast<skrytka*>(zerowe(size_t(1) << bity, sizeof(skrytka)));
    free(podreczne);
    podreczne = nowe;
    bity_skrytki = bity;
    chybione = 0;
  }

  uint32_t wpisz(const char* p, size_t n) {
    const uint64_t h = skrot(p, n);
    size_t j = dom(h);
    for (; sloty[j]; j = (j + 1) & maska) {
      const slowo& w = lista[sloty[j] - 1];
      if (w.h == h && w.dl == n + 1 && memcmp(tekst_ + w.od, p, n) == 0) return sloty[j] - 1;
    }
    if (lista.size() == UINT32_MAX) throw std::length_error("more than 4294967295 distinct words");
    if (zajete + n + 1 > pojemnosc) {  // a long word's room comes from the kernel and grows without a copy
      size_t poj = pojemnosc;
      while (poj < zajete + n + 1) poj *= 2;
      tekst_ = static_cast<char*>(powieksz(tekst_, pojemnosc, poj));
      pojemnosc = poj;
    }
    memcpy(tekst_ + zajete, p, n);
    tekst_[zajete + n] = ',';
    // Only whether the word holds a comma is needed: the search stops at the first.
    lista.push_back({zajete, n + 1, h, skrot_.potega(n + 1), przecinek(p, p + n) != p + n});
    zajete += n + 1;
    uint32_t nr = uint32_t(lista.size() - 1);
    if (2 * lista.size() > maska + 1)
      rozszerz(2 * (maska + 1));
    else
      sloty[j] = nr + 1;
    return nr;
  }
};
