// The keys of a test case while its words hold no commas and their numbers
// are small. Such a key is its words' numbers, each plus one, packed into b
// bits apiece of a slot's low 44, or, for K of 3 or 4 once a word outgrew
// those, of all 64: without commas a text splits into its words one way
// only, so two keys are the same exactly when their packed values are. One
// key costs one look, with nothing to confirm. A record that does not fit
// ends this form: its keys move to the full set.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>
#include "odmiany.h"
#include "pamiec.h"
#include "poprzedni.h"
#include "skrot.h"
#include "slownik.h"

class zwarte {
  // A slot is 8 bytes: the key in its low BITY bits, and above them the
  // record that made it, which names the key in the full set. So a key
  // added is one trip to memory, and the table two thirds of one whose
  // slot held the record's number beside a key of 64 bits. The cost: a
  // word numbered past 2^b - 2, b = 44 / K, ends this form sooner.
  // Except where K is 3 or 4 (szeroki, "wide"): there a word past the
  // room packs the keys again in 64 / K bits a word, the whole slot, and
  // the hand-over names each key by a record it finds that holds it. A
  // table of four columns, one of them a name per record, stays packed to
  // 65,535 words, not 2047. The finding costs 2^K - 1 looks a record kept,
  // once; the keys stay wide only while that is about 4 looks a key at most
  // (tanio), and widen only where they are expected to stay packed to the
  // end (szerzej). K = 2 never widens: each word alone is a key, and
  // 2^22 - 1 of them pass NAJWIECEJ.
  static constexpr int BITY = MALE ? 16 : 44;
  static constexpr uint64_t KLUCZ = (uint64_t(1) << BITY) - 1;
  static constexpr int SZEROKI_OD = 3, SZEROKI_DO = 4;  // the words a record has where keys widen
  bool szeroki = false;                 // whether the keys are wide: the whole slot
  // A slot's key, where it is known when compiled whether the keys are
  // wide: a mask held in a register cost every pair 7 instructions a record.
  template <bool SZ>
  static uint64_t klucz_wpisu(uint64_t wpis) { return SZ ? wpis : wpis & KLUCZ; }
  // A slot for key k that record nr made.
  template <bool SZ>
  static uint64_t wpis(uint64_t k, uint32_t nr) { return SZ ? k : k | uint64_t(nr) << BITY; }
  uint64_t klucz_wpisu(uint64_t wpis) const { return szeroki ? wpis : klucz_wpisu<false>(wpis); }
  // Linear probing, at most half full; 0 is an empty slot (no key is empty).
  uint64_t* t = nullptr;
  size_t maska = 0, n = 0;
  // Records kept: each added its full key, which holds its words, so
  // they are kept nowhere else until the full set takes over.
  uint32_t rekordow = 0;
  size_t szukan = 0;  // looks for keys that were not held already: each added one, or found one
  size_t ocena = 0;   // keys up to which packing pays without a look at the forecast (oplaca)
  int przesun = 0;  // 64 less the bits of a slot's number
  int K = 0, b = 0;
  int N = 0, czytane = 0;  // the test case's records, and those read before the one being packed
  size_t slow = 0;         // the words numbered by the one being packed
  size_t n_wzrostu = 0;    // the keys at the last growth,
  size_t s_wzrostu = 0;    // the words numbered then,
  double r_wzrostu = 0;    // the records read then,
  double t_wzrostu = 0;    // and the keys a record between it and the one before (rosnij)
  uint64_t mieszaj[2];  // odd, random per run: a crafted input can't aim keys at one place
  bool czynny = false;

