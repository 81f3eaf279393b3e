// The distinct words of the current test case, numbered 0, 1, ... in order
// of arrival, each with its bytes and the hash of its text in a key.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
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
  // A word's entry, 32 bytes. A word in a key is the word and its comma, dl
  // bytes. Up to 16 of them are kept here, so that confirming a short word
  // reads nothing but its entry; a longer word's are in tekst_, and the
  // entry has where and how many.
  struct slowo {
    uint64_t h;        // the hash of the word and its comma (wielomian)
    uint32_t sam;      // the key set's number for the word alone, 0 until set
    uint32_t opis;     // dl if the bytes are here, else 0; PRZECINKI if it holds a comma of its own
    char bajty[16];    // the bytes, comma and zeros, or the offset and length in tekst_
  };
  static constexpr uint32_t PRZECINKI = uint32_t(1) << 31;
  static constexpr size_t W_WPISIE = sizeof(slowo::bajty);

 public:
  explicit slownik(uint64_t ziarno)
      : skrot_(podstawa(ziarno)), mieszaj(rozsiej(ziarno) | 1), rozrzut{rozsiej(ziarno) | 1, rozsiej(ziarno) | 1} {
    nowe_sloty(8);
    podreczne = static_cast<skrytka*>(zerowe(size_t(1) << BITY_SKRYTKI, sizeof(skrytka)));
  }
  ~slownik() {
    if (tekst_) oddaj(tekst_, pojemnosc);
    if (lista) oddaj(lista, miejsc * sizeof(slowo));
    oddaj(sloty, (maska + 1) * sizeof *sloty);
    free(podreczne);
  }
  slownik(const slownik&) = delete;
  slownik& operator=(const slownik&) = delete;

  size_t ile() const { return ile_; }
  // Which numbering the words have: it changes whenever words are forgotten.
  uint64_t numeracja() const { return pokolenie; }

  // What word nr adds to the hash of a key it follows: H(k w) = H(k) *
  // mnoznik + h. mnoznik is B^dl, a lookup for all but long words.
  struct czlon { uint64_t h, mnoznik; };
  czlon czlonem(uint32_t nr) const { return {lista[nr].h, skrot_.potega(dl(lista[nr]))}; }

  // Word nr's bytes and comma: p[0..n).
  void tekst(uint32_t nr, const char*& p, size_t& n) const {
    const slowo& w = lista[nr];
    if (w.opis & ~PRZECINKI) {
      p = w.bajty;
      n = w.opis & ~PRZECINKI;
    } else {
      uint64_t od;
      memcpy(&od, w.bajty, 8);
      memcpy(&n, w.bajty + 8, 8);
      p = tekst_ + od;
    }
  }
  bool przecinki(uint32_t nr) const { return lista[nr].opis & PRZECINKI; }

  // The key set's number for word nr alone, 0 until noted; zapomnij_samotne
  // forgets them all, for words kept into the next test case.
  uint32_t sam(uint32_t nr) const { return lista[nr].sam; }
  void sam(uint32_t nr, uint32_t klucz) { lista[nr].sam = klucz; }
  void zapomnij_samotne() {
    for (size_t i = 0; i < ile_; ++i) lista[i].sam = 0;
  }

  // The hash of the word p[0..n) in a key, its comma included.
  uint64_t skrot(const char* p, size_t n) const { return skrot_.dalej(skrot_(p, n), ','); }
  // The hash h spread over 64 bits: its top bits pick the word's slot here.
  uint64_t miejsce(uint64_t h) const { return rozrzuc(h, rozrzut[0], rozrzut[1]); }

  // Sets *nr to the number of the word p[0..n), a new number if the word is
  // new, by the time zalatw returns. The lookups of the words put off
  // together overlap in memory instead of each waiting for the one before.
  // p[0..n+16) must be readable, as after every token (ZA_TOKENEM), and
  // need stay so only until this returns.
  void odloz(const char* p, size_t n, uint32_t* nr) {
    if (n > 16) {  // a long word is not copied: it is looked up now, after those before it
      zalatw();
      *nr = wpisz(p, n, skrot(p, n));
      return;
    }
    czekajacy& c = kolejka[czeka];
    memcpy(&c.a, p, 8);
    memcpy(&c.b, p + 8, 8);
    c.a &= MASKI[n].a;
    c.b &= MASKI[n].b;
    c.n = n;
    const skrytka& s = w_skrytce(c);
    if (s.pokolenie == pokolenie && s.a == c.a && s.b == c.b && s.dl == n) {
      *nr = s.nr;
      pobierz(&lista[s.nr]);  // for the keys that read it next
      return;
    }
    c.h = skrot(p, n);
    c.nr = nr;
    pobierz(&sloty[dom(miejsce(c.h))]);
    if (++czeka == KOLEJKA) zalatw();
  }

  // Numbers every word put off, in two passes, so that the second finds
  // in cache what the first fetched: the entries of the words that may be
  // known are fetched, from the slots fetched as they were put off; then
  // each word is looked up in turn.
  void zalatw() {
    for (unsigned i = 0; i < czeka; ++i) {
      const uint64_t x = miejsce(kolejka[i].h), znak = x >> 32;
      for (size_t j = dom(x); sloty[j]; j = (j + 1) & maska)
        if (sloty[j] >> 32 == znak) {
          pobierz(&lista[uint32_t(sloty[j]) - 1]);
          break;
        }
    }
    for (unsigned i = 0; i < czeka; ++i) {
      const czekajacy& c = kolejka[i];
      char slowo[16 + 16] = {};  // as wpisz takes a short word: its bytes, its comma, zeros
      memcpy(slowo, &c.a, 8);
      memcpy(slowo + 8, &c.b, 8);
      slowo[c.n] = ',';
      w_skrytce(c) = {c.a, c.b, pokolenie, uint32_t(c.n), *c.nr = wpisz(slowo, c.n, c.h)};
    }
    czeka = 0;
  }

  // Makes ready for the next test case. Words are numbered for the keys of
  // one test case, but their numbers mean nothing to the count, so a few
  // words are kept: small test cases tend to repeat them, and then find them
  // in the cache. Many are forgotten, at a cost in proportion to their number.
  void wyczysc() {
    czeka = 0;  // what a test case cut short by an error had put off is dropped
    if (ile_ <= ZOSTAJE && zajete <= 64 * ZOSTAJE) return;
    // The slots first: should the smaller table not be had, nothing has changed.
    const size_t poj = na_miare(ile_);
    if (maska + 1 > 2 * poj) {
      const size_t stara_maska = maska;
      oddaj(nowe_sloty(poj), (stara_maska + 1) * sizeof *sloty);
    } else {
      memset(sloty, 0, (maska + 1) * sizeof *sloty);
    }
    ++pokolenie;
    if (miejsc > 2 * ile_ && miejsc > 1024) {  // room for what this test case held, no more
      oddaj(lista, miejsc * sizeof(slowo));
      lista = nullptr;
      miejsc = 0;
    }
    ile_ = 0;
    if (pojemnosc > 2 * zajete && pojemnosc > 4096) {  // nothing in it is kept
      oddaj(tekst_, pojemnosc);
      tekst_ = nullptr;
      pojemnosc = 0;
    }
    zajete = 0;
  }

 private:
  slowo* lista = nullptr;  // by number: grown by whole pages, which move without a copy
  size_t ile_ = 0, miejsc = 0;
  char* tekst_ = nullptr;  // the bytes and comma of every word too long for its entry, back to back
  size_t zajete = 0, pojemnosc = 0;
  // Linear probing, at most 3/4 full. A slot is the top 32 bits of the
  // spread hash, above the word's number + 1; 0 is an empty slot. Those
  // bits pick its home too, so a growth moves slots without reading an
  // entry, and a probe passes other words without reading theirs. Up to
  // 2^32 slots: past that the table would be larger than its words' entries
  // could ever be on any machine, and it stops growing, with a free slot left.
  uint64_t* sloty = nullptr;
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
  // which spares a word met again its slot and its entry. A conflict only
  // costs a miss, so its cheap index needs no protection. Entries of
  // earlier test cases are told apart by the test case's generation rather
  // than cleared. It stays at 2^11 entries (64 KiB), in the core's own
  // cache: with lookups batched, one of 2^16 entries (2 MiB), grown as it
  // missed known words, cost 8% of the time on `skewed` (86,000 words) and
  // 7% on millions of distinct words, each fetch of it a trip to memory of
  // its own.
  struct skrytka { uint64_t a, b, pokolenie; uint32_t dl, nr; };
  static constexpr int BITY_SKRYTKI = MALE ? 2 : 11;
  static constexpr size_t ZOSTAJE = MALE ? 4 : 1024;  // words kept from one test case to the next
  skrytka* podreczne = nullptr;
  uint64_t pokolenie = 1;

  // The words put off (odloz), at most KOLEJKA: each one's bytes, masked,
  // its length, its hash, and where its number goes.
  struct czekajacy { uint64_t a, b; size_t n; uint64_t h; uint32_t* nr; };
  static constexpr unsigned KOLEJKA = MALE ? 3 : 32;
  czekajacy kolejka[KOLEJKA];
  unsigned czeka = 0;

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

  skrytka& w_skrytce(const czekajacy& c) const {
    return podreczne[(((c.a ^ c.n) * mieszaj) ^ (c.b * 0x9e3779b97f4a7c15ULL)) >> (64 - BITY_SKRYTKI)];
  }

  static size_t dl(const slowo& w) {
    if (w.opis & ~PRZECINKI) return w.opis & ~PRZECINKI;
    size_t n;
    memcpy(&n, w.bajty + 8, 8);
    return n;
  }

  // Whether entry w is the word p[0..n), given as wpisz takes it.
  bool rowne(const slowo& w, const char* p, size_t n) const {
    const uint32_t d = w.opis & ~PRZECINKI;
    if (d) return d == n + 1 && memcmp(w.bajty, p, W_WPISIE) == 0;
    uint64_t od, m;
    memcpy(&od, w.bajty, 8);
    memcpy(&m, w.bajty + 8, 8);
    return m == n + 1 && memcmp(tekst_ + od, p, n) == 0;
  }

  size_t dom(uint64_t x) const { return size_t(x >> przesun); }

  // Empty slots, poj of them, a power of two, in place of the old ones,
  // which are returned to be freed. Nothing changes if there is no memory.
  uint64_t* nowe_sloty(size_t poj) {
    uint64_t* const stare = sloty;
    sloty = static_cast<uint64_t*>(tablica(poj * sizeof *sloty));
    maska = poj - 1;
    przesun = 64 - __builtin_ctzll(poj);
    return stare;
  }

  // Twice the slots, holding those there are: a slot's home is read off its
  // own top bits.
  void rozszerz() {
    const size_t stara_maska = maska;
    uint64_t* const stare = nowe_sloty(2 * (maska + 1));
    for (size_t i = 0; i <= stara_maska; ++i) {
      if (!stare[i]) continue;
      size_t j = dom(stare[i]);
      while (sloty[j]) j = (j + 1) & maska;
      sloty[j] = stare[i];
    }
    oddaj(stare, (stara_maska + 1) * sizeof *stare);
  }

  // The number of the word p[0..n), whose hash is h; a new number if it is
  // new. p[0..n+16) is readable, and a word short enough for its entry
  // comes as its entry keeps it: 16 bytes, the word, its comma and zeros,
  // compared and copied whole.
  uint32_t wpisz(const char* p, size_t n, uint64_t h) {
    ZAWSZE(n >= W_WPISIE || (p[n] == ',' && !memcmp(p + n + 1, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", W_WPISIE - n - 1)));
    const uint64_t x = miejsce(h), znak = x >> 32;
    size_t j = dom(x);
    for (; sloty[j]; j = (j + 1) & maska)
      if (sloty[j] >> 32 == znak && rowne(lista[uint32_t(sloty[j]) - 1], p, n)) return uint32_t(sloty[j]) - 1;
    if (ile_ == UINT32_MAX) throw std::length_error("more than 4294967295 distinct words");
    if (ile_ == miejsc) {
      const size_t nowe = miejsc ? 2 * miejsc : 64;
      lista = static_cast<slowo*>(lista ? powieksz(lista, miejsc * sizeof(slowo), nowe * sizeof(slowo))
                                        : rezerwa(nowe * sizeof(slowo)));
      miejsc = nowe;
    }
    slowo& w = lista[ile_];
    w.h = h;
    w.sam = 0;
    w.opis = przecinek(p, p + n) != p + n ? PRZECINKI : 0;  // the search stops at the first
    if (n < W_WPISIE) {
      memcpy(w.bajty, p, W_WPISIE);
      w.opis |= uint32_t(n + 1);
    } else {
      if (!tekst_) {
        tekst_ = static_cast<char*>(rezerwa(4096));
        pojemnosc = 4096;
      }
      if (zajete + n + 1 > pojemnosc) {  // a long word's room comes from the kernel and grows without a copy
        size_t poj = pojemnosc;
        while (poj < zajete + n + 1) poj *= 2;
        tekst_ = static_cast<char*>(powieksz(tekst_, pojemnosc, poj));
        pojemnosc = poj;
      }
      memcpy(tekst_ + zajete, p, n);
      tekst_[zajete + n] = ',';
      const uint64_t dl_ = n + 1;
      memcpy(w.bajty, &zajete, 8);
      memcpy(w.bajty + 8, &dl_, 8);
      zajete += n + 1;
    }
    const uint32_t nr = uint32_t(ile_++);
    sloty[j] = znak << 32 | (uint64_t(nr) + 1);
    if (4 * ile_ > 3 * (maska + 1) && maska < UINT32_MAX) rozszerz();
    return nr;
  }
};
