// The test-case loop and the expansion of one record into its keys.
#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <vector>
#include "czytnik.h"
#include "odmiany.h"
#include "powtorki.h"
#include "rekordy.h"
#include "zbior.h"
#include "zwarte.h"

// The selection counter: flag s set means word slot s is chosen. Flag 9 is
// the lowest digit, so the flags, read as one number, index a record's selections.
struct binn {
  unsigned v = 0;
  // Adds one with flag i as the lowest digit; flags above i never change and
  // the carry out of flag 0 is dropped.
  void dodaj(int i) {
    if (i >= 0) v = (v + (1u << (9 - i))) & 1023;
  }
};

// Adds to zbior the key of every non-empty selection of the record s[0..K)
// that it took last (przyjmij), but its full key, added with it, and names
// each new one by it.
inline void rozloz(klucze& zbior, const uint32_t* slowa, int K, const poprzedni& przed_nim) {
  // klucz[v]: the hash of the key of the selection whose counter reads v
  // (word p is bit K-1-p). A selection ending in word p is a selection of
  // the words before p, found earlier, plus word p: one step each, whatever
  // word p holds. No hash waits on a look, so all are worked out first,
  // and the looks then run as one stream, each one's slot fetched from
  // memory a few looks ahead: a record of 5 words makes 31 looks, whose
  // trips to memory overlap across the words they end in.
  uint64_t klucz[1024];
  klucz[0] = 0;
  // Where a record repeats a word, selections repeat words in order: each
  // sequence is looked up once, as its leftmost selection (pierwsza[v]),
  // the one whose every word is the first of its kind after the word
  // before it. (Over 5 words, 10 words make 460 sequences, not 1023.)
  bool pierwsza[1024];
  pierwsza[0] = true;
  int przed[10];  // the last word before word p that is the same, or -1
  for (int p = 0; p < K; ++p) {
    przed[p] = -1;
    for (int q = 0; q < p; ++q)
      if (slowa[q] == slowa[p]) przed[p] = q;
  }
  uint8_t za[1024];  // by selection: its words' end in the record kept before (poprzedni)
  za[0] = 0;
  uint16_t kolejka[1023];  // the selections looked up, in order: all but the full key, added already
  unsigned ile = 0;
  const unsigned M = (1u << K) - 1;
  for (int p = 0; p < K; ++p) {
    const int s = 10 - K + p;                        // word p's slot
    const unsigned n = 1u << p, nowe = 1u << (9 - s);  // word p's flag, as a counter value
    const slownik::czlon w = zbior.slowa.czlonem(slowa[p]);
    binn wybor;  // walks the choices of the words before p; flag s-1 is the lowest
    for (unsigned i = 0; i < n; ++i, wybor.dodaj(s - 1)) {
      const unsigned v = wybor.v | nowe;
      const int ostatni = wybor.v ? K - 1 - __builtin_ctz(wybor.v) : -1;  // the choice's last word
      klucz[v] = klucze::dalej(klucz[wybor.v], w);
      pierwsza[v] = pierwsza[wybor.v] && przed[p] <= ostatni;
      za[v] = przed_nim.dalej(za[wybor.v], p);
      // Nor is one held by the record before, nor a word alone known
      // already (samo): such are neither looked up nor fetched.
      if (pierwsza[v] && za[v] == poprzedni::BRAK && (wybor.v || !zbior.slowa.sam(slowa[p])) && v != M)
        kolejka[ile++] = uint16_t(v);
    }
  }
  constexpr unsigned ZAWCZASU = MALE ? 2 : 16;
  indeks::miejsce miejsca[ZAWCZASU];  // the places of the looks fetched ahead, by j % ZAWCZASU
  for (unsigned j = 0; j < ZAWCZASU && j < ile; ++j) miejsca[j] = zbior.przygotuj(klucz[kolejka[j]]);
  for (unsigned j = 0; j < ile; ++j) {
    const unsigned v = kolejka[j];
    const indeks::miejsce m = miejsca[j % ZAWCZASU];
    if (j + ZAWCZASU < ile) miejsca[j % ZAWCZASU] = zbior.przygotuj(klucz[kolejka[j + ZAWCZASU]]);
    if (v & (v - 1))
      zbior.dodaj(v, klucz[v], m);
    else  // a word alone
      zbior.samo(slowa[K - 1 - __builtin_ctz(v)], v, klucz[v], m);
  }
}