  // Up to this many keys this form is the faster, with nothing to confirm;
  // beyond, the full set costs far less memory, and it alone enforces the
  // limit on keys.
  static constexpr size_t POCZATKOWA = MALE ? 8 : 64;  // slots of a new table
  static constexpr size_t NAJWIECEJ = std::min<size_t>(MALE ? 200 : size_t(1) << 20, NAJWIECEJ_KLUCZY);
  // Each record kept here added a key, so its number is below NAJWIECEJ.
  static_assert(NAJWIECEJ <= uint64_t(1) << (64 - BITY), "a record's number fits above its key");
  static_assert(SZEROKI_OD == 3 && (uint64_t(1) << BITY / 2) - 2 > NAJWIECEJ, "pairs' words alone pass NAJWIECEJ first");
  // From ODDAJ_OD keys on, a test case expected to pass NAJWIECEJ is handed
  // over early unless its looks find keys (oplaca).
  static constexpr size_t ODDAJ_OD = MALE ? 16 : size_t(1) << 16;
  static constexpr size_t SKOK = 16;  // the most a growth multiplies the slots by

  // The top bits of the spread key: each depends on every bit of the key.
  size_t gdzie(uint64_t k) const { return size_t(rozrzuc(k, mieszaj[0], mieszaj[1]) >> przesun); }

  void przydziel(size_t poj) {
    t = static_cast<uint64_t*>(tablica(poj * sizeof *t));
    maska = poj - 1;
    przesun = 64 - __builtin_ctzll(poj);
  }

  // Whether packing the next record's keys pays, once ocena is passed:
  // the table may grow for it, or its keys pass ODDAJ_OD. A test case
  // expected to end past NAJWIECEJ keys would be handed over later all the
  // same; till then packing spares the full set's confirmations only
  // where looks find keys. So where under a quarter found one, it is
  // handed over now, before the table grows.
  __attribute__((noinline)) bool oplaca() const {
    return double(n) * N <= double(NAJWIECEJ) * czytane || 4 * (szukan - n) >= szukan;
  }
  // The keys up to which packing pays, unweighed: no record can take the
  // table past half full, nor the keys past ODDAJ_OD, so a test case is
  // weighed before its table grows past ODDAJ_OD keys.
  size_t do_oceny() const {
    const size_t pelno = std::max(ODDAJ_OD, (maska + 1) / 2), rekord = (size_t(1) << K) - 1;
    return pelno - std::min(pelno, rekord);
  }

  void zwolnij(uint64_t* t_, size_t poj) { oddaj(t_, poj * sizeof *t); }

  // How many a record the count `teraz` (keys, words) has grown by since
  // the last growth, when it was `wtedy`; since the first record where no
  // record came between.
  double tempo(size_t teraz, size_t wtedy) const {
    const double r = double(czytane) + 1;
    return r > r_wzrostu ? double(teraz - wtedy) / (r - r_wzrostu) : double(teraz) / r;
  }
  // The keys the test case is forecast to end with: records to come, this
  // one among them, adding keys at the lower of the rates since the last
  // growth and since the first record.
  double prognoza() const {
    return double(n) + std::min(double(n) / (double(czytane) + 1), tempo(n, n_wzrostu)) * double(N - czytane);
  }

