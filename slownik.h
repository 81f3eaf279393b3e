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
    uint32_t sam;      // whether the key set holds the word alone: 0 until noted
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
    oddaj(sloty, dlugosc * sizeof *sloty);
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

  // Fetches word nr's entry ahead of czlonem.
  void przygotuj(uint32_t nr) const { pobierz(&lista[nr]); }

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

  // Whether the key set holds word nr alone, once noted; zapomnij_samotne
  // forgets them all, for words kept into the next test case.
  bool sam(uint32_t nr) const { return lista[nr].sam; }
  void sam_znany(uint32_t nr) { lista[nr].sam = 1; }
  // Whether a word numbered may hold a comma: until one does, a key's text
  // splits into its words one way only.
  bool z_przecinkami() const { return przecinkowe; }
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
  // need stay so only until this returns: a word is copied as it is put off.
  void odloz(const char* p, size_t n, uint32_t* nr) {
    if (n > 16) return odloz_dlugi(p, n, nr);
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
    w_kolejce(c, skrot(p, n), nr);
  }

  // Numbers every word put off, in passes, so that each finds in cache what
  // the one before fetched: from the slots fetched as the words were put
  // off, the entries of the words that may be known; from those entries,
  // the bytes of long words, kept apart; then each word is looked up in turn.
  __attribute__((noinline)) void zalatw() {
    bool dlugi = false;
    for (unsigned i = 0; i < czeka; ++i) {
      czekajacy& c = kolejka[i];
      c.kandydat = kandydat(c.x);
      if (c.kandydat) pobierz(&lista[c.kandydat - 1]);
      dlugi |= c.n >= W_WPISIE;
    }
    if (dlugi)
      for (unsigned i = 0; i < czeka; ++i) {
        const czekajacy& c = kolejka[i];
        if (c.n < W_WPISIE || !c.kandydat) continue;
        const char* t;
        size_t m;
        tekst(c.kandydat - 1, t, m);
        if (m == c.n + 1) pobierz(t);  // in the arena: a word in its entry is shorter
      }
    for (unsigned i = 0; i < czeka; ++i) {
      const czekajacy& c = kolejka[i];
      const bool krotkie = c.n <= 16;
      char slowo[16 + 16];  // as wpisz takes a short word: its bytes, its comma, zeros
      if (krotkie) {
        memcpy(slowo, &c.a, 8);
        memcpy(slowo + 8, &c.b, 8);
        memset(slowo + 16, 0, 16);
        slowo[c.n] = ',';
      }
      const char* p = krotkie ? slowo : dlugie + c.a;
      // The word whose tag the first pass met is most often this one: then
      // its slot is not looked for again.
      const uint32_t nr = c.kandydat && rowne(lista[c.kandydat - 1], p, c.n) ? c.kandydat - 1 : wpisz(p, c.n, c.h, c.x);
      *c.nr = nr;
      if (krotkie) w_skrytce(c) = {c.a, c.b, pokolenie, uint32_t(c.n), nr};
    }
    czeka = 0;
    zajete_w_kolejce = 0;
  }

  // Makes ready for the next test case. Words are numbered for the keys of
  // one test case, but their numbers mean nothing to the count, so a few
  // words are kept: small test cases tend to repeat them, and then find them
  // in the cache. Many are forgotten, at a cost in proportion to their number.
  void wyczysc() {
    czeka = 0;  // what a test case cut short by an error had put off is dropped
    zajete_w_kolejce = 0;
    if (ile_ <= ZOSTAJE && zajete <= 64 * ZOSTAJE) return;
    // The slots first: should the smaller table not be had, nothing has
    // changed. They keep room for as many words, unless that is more than
    // a table kept between test cases may take.
    const size_t domy = na_miare(ile_, sizeof *sloty);
    if (domow > 2 * domy || dlugosc * sizeof *sloty > TRZYMANA) {
      const size_t stare = dlugosc;
      oddaj(nowe_sloty(domy), stare * sizeof *sloty);
    } else {
      memset(sloty, 0, dlugosc * sizeof *sloty);
    }
    ++pokolenie;
    // Room for what this test case held, no more, and none past what a
    // table kept between test cases may take.
    if ((miejsc > 2 * ile_ && miejsc > 1024) || miejsc * sizeof(slowo) > TRZYMANA) {
      oddaj(lista, miejsc * sizeof(slowo));
      lista = nullptr;
      miejsc = 0;
    }
    ile_ = 0;
    przecinkowe = false;
    if ((pojemnosc > 2 * zajete && pojemnosc > 4096) || pojemnosc > TRZYMANA) {  // nothing in it is kept
      oddaj(tekst_, pojemnosc);
      tekst_ = nullptr;
      pojemnosc = 0;
    }
    zajete = 0;
  }

 private:
  slowo* lista = nullptr;  // by number: grown by whole pages, which move without a copy
  size_t ile_ = 0, miejsc = 0;
  bool przecinkowe = false;  // whether a word numbered holds a comma
  char* tekst_ = nullptr;  // the bytes and comma of every word too long for its entry, back to back
  size_t zajete = 0, pojemnosc = 0;
  // Linear probing with the slots of a run in the order of their homes,
  // at most 3/4 full. A slot is the top 32 bits of the spread hash (its
  // tag), above the word's number + 1; 0 is an empty slot. The tag picks
  // its home among `domow` by multiply-shift, which keeps homes in the
  // order of tags for any number of homes, and slots are kept in the order
  // of their tags (an insert shifts the rest of its run up one), so that:
  //  - a probe passes other words without reading their entries, and stops
  //    at the first tag past its own;
  //  - runs do not wrap: a tail past the last home takes the runs that
  //    spill, and its last slot always stays empty, ending every probe;
  //  - a growth moves each slot to a place at or past its old one, reading
  //    no entry, so the table grows where it is and never holds two copies
  //    of itself: a word's slot costs 8 bytes over a load of 3/8 to 3/4.
  //    Growing by half, up to 0.85 full, took 11 bytes a word off the peak
  //    just past a growth, but known words took a fifth longer on `tokens`.
  // Up to 2^32 homes, as many as tags tell apart, and past that the table
  // would be larger than its words' entries could ever be on any machine:
  // then only the tail grows.
  uint64_t* sloty = nullptr;
  size_t domow = 0, dlugosc = 0;  // homes; slots, the tail's included
  size_t prog = 0;                // the most words before the homes grow
  static constexpr size_t BIEG = MALE ? 4 : 4096;
  uint64_t bieg[BIEG];  // a run taken out while the table grows: longer ones are all but impossible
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
  // or for a word of more than 16 bytes where in `dlugie` they are (a);
  // its length, its hash and that spread (miejsce), where its number goes,
  // and the word + 1 whose tag its slot's run holds, if any (kandydat).
  struct czekajacy { uint64_t a, b; size_t n; uint64_t h, x; uint32_t* nr; uint32_t kandydat; };
  static constexpr unsigned KOLEJKA = MALE ? 3 : 32;
  static constexpr size_t DLUGI = MALE ? 24 : 240;  // the longest word put off
  czekajacy kolejka[KOLEJKA];
  unsigned czeka = 0;
  char dlugie[KOLEJKA * (DLUGI + 16)];  // the long words put off, back to back
  size_t zajete_w_kolejce = 0;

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

  // The home of a slot, or of a spread hash, among `domow`, from its tag.
  static size_t dom_w(uint64_t x, size_t domow_) { return size_t(((x >> 32) * domow_) >> 32); }
  size_t dom(uint64_t x) const { return dom_w(x, domow); }

  // The word + 1 whose slot holds the tag of the spread hash x, or 0.
  uint32_t kandydat(uint64_t x) const {
    const uint64_t znak = x >> 32;
    uint64_t v;
    for (size_t j = dom(x); (v = sloty[j]) && v >> 32 <= znak; ++j)
      if (v >> 32 == znak) return uint32_t(v);
    return 0;
  }

  // The tail past `domy` homes: runs spill a few slots past their last home.
  static size_t ogon(size_t domy) { return (MALE ? 1 : 16) + domy / 64; }

  // Empty slots for domy homes in place of the old ones, which are
  // returned to be freed. Nothing changes if there is no memory.
  uint64_t* nowe_sloty(size_t domy) {
    uint64_t* const stare = sloty;
    sloty = static_cast<uint64_t*>(tablica((domy + ogon(domy)) * sizeof *sloty));
    domow = domy;
    dlugosc = domy + ogon(domy);
    prog = domow * 3 / 4;
    return stare;
  }

  // Puts slot v at j, where its tag belongs, shifting the rest of its run
  // up one. A run that would reach the last slot, which ends every probe,
  // gets a longer tail first: nothing moves for it.
  void wstaw(size_t j, uint64_t v) {
    size_t e = j;
    while (sloty[e]) ++e;
    if (e == dlugosc - 1) {
      const size_t nowa = dlugosc + ogon(domow);
      sloty = static_cast<uint64_t*>(powieksz(sloty, dlugosc * sizeof *sloty, nowa * sizeof *sloty));
      dlugosc = nowa;
    }
    for (; e > j; --e) sloty[e] = sloty[e - 1];  // a run is short
    sloty[j] = v;
  }

  // Twice the homes, holding the slots there are, in place. Slot
  // i of old home h sits at max(h, the slot before + 1), and so it does
  // after, at its new home h' ≥ h: by induction its new place is at or
  // past its old one. A run's new places stay below the next run's new
  // start, which is its first slot's new home, so runs are moved one at a
  // time from the last: each taken out, its slots emptied, and laid down
  // again, over slots empty already or its own.
  __attribute__((noinline)) void rosnij() {
    if (domow >= (uint64_t(1) << 32)) {  // tags tell no more homes apart
      prog = SIZE_MAX;
      return;
    }
    const size_t domy = std::min<size_t>(2 * domow, uint64_t(1) << 32);
    // The new tail must pass the last run's new end.
    size_t od = dlugosc - 1, koniec = 0;
    while (od && !sloty[od - 1]) --od;
    while (od && sloty[od - 1]) --od;
    for (size_t j = od; sloty[j]; ++j) koniec = std::max(koniec, dom_w(sloty[j], domy)) + 1;
    const size_t nowa = std::max(domy + ogon(domy), koniec + 1);
    sloty = static_cast<uint64_t*>(dopelnij(sloty, dlugosc * sizeof *sloty, nowa * sizeof *sloty));
    uint64_t* const t = sloty;  // a local: the stores below could alias the field
    for (size_t j = dlugosc; j-- > 0;) {
      if (!t[j]) continue;
      const size_t do_ = j + 1;
      while (j && t[j - 1]) --j;
      przenies(t, j, do_, domy);
    }
    domow = domy;
    dlugosc = nowa;
    prog = domow * 3 / 4;
  }

  // Moves the run t[od..do_) to its places among `domy` homes, each at or
  // past its old one. Where its first slot's new home is past its end, as
  // for all runs but those near the table's start, it moves slot by slot.
  // Otherwise it is taken out whole, where it fits `bieg`; a longer run,
  // which only a hash that piles words up makes, is laid down from its
  // last slot, each slot's place found again from the run's start: no
  // slot below it has moved yet.
  void przenies(uint64_t* t, size_t od, size_t do_, size_t domy) {
    const size_t m = do_ - od;
    const uint64_t* z = t + od;  // where the run is read from
    if (dom_w(t[od], domy) < do_) {
      if (m > BIEG) return przenies_dlugi(t, od, m, domy);
      memcpy(bieg, z, m * sizeof *t);
      memset(t + od, 0, m * sizeof *t);
      z = bieg;
    }
    for (size_t i = 0, k = 0; i < m; ++i) {
      const uint64_t v = z[i];
      if (z != bieg) t[od + i] = 0;  // read, and below every new place
      k = std::max(k, dom_w(v, domy));
      t[k++] = v;
    }
  }

  void przenies_dlugi(uint64_t* t, size_t od, size_t m, size_t domy) {
    for (size_t i = m; i-- > 0;) {
      size_t k = 0;
      for (size_t l = 0; l <= i; ++l) k = std::max(k, dom_w(t[od + l], domy)) + 1;  // slot i's new place + 1
      const uint64_t v = t[od + i];
      t[od + i] = 0;
      t[k - 1] = v;
    }
  }

  // odloz for a word of more than 16 bytes, out of line: such words are
  // rarer, and their copy and hash would crowd the callers' loops.
  __attribute__((noinline)) void odloz_dlugi(const char* p, size_t n, uint32_t* nr) {
    const uint64_t h = skrot(p, n);
    if (n > DLUGI) {  // its hash outweighs a trip to memory: looked up now, after those before it
      zalatw();
      *nr = wpisz(p, n, h, miejsce(h));
      return;
    }
    // Room for every word a batch can hold, 16 bytes past each, so that it
    // is copied 16 bytes at a time, as p[0..n+16) is readable: a long word
    // never waits for one before it.
    czekajacy& c = kolejka[czeka];
    c.a = zajete_w_kolejce;
    c.n = n;
    for (size_t i = 0; i < n; i += 16) memcpy(dlugie + zajete_w_kolejce + i, p + i, 16);
    zajete_w_kolejce += n + 16;
    w_kolejce(c, h, nr);
  }

  // Puts off word c, whose hash is h, fetching its slot.
  void w_kolejce(czekajacy& c, uint64_t h, uint32_t* nr) {
    c.h = h;
    c.x = miejsce(h);
    c.nr = nr;
    pobierz(&sloty[dom(c.x)]);
    if (++czeka == KOLEJKA) zalatw();
  }

  // The number of the word p[0..n), whose hash is h, spread x; a new
  // number if it is new. p[0..n+16) is readable, and a word short enough for its entry
  // comes as its entry keeps it: 16 bytes, the word, its comma and zeros,
  // compared and copied whole.
  uint32_t wpisz(const char* p, size_t n, uint64_t h, uint64_t x) {
    ZAWSZE(n >= W_WPISIE || (p[n] == ',' && !memcmp(p + n + 1, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", W_WPISIE - n - 1)));
    ZAWSZE(x == miejsce(h));
    const uint64_t znak = x >> 32;
    size_t j = dom(x);
    for (uint64_t v; (v = sloty[j]) && v >> 32 <= znak; ++j)
      if (v >> 32 == znak && rowne(lista[uint32_t(v) - 1], p, n)) return uint32_t(v) - 1;
    if (ile_ == UINT32_MAX) throw std::length_error("more than 4294967295 distinct words");
    if (ile_ == miejsc) {
      // An eighth more each time: the pages are moved, not copied, and the
      // address space reserved stays close to what the entries take, for
      // a run under an address-space limit. They are written in order, so
      // the system is asked for them as they are reserved.
      const size_t nowe = miejsc + std::max<size_t>(miejsc / 8, 64);
      if (!starczy((nowe - miejsc) * sizeof(slowo))) throw std::bad_alloc();
      lista = static_cast<slowo*>(lista ? powieksz(lista, miejsc * sizeof(slowo), nowe * sizeof(slowo))
                                        : rezerwa(nowe * sizeof(slowo)));
      miejsc = nowe;
    }
    slowo& w = lista[ile_];
    w.h = h;
    w.sam = 0;
    w.opis = przecinek(p, p + n) != p + n ? PRZECINKI : 0;  // the search stops at the first
    przecinkowe |= w.opis != 0;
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
    const uint32_t nr = uint32_t(ile_);
    wstaw(j, znak << 32 | (uint64_t(nr) + 1));
    ++ile_;
    if (ile_ > prog) rosnij();  // should it fail, the table still holds every word
    return nr;
  }
};