// Adds the keys of every non-empty selection of one record's K words to zbior,
// unless its full key, whose hash is h, is there already: then it returns
// false, having added nothing. Else the record's full key is new, so the
// record names at least that key, and is kept.
inline bool rozwin(klucze& zbior, const uint32_t* slowa, int K, uint64_t h) {
  if (K <= 0) return false;
  const klucze::pelny p = zbior.znany(slowa, h);
  if (p.r.nazwa) return false;
  poprzedni przed_nim;
  zbior.w_poprzednim(slowa, przed_nim);
  zbior.przyjmij(slowa);
  zbior.dodaj_pelny(h, p);
  rozloz(zbior, slowa, K, przed_nim);
  return true;
}

#define CALKOWITA "a whole number from -2147483648 to 2147483647"

// A count's token as an int: an optional sign and decimal digits, nothing
// else, from `od` to `do_`. `co` names it; `nr` is its test case, 0 for T.
inline int liczba(czytnik& we, int nr, const char* co, long long od, long long do_) {
  const char* p;
  size_t n;
  bool jest = we.slowo(p, n);
  size_t i = jest && (p[0] == '+' || p[0] == '-') ? 1 : 0;
  bool dobra = jest && i < n;
  long long x = 0;
  for (; dobra && i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') dobra = false;
    else x = std::min(10 * x + (p[i] - '0'), 1LL << 40);  // past int's range it only needs to stay past it
  }
  if (jest && p[0] == '-') x = -x;
  if (dobra && od <= x && x <= do_) return int(x);
  char gdzie[32] = "";
  if (nr) snprintf(gdzie, sizeof gdzie, "test case %d: ", nr);
  zglos("%sexpected %s, found %s", gdzie, co, jest ? pokaz(p, n).tekst : "end of input");
}

// A fault met reading a batch, at a record or word whose batch comes
// before it uncounted: reported (rzuc) once those are counted, so that
// faults are reported in input order, as when reading one at a time.
struct usterka {
  bool jest = false, pamiec = false;  // whether one was met; whether memory ran out
  blad b;                             // else the line to report
  void rzuc() {
    if (!jest) return;
    jest = false;  // the batch serves the next run, as after any fault
    if (pamiec) throw std::bad_alloc();
    throw b;
  }
};

// Word s of record r (both from 0) of test case nr: p[0..n), valid until
// the next is read. False, with the fault noted in u, where the input ends,
// a read fails, or a long word's room cannot be had.
inline bool czytaj_slowo(czytnik& in, const char*& p, size_t& n, int nr, int r, int s, usterka& u) {
  try {
    if (in.slowo(p, n)) return true;
    snprintf(u.b.tekst, sizeof u.b.tekst, "test case %d, record %d, word %d: expected a word, found end of input",
             nr, r + 1, s + 1);
  } catch (const blad& b) {
    u.b = b;
  } catch (const std::bad_alloc&) {
    u.pamiec = true;
  }
  u.jest = true;
  return false;
}

// A batch of a test case's records, read ahead so that the looks for their
// full keys overlap in memory instead of each waiting for the one before.
struct paczka {
  static constexpr int NAJWIECEJ = MALE ? 3 : 32;
  struct rekord {
    uint32_t slowa[10];  // its words' numbers
    uint64_t r;          // its hash in znane
    uint64_t h;          // its full key's hash in zbior, from record `od_skrotow` on
    bool znany;          // found in znane: it adds nothing
    unsigned same;       // while the keys are packed: its words whose keys alone were known when it was read
  } e[NAJWIECEJ];
  int ile = 0;
  // The invariant: e[b].h is the full key's hash of every record b from
  // od_skrotow on that is not znany. While the keys are packed nothing is
  // hashed for zbior (od_skrotow is ile); the switch to zbior hashes the
  // rest of the batch (policz_skroty).
  int od_skrotow = 0;