  // Grows the table, past half full, toward the keys forecast for the
  // test case. A growth moves every key and fills a table of fresh pages
  // beside the old one, so one jump to the forecast spares the doublings
  // on the way, and the kernel's clearing of their pages. Records are
  // taken to add keys at the rate they have since the last growth, or
  // from the first where that was lower. The jump is at most SKOK, and
  // only to ODDAJ_OD keys, where a test case forecast past NAJWIECEJ is
  // weighed (oplaca). Past them only a test case whose every record so
  // far added keys jumps, toward a forecast under NAJWIECEJ: by up to
  // SKOK where nearly every look added one (one new key a record), by up
  // to 4 where records added keys at the rate they did between the two
  // growths before (a table with a name a record); others double. Where
  // records or their selections repeat, however few so far, the forecast
  // is wrong, and no rate tells it ahead: three words over fifty, 10^6
  // records, are forecast 7·10^5 keys at 2^16, and make about 127,500;
  // random pairs over 529 words, 7·10^5 records, 6·10^5 and 257,470.
  void rosnij() {
    uint64_t* const stara = t;
    const size_t poj = maska + 1;
    const double r = double(czytane) + 1, od_wzrostu = tempo(n, n_wzrostu), koniec = prognoza();  // the keys forecast
    const bool kazdy = double(rekordow) >= r;       // every record read added keys
    const bool jeden = 16 * (szukan - n) <= szukan;  // nearly every look added one
    const bool rowno = std::abs(od_wzrostu - t_wzrostu) <= 0.05 * t_wzrostu;  // at the rate held since the growth before
    n_wzrostu = n, s_wzrostu = slow, r_wzrostu = r, t_wzrostu = od_wzrostu;
    size_t cel = 0, skok = SKOK;  // the keys grown for, none past a doubling; the most it multiplies the slots by
    if (n <= ODDAJ_OD) {
      cel = size_t(std::min(koniec, double(ODDAJ_OD)));
    } else if (kazdy && (jeden || rowno) && koniec <= double(NAJWIECEJ)) {
      cel = size_t(koniec);
      if (!jeden) skok = 4;
    }
    size_t nowa = 2 * poj;
    while (nowa < skok * poj && nowa / 2 < cel) nowa *= 2;
    try {
      przydziel(nowa);
    } catch (const std::bad_alloc&) {
      if (nowa == 2 * poj) throw;
      przydziel(2 * poj);  // a jump that does not fit gives way to a doubling that may
    }
    ocena = do_oceny();
    for (size_t i = 0; i < poj; ++i) {
      if (!stara[i]) continue;
      size_t j = gdzie(klucz_wpisu(stara[i]));
      while (t[j]) j = (j + 1) & maska;
      t[j] = stara[i];
    }
    zwolnij(stara, poj);
  }

  // A word outgrew b bits in a record of at most SZEROKI_DO words: every
  // key is packed again in 64 / K bits a word, in a table of as many slots,
  // and no slot keeps a record from now on.
  void rozszerz() {
    uint64_t* const stara = t;
    const size_t poj = maska + 1;
    przydziel(poj);
    const int b2 = 64 / K;
    const uint64_t pole = (uint64_t(1) << b) - 1;
    for (size_t i = 0; i < poj; ++i) {
      if (!stara[i]) continue;
      uint64_t w = 0;
      int p = 0;
      for (uint64_t k = klucz_wpisu(stara[i]); k; k >>= b, p += b2) w |= (k & pole) << p;
      size_t j = gdzie(w);
      while (t[j]) j = (j + 1) & maska;
      t[j] = w;
    }
    b = b2;
    szeroki = true;
    zwolnij(stara, poj);
  }

  // Whether handing the keys over from wide keys stays cheap: the looks
  // that name them, 2^K - 1 a record kept, at most 4 a key. A test case
  // of about one new key a record would make 15 a key at K = 4.
  bool tanio() const { return rekordow * ((size_t(1) << K) - 1) <= 4 * n; }

  // Whether the words s[0..K), one with a comma or past b bits, fit once
  // the keys widen, having widened them. Widening pays only where the keys
  // then stay packed to the end: handed over later, they cost about what
  // packing them saved. So it waits for the words and the keys forecast,
  // at the rates since the last growth, to fit: a table of four columns
  // with a name a record fits to about 65,535 records, not to twice that.
  __attribute__((noinline)) bool szerzej(const slownik& slowa, const uint32_t* s) {
    if (szeroki || K < SZEROKI_OD || K > SZEROKI_DO || !tanio()) return false;
    const uint64_t gorny = (uint64_t(1) << 64 / K) - 2;
    for (int p = 0; p < K; ++p)
      if (s[p] > gorny || slowa.przecinki(s[p])) return false;
    const double slowa_ = double(slow) + tempo(slow, s_wzrostu) * double(N - czytane);
    if (slowa_ > double(gorny) + 1 || prognoza() > double(NAJWIECEJ)) return false;
    rozszerz();
    return true;
  }