  usterka urwana;  // met reading record `ile` of the batch

  // Reads records r + 1 ... of test case nr, as many as are left of N but at
  // most NAJWIECEJ, each of K words, and fetches where znane keeps them.
  void wczytaj(czytnik& in, powtorki& znajome, slownik& slowa, const rekordy& znane, int nr, int r, int N, int K) {
    ile = N - r < NAJWIECEJ ? N - r : NAJWIECEJ;
    for (int b = 0; b < ile; ++b) {
      const char* caly = nullptr;  // the whole record, when it has arrived and is short
      size_t dl = 0;
      const bool krotki = znajome.warto() && in.rekord(K, powtorki::NAJDLUZSZY, caly, dl);
      const uint64_t numeracja = slowa.numeracja();
      if (krotki && znajome.znajdz(caly, dl, numeracja, e[b].slowa)) {
        in.pomin(caly + dl);
      } else {
        for (int s = 0; s < K && !urwana.jest; ++s) {
          const char* p;
          size_t n;
          if (czytaj_slowo(in, p, n, nr, r + b, s, urwana)) slowa.odloz(p, n, e[b].slowa + s);
        }
        if (urwana.jest) {
          ile = b;  // the records before it are counted first
          break;
        }
        // Reading what had arrived moved nothing, so the record is still
        // there, but its words must be numbered before the next is read.
        if (krotki) {
          slowa.zalatw();
          znajome.zapamietaj(caly, dl, numeracja, e[b].slowa);
        }
      }
    }
    slowa.zalatw();
    for (int b = 0; b < ile; ++b) {
      e[b].r = znane.skrot(e[b].slowa);
      znane.przygotuj(e[b].r);
    }
  }

  // Finds which records znane knows, and hashes the others' full keys for
  // zbior, fetching their slots, unless the keys are packed.
  // The slots of each word's key alone are fetched too: a record of few
  // words looks those up first, before any look of its own can overlap.
  // A record that znane keeps in its list is a second trip to memory after
  // its slot: fetched ZAWCZASU records ahead, when that slot is in.
  void rozpoznaj(const rekordy& znane, const klucze& zbior, const zwarte& krotkie, int K) {
    const bool spakowane = krotkie.czynne();
    od_skrotow = spakowane ? ile : 0;
    constexpr int ZAWCZASU = MALE ? 1 : 8;
    for (int b = 0; b < ile && b < ZAWCZASU; ++b) znane.przygotuj_z_listy(e[b].r);
    for (int b = 0; b < ile; ++b) {
      if (b + ZAWCZASU < ile) znane.przygotuj_z_listy(e[b + ZAWCZASU].r);
      if ((e[b].znany = znane.jest(e[b].slowa, e[b].r))) continue;
      if (spakowane) {
        krotkie.przygotuj(e[b].slowa, e[b].same = zbior.same(e[b].slowa));
        continue;
      }
      e[b].h = zbior.skrot(e[b].slowa, K);
      zbior.przygotuj(e[b].h);
      zbior.przygotuj_rekord(e[b].slowa);
    }
  }

  // The keys have left their packed form at record b: hashes from b on.
  void policz_skroty(int b, const klucze& zbior, int K) {
    for (int c = b; c < ile; ++c) e[c].h = zbior.skrot(e[c].slowa, K);
    od_skrotow = b;
  }

  // Record b's full key's hash, for a record that zbior expands.
  uint64_t skrot(int b, const klucze& zbior, int K) const {
    ZAWSZE(b >= od_skrotow && !e[b].znany && e[b].h == zbior.skrot(e[b].slowa, K));
    return e[b].h;
  }
};