  // Adds the keys k[1..M] but those that `pomin` marks as held, each looked
  // for a few ahead while the table is too large for the cache (for K up
  // to 4, przygotuj_ fetched them all a batch ahead). The table's
  // fields are held in locals: a store into the table, of the same type as
  // they, would have them read anew for every key.
  template <int KK, bool SZ>
  void dodaj(const uint64_t* k, uint32_t nr, const bool* pomin) {
    constexpr unsigned ZAWCZASU = MALE ? 2 : 8;
    const unsigned M = (1u << (KK ? KK : K)) - 1;
    uint64_t* tt = t;
    size_t m = maska, ile = n, pelno = (maska + 1) / 2, szuk = 0;
    int sh = przesun;
    const uint64_t m1 = mieszaj[0], m2 = mieszaj[1];
    auto miejsce = [&](uint64_t x) { return size_t(rozrzuc(x, m1, m2) >> sh); };
    for (unsigned v = 1; v <= M; ++v) {
      if (!KK && m >= (MALE ? 8 : size_t(1) << 13) && v + ZAWCZASU <= M && !pomin[v + ZAWCZASU])
        pobierz(&tt[miejsce(k[v + ZAWCZASU])]);
      if (pomin[v]) continue;
      ++szuk;
      size_t j = miejsce(k[v]);
      while (tt[j] && klucz_wpisu<SZ>(tt[j]) != k[v]) j = (j + 1) & m;
      if (tt[j]) continue;
      tt[j] = wpis<SZ>(k[v], nr);
      if (++ile > pelno) {
        n = ile, szukan += szuk, szuk = 0;  // rosnij weighs them
        rosnij();
        tt = t, m = maska, sh = przesun, pelno = (maska + 1) / 2;
      }
    }
    n = ile;
    szukan += szuk;
  }

  // The steps of a record's keys for K = KK, or any K where KK is 0. A
  // record of few words makes few keys, and loops over a K known here
  // unroll into straight code: on every pair (K = 2) the loops' counters
  // and a second look for the full key were a fifth of all instructions.
  // klucz[u]: the key of the selection of the record's k words s whose
  // bit p says word p is chosen. A selection whose last word is p is one
  // of the words before p, plus p.
  template <int KK>
  __attribute__((always_inline)) void wybory(const uint32_t* s, uint64_t* klucz) const {
    const int k = KK ? KK : K;
    klucz[0] = 0;
#pragma GCC unroll 4
    for (int p = 0; p < k; ++p) {
      const unsigned d = 1u << p;
      const uint64_t w = uint64_t(s[p]) + 1;
#pragma GCC unroll 8
      for (unsigned u = 0; u < d; ++u) klucz[d + u] = klucz[u] << b | w;
    }
  }

  template <int KK>
  void przygotuj_(const uint32_t* s, unsigned same) const {
    // Every selection but the words alone known: 3 to 15 looks are too few
    // to fetch ahead among themselves.
    uint64_t klucz[1u << KK];
    wybory<KK>(s, klucz);
    for (unsigned v = 1; v < (1u << KK); ++v)
      if ((v & (v - 1)) || !(same & v)) pobierz(&t[gdzie(klucz[v])]);
  }

  template <int KK, bool SZ, class Poznaj>
  bool rozwin_(const uint32_t* s, unsigned same, Poznaj poznaj) {
    const int k = KK ? KK : K;
    uint64_t klucz[KK ? 1u << KK : 1024];
    wybory<KK>(s, klucz);
    const unsigned M = (1u << k) - 1;
    // The full key first, where its look ended: it is new to every record
    // that gets this far, so no second look for it.
    size_t j = gdzie(klucz[M]);
    for (; t[j]; j = (j + 1) & maska)
      if (klucz_wpisu<SZ>(t[j]) == klucz[M]) return false;
    const uint32_t nr = rekordow++;
    ZAWSZE(nr < NAJWIECEJ);  // each record before added a key
    t[j] = wpis<SZ>(klucz[M], nr);
    ++szukan;
    if (++n > (maska + 1) / 2) rosnij();
    poprzedni przed_nim;
    poznaj(przed_nim);
    bool pomin[KK ? 1u << KK : 1024];  // by selection: held already
    if (przed_nim.wspolne) {
      uint8_t za[KK ? 1u << KK : 1024];  // by selection: its words' end in the record before
      za[0] = 0;
      for (int p = 0; p < k; ++p) {
        const unsigned d = 1u << p;
        for (unsigned u = 0; u < d; ++u) {
          za[d + u] = przed_nim.dalej(za[u], p);
          pomin[d + u] = za[d + u] != poprzedni::BRAK || (!u && (same & d));
        }
      }
    } else {  // records in random order: only the words alone known
      for (unsigned v = 1; v <= M; ++v) pomin[v] = !(v & (v - 1)) && (same & v);
    }
    pomin[M] = true;
    dodaj<KK, SZ>(klucz, nr, pomin);
    return true;
  }

 public:
  explicit zwarte(uint64_t ziarno) : mieszaj{rozsiej(ziarno) | 1, rozsiej(ziarno) | 1} { przydziel(POCZATKOWA); }
  ~zwarte() { zwolnij(t, maska + 1); }
  zwarte(const zwarte&) = delete;
  zwarte& operator=(const zwarte&) = delete;

  // Empties the set for a test case of K words per record, at a cost in
  // proportion to what the last one stored.
  void zacznij(int K_) {
    K = K_;
    b = K ? std::min(32, BITY / K) : 0;
    szeroki = false;
    czynny = K > 0;
    rekordow = szukan = 0;
    n_wzrostu = s_wzrostu = 0, r_wzrostu = 0, t_wzrostu = -1;  // no rate before the first growth
#ifdef SLABY_SKROT
    czynny = false;  // that build is there to test the full set alone
#endif
    if (n) {
      const size_t poj = std::max<size_t>(POCZATKOWA, na_miare(n, sizeof *t));
      if (maska + 1 > 2 * poj || (maska + 1) * sizeof *t > TRZYMANA) {
        uint64_t* const stara = t;  // freed once the smaller one is had: if that fails, it stays
        const size_t stare = maska + 1;
        przydziel(poj);
        zwolnij(stara, stare);
      } else {
        memset(t, 0, (maska + 1) * sizeof *t);
      }
      n = 0;
    }
    ocena = do_oceny();
  }

  bool czynne() const { return czynny; }
  uint64_t ile() const { return n; }

  // Whether the record's keys can join this set: its words hold no commas,
  // their numbers fit in b bits, or in more once the keys widen, the keys
  // stay few, and packing them pays, in a test case of N records,
  // `czytane` read before this one.
  bool mieszcza(const slownik& slowa, const uint32_t* s, int N_, int czytane_) {
    N = N_, czytane = czytane_, slow = slowa.ile();
    if (n + (size_t(1) << K) - 1 > NAJWIECEJ || (n > ocena && !oplaca()) || (szeroki && !tanio())) return false;
    const uint64_t gorny = (uint64_t(1) << b) - 2;  // the highest number that fits
    for (int p = 0; p < K; ++p)
      if (s[p] > gorny || slowa.przecinki(s[p])) return szerzej(slowa, s);
    return true;
  }