// The number of distinct keys of test case nr, of N records of one word.
// Each key is then a word and its comma, and each word gives its own: the
// keys are the words, and nothing but the word table is needed. Words kept
// from earlier test cases are counted once met in this one.
inline size_t jednowyrazowe(czytnik& in, slownik& slowa, int nr, int N) {
  const uint32_t dawne = uint32_t(slowa.ile());  // numbered before this test case
  std::vector<bool> spotkane(dawne);  // which of those it has met
  size_t spotkanych = 0;
  constexpr int PACZKA = MALE ? 3 : 64;  // words looked up together
  uint32_t numery[PACZKA];
  usterka urwana;  // met reading word `ile` of the batch
  for (int r = 0, ile; r < N; r += ile) {  // by what is read: N may be near INT_MAX
    ile = std::min(N - r, PACZKA);
    for (int b = 0; b < ile; ++b) {
      const char* p;
      size_t n;
      if (!czytaj_slowo(in, p, n, nr, r + b, 0, urwana)) {
        ile = b;  // the words before it are counted first
        break;
      }
      slowa.odloz(p, n, numery + b);
    }
    slowa.zalatw();
    for (int b = 0; b < ile; ++b)
      if (numery[b] < dawne && !spotkane[numery[b]]) {
        spotkane[numery[b]] = true;
        ++spotkanych;
      }
    if (slowa.ile() - dawne + spotkanych > NAJWIECEJ_KLUCZY) za_wiele_kluczy();
    urwana.rzuc();
  }
  return slowa.ile() - dawne + spotkanych;
}

// The test case being read, 0 before the first: for the one report that
// cannot be thrown, when memory ran out and then ran out again while the
// error was being made (a.cpp).
inline int w_toku = 0;

// Reads every test case from fd `we` and writes one line for each to fd `wy`.
// Stops after the T-th test case without reading further. Throws blad on
// malformed input, on a failed read or write, or when memory runs out.
inline void przebieg(klucze& zbior, int we, int wy) try {
  czytnik in(we);
  rekordy znane(ziarno());     // records of the test case known to add nothing
  powtorki znajome(ziarno());  // records met lately, by their bytes
  zwarte krotkie(ziarno());    // the keys while they pack into 64 bits; then zbior
  paczka p;
  int T = liczba(in, 0, "T, the number of test cases (" CALKOWITA ")", INT_MIN, INT_MAX);
  for (int i = 0; i < T; ++i) {
    const int nr = w_toku = i + 1;
    try {
      zbior.wyczysc();
      int N = liczba(in, nr, "N, the number of records (" CALKOWITA ")", INT_MIN, INT_MAX);
      int K = liczba(in, nr, "K, the number of words per record (0 to 10)", 0, 10);
      znane.zacznij(K);
      krotkie.zacznij(K);
      zbior.zacznij(K);
      if (K == 1) {
        wypisz(wy, jednowyrazowe(in, zbior.slowa, nr, N));
        continue;
      }
      for (int r = 0; K > 0 && r < N; r += p.ile) {
        p.wczytaj(in, znajome, zbior.slowa, znane, nr, r, N, K);
        p.rozpoznaj(znane, zbior, krotkie, K);
        for (int b = 0; b < p.ile; ++b) {
          const paczka::rekord& e = p.e[b];
          if (e.znany) continue;
          bool nowy;
          if (krotkie.czynne() && krotkie.mieszcza(zbior.slowa, e.slowa, N, r + b)) {
            // Kept all the same: should the full set take over, these
            // records name the keys it takes.
            if ((nowy = krotkie.rozwin(e.slowa, e.same, [&](poprzedni& w) { zbior.w_poprzednim(e.slowa, w); }))) zbior.zapamietaj(e.slowa);
          } else {
            zbior.przyrost = r + b ? double(N) / (r + b) : 1;
            if (krotkie.czynne()) {
              krotkie.przekaz(zbior);
              p.policz_skroty(b, zbior, K);
            }
            nowy = rozwin(zbior, e.slowa, K, p.skrot(b, zbior, K));
          }
          // Only a record seen to repeat is remembered: one that never does
          // would cost memory for nothing.
          if (!nowy) znane.dodaj(e.slowa, e.r);
        }
        p.urwana.rzuc();
      }
      wypisz(wy, krotkie.czynne() ? krotkie.ile() : zbior.ile());
    } catch (const std::bad_alloc&) {
      zglos("test case %d: out of memory", nr);
    } catch (const std::length_error& e) {  // a number ran out before memory did
      zglos("test case %d: %s", nr, e.what());
    }
  }
} catch (const std::bad_alloc&) {  // before the first test case, or reading T
  zglos("out of memory");
}