  // Fetches the slots of the record's full key and of each of its words
  // alone that is not held already (bit p of `same`), looked up first,
  // while the table is too large for the cache; of a record of few words,
  // every selection's.
  void przygotuj(const uint32_t* s, unsigned same) const {
    if (maska < (MALE ? 8 : size_t(1) << 13)) return;
    switch (K) {
      case 2: return przygotuj_<2>(s, same);
      case 3: return przygotuj_<3>(s, same);
      case 4: return przygotuj_<4>(s, same);
    }
    uint64_t caly = 0;
    for (int p = 0; p < K; ++p) {
      const uint64_t w = uint64_t(s[p]) + 1;
      caly = caly << b | w;
      if (!(same >> p & 1)) pobierz(&t[gdzie(w)]);
    }
    pobierz(&t[gdzie(caly)]);
  }

  // Adds the keys of every selection of the record, and keeps it, unless
  // its full key is there already: then it returns false, having added
  // nothing. Neither looked up nor fetched are the selections that
  // the record kept before holds, which poznaj(poprzedni&) tells once the
  // record is to be expanded, nor the words alone that bit p of `same` says
  // are held: those are the keys most often met again.
  template <class Poznaj>
  bool rozwin(const uint32_t* s, unsigned same, Poznaj poznaj) {
    switch (K) {
      case 2: return rozwin_<2, false>(s, same, poznaj);
      case 3: return szeroki ? rozwin_<3, true>(s, same, poznaj) : rozwin_<3, false>(s, same, poznaj);
      case 4: return szeroki ? rozwin_<4, true>(s, same, poznaj) : rozwin_<4, false>(s, same, poznaj);
    }
    return rozwin_<0, false>(s, same, poznaj);  // keys of 2 or of over SZEROKI_DO words never widen
  }

  // Hands every key over to the full set z, and ends this form, giving
  // back the table's room. First the records kept, each from the full key
  // it added, in order (in the table's order where the keys are wide):
  // z.zapisz(s) keeps words s[0..K). Then each key as its words, s[0..m),
  // with the number of a record that holds it, nr (the one that made it
  // where the slots keep records), in three steps some keys apart, so
  // that what a step reads was fetched by the one before:
  // z.przygotuj_slowa(s, m) fetches what hashing the key reads, its
  // words' entries; z.przygotuj_wstaw(s, m, nr) hashes it and fetches what
  // adding it reads, the record and the index slot; and z.wstaw(s, m, nr,
  // h) adds it. Each of those is a trip to memory in an order that no
  // cache follows.
  template <class Zbior>
  void przekaz(Zbior& z) {
    czynny = false;
    const uint64_t pole = (uint64_t(1) << b) - 1;
    auto rozpakuj = [&](uint64_t k, uint32_t* w) {  // k's words into w, first first; how many
      int m = 0;
      for (; k; k >>= b) w[m++] = uint32_t(k & pole) - 1;  // last word first
      std::reverse(w, w + m);
      return m;
    };
    const int wyzej = b * (K - 1);  // a key of K words, and only such, has bits from here up
    constexpr size_t ZAWCZASU = MALE ? 2 : 16;
    struct {
      uint32_t s[10];
      int m;
      uint32_t nr;
      uint64_t x;
    } czeka[2 * ZAWCZASU];  // the keys fetched, not yet handed over, by number % (2 * ZAWCZASU)
    auto po = [&](size_t j) -> auto& { return czeka[j % (2 * ZAWCZASU)]; };
    size_t ile = 0;  // keys handed over
    auto podaj = [&](const uint32_t* s, int m, uint32_t nr) {  // the key of words s[0..m), which record nr holds
      auto& e = po(ile);
      if (ile >= 2 * ZAWCZASU)  // the ring is full: the key fetched longest ago goes first
        z.wstaw(e.s, e.m, e.nr, e.x);
      std::copy(s, s + m, e.s);
      e.m = m;
      e.nr = nr;
      z.przygotuj_slowa(e.s, e.m);
      if (ile >= ZAWCZASU) {
        auto& d = po(ile - ZAWCZASU);
        d.x = z.przygotuj_wstaw(d.s, d.m, d.nr);
      }
      ++ile;
    };
    if (szeroki) {
      // Wide keys keep no record: a record's full key is the one key of K
      // words it made, so the records kept are those keys, numbered in the
      // table's order. Each record then hands over every key it holds
      // that none before it did, looked up here: 15 looks at most, their
      // slots fetched RAZEM records at a time.
      for (size_t i = 0; i <= maska; ++i)
        if (t[i] >> wyzej) {
          uint32_t w[SZEROKI_DO];
          rozpakuj(t[i], w);
          z.zapisz(w);
        }
      z.na(n);
      const unsigned M = (1u << K) - 1;
      std::vector<bool> podany(maska + 1);  // by slot: its key handed over
      constexpr int RAZEM = MALE ? 2 : 8;   // records whose slots are fetched together
      uint32_t r = 0;
      for (size_t i = 0; i <= maska;) {
        struct {
          uint32_t w[SZEROKI_DO];
          uint64_t klucz[1u << SZEROKI_DO];
          size_t dom[1u << SZEROKI_DO];  // where each is looked for
        } p[RAZEM];
        int ile_p = 0;
        for (; i <= maska && ile_p < RAZEM; ++i) {
          if (!(t[i] >> wyzej)) continue;
          rozpakuj(t[i], p[ile_p].w);
          wybory<0>(p[ile_p].w, p[ile_p].klucz);
          for (unsigned v = 1; v <= M; ++v) pobierz(&t[p[ile_p].dom[v] = gdzie(p[ile_p].klucz[v])]);
          ++ile_p;
        }
        for (int q = 0; q < ile_p; ++q, ++r)
          for (unsigned v = 1; v <= M; ++v) {
            size_t j = p[q].dom[v];
            while (t[j] != p[q].klucz[v]) {
              ZAWSZE(t[j]);  // every selection of a record kept is held
              j = (j + 1) & maska;
            }
            if (podany[j]) continue;
            podany[j] = true;
            uint32_t s[SZEROKI_DO];
            int m = 0;
            for (int x = 0; x < K; ++x)
              if (v >> x & 1) s[m++] = p[q].w[x];
            podaj(s, m, r);
          }
      }
      ZAWSZE(r == rekordow);
    } else {
      // The keys to the front, in order: no key is looked up again. The
      // room past them, at least as many slots, takes each record's full
      // key, the one key of K words it made, by its number.
      size_t k = 0;
      for (size_t i = 0; i <= maska; ++i)
        if (t[i]) t[k++] = t[i];
      ZAWSZE(k == n && rekordow <= maska + 1 - k);
      uint64_t* const pelne = t + k;
      for (size_t i = 0; i < k; ++i)
        if (klucz_wpisu(t[i]) >> wyzej) pelne[t[i] >> BITY] = klucz_wpisu(t[i]);
      for (uint32_t r = 0; r < rekordow; ++r) {
        uint32_t w[10];
        const int m = rozpakuj(pelne[r], w);
        ZAWSZE(m == K);
        z.zapisz(w);
      }
      z.na(n);
      for (size_t i = 0; i < k; ++i) {
        uint32_t w[10];
        const int m = rozpakuj(klucz_wpisu(t[i]), w);
        podaj(w, m, uint32_t(t[i] >> BITY));
      }
    }
    ZAWSZE(ile == n);
    for (size_t j = ile > ZAWCZASU ? ile - ZAWCZASU : 0; j < ile; ++j) {
      auto& d = po(j);
      d.x = z.przygotuj_wstaw(d.s, d.m, d.nr);
    }
    for (size_t j = ile > 2 * ZAWCZASU ? ile - 2 * ZAWCZASU : 0; j < ile; ++j) {
      const auto& e = po(j);
      z.wstaw(e.s, e.m, e.nr, e.x);
    }
    uint64_t* const stara = t;
    const size_t poj = maska + 1;
    przydziel(POCZATKOWA);
    zwolnij(stara, poj);
    n = 0;
  }
};
