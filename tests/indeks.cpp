// The index on its own, against a plain map: every key put in is found again
// under its name through growth in place, splits, wider names, tails
// that runs fill and tails lengthened in the middle of a growth, however many
// keys share its hash, and no key that was never put in is found.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <unordered_map>
#include <string>

#include "../indeks.h"

namespace {

uint64_t mieszaj(uint64_t& s) {  // splitmix64
  uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Puts n distinct keys with hashes from `skrot` into the index, named 1,
// 1 + krok, 1 + 2 krok..., as the key set does: a key is the one looked for
// when its name is. Then looks for every one of them, and for n strangers,
// each the key of its own hash, which no key has.
// Names that outrun the keys make the index widen them without growing.
template <class Skrot>
void sprawdz(size_t n, double cel, Skrot skrot, uint64_t krok = 1) {
  indeks ind;
  std::unordered_map<uint64_t, uint64_t> x;  // name -> hash
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t nazwa = 1 + i * krok;
    const uint64_t h = skrot(nazwa);
    indeks::miejsce m = ind.gdzie(h);
    indeks::wynik r = ind.szukaj(m, [&](uint64_t k) { return k == nazwa; });
    ASSERT_EQ(r.nazwa, 0u);
    x[nazwa] = h;
    while (const indeks::przeszkoda p = ind.wstaw(m, r.q, nazwa)) {
      ind.zrob_miejsce(p, nazwa, 0, cel);
      m = ind.gdzie(h);
      r = ind.szukaj(m, [](uint64_t) { return false; });
    }
  }
  for (const auto& [nazwa, h] : x) {
    const indeks::wynik r = ind.szukaj(ind.gdzie(h), [&](uint64_t k) { return k == nazwa; });
    ASSERT_EQ(r.nazwa, nazwa) << "hash " << h;
  }
  uint64_t s = 12345;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t h = mieszaj(s) | 1;  // odd: none of the keys above
    EXPECT_EQ(ind.szukaj(ind.gdzie(h), [&](uint64_t k) { return x.at(k) == h; }).nazwa, 0u);
  }
}

TEST(Indeks, LosoweKlucze) {
  for (size_t n : {1, 5, 300, 20000, 300000}) {
    uint64_t s = n;
    sprawdz(n, 0, [&](uint64_t) { return mieszaj(s) & ~uint64_t(1); });
  }
}

TEST(Indeks, SkokWgPrzewidywan) {
  uint64_t s = 7;
  sprawdz(200000, 200000, [&](uint64_t) { return mieszaj(s) & ~uint64_t(1); });
}

// Names as records that add one key each make them, up to the widest.
TEST(Indeks, SzerszeNazwy) {
  uint64_t s = 11;
  sprawdz(100000, 0, [&](uint64_t) { return mieszaj(s) & ~uint64_t(1); }, 4099);
  sprawdz(20000, 0, [&](uint64_t) { return mieszaj(s) & ~uint64_t(1); }, (uint64_t(1) << 42) / 20000);
}

// Hashes that share their top bits, or only 7 hashes for all keys, as texts
// that collide: runs fill the tails, and only the names tell keys apart.
// Hashes packed on both sides of the middle fill the tail of the segment
// below it while the one above holds keys from its first slot.
TEST(Indeks, ZbiegiSkrotow) {
  uint64_t s = 3;
  sprawdz(3000, 0, [&](uint64_t) { return (mieszaj(s) >> 40) << 1; });
  sprawdz(3000, 0, [&](uint64_t nr) { return uint64_t(nr % 7) << 1; });
  const uint64_t srodek = uint64_t(1) << 63;
  sprawdz(40000, 0, [&](uint64_t nr) { return nr % 2 ? srodek - (uint64_t(nr) << 24) : srodek + (uint64_t(nr) << 24); });
}

// A quarter of the keys piled just under an eighth of the hashes, the rest
// spread. When segment 0 splits in four, the pile under its middle ends at
// the end of a new segment, longer than the tails, after the segments above
// were laid down: the tails lengthen mid-growth and those segments move.
TEST(Indeks, ZbiegiPrzyPodziale) {
  uint64_t s = 5;
  const uint64_t osma = uint64_t(1) << 61;
  sprawdz(80000, 0, [&](uint64_t nr) { return nr % 4 ? mieszaj(s) & ~uint64_t(1) : osma - 2 - (uint64_t(nr) << 20); });
}

}  // namespace

namespace {
// Replays the index's growth in arithmetic alone, key after key up to
// `koniec` keys, key k (from 1) named nazwa(k), which never falls as k
// grows, the test case expected to end with cel(k) keys as key k comes:
// f(shape, next shape, keys held, name) at every growth. Nothing happens
// until the load is reached or a name outgrows its field, so it skips
// there. Stops at a fatal failure of f.
struct odtworzony { indeks::uklad u; uint64_t ile; };
template <class Nazwa, class Cel, class F>
odtworzony odtworz(uint64_t koniec, Nazwa nazwa, Cel cel, F f) {
  indeks::uklad u;
  uint64_t ile = 0;
  while (ile < koniec && !::testing::Test::HasFatalFailure()) {
    const uint64_t k = ile + 1, z = nazwa(k);
    const indeks::przeszkoda p = ile >= u.prog ? indeks::obciazenie : z >> u.W ? indeks::szerokosc : indeks::zadna;
    if (p == indeks::zadna) {
      uint64_t od = k, do_ = std::min<uint64_t>(u.prog, koniec);  // the last key whose name fits, by halves
      while (od < do_) {
        const uint64_t m = od + (do_ - od + 1) / 2;
        if (nazwa(m) >> u.W) do_ = m - 1;
        else od = m;
      }
      ile = od;
      continue;
    }
    const indeks::uklad n = indeks::nastepny(u, p, ile, z, nazwa.K, cel(k));
    f(u, n, ile, z);
    u = n;
  }
  return {u, ile};
}

// Names as records of K words name keys, adding `na_rekord` keys each:
// key k is the record it came with, above the widest selection.
struct nazwy {
  unsigned K;
  uint64_t na_rekord;
  uint64_t rozlozone;  // keys up to which the hash bits left tell all of a segment's homes apart
  uint64_t operator()(uint64_t k) const { return ((k - 1) / na_rekord) << K | ((uint64_t(1) << K) - 1); }
};

// Growth replayed up to the most keys a test case may have, for forecasts
// from none to far too many, and names from records that add every key to
// records that add one: at every shape the slot's fields fit its 48 bits,
// every name taken so far fits its field, the shifts that place a key stay
// in range, and each growth makes room. The hash bits left tell the homes
// of a segment apart up to the last key where records add every key, and
// past 2·10^9 keys where they add half. Where they add few, names take
// bits the hash would have had, and homes grow coarse, slower to look in
// but as exact, past 2·10^7 keys (10 keys a record of 10 words) or 4·10^6
// (one).
TEST(Indeks, WzrostDoOstatniegoKlucza) {
  const nazwy ksztalty[] = {{10, 1023, UINT32_MAX}, {5, 16, 1ull << 31}, {2, 2, 1ull << 31},
                            {10, 10, 20000000}, {10, 1, 4000000}};
  for (const nazwy z : ksztalty)
    for (double prognoza : {1.0, 1.3, 2.0, 4.0, 10.0, 1e9}) {
      unsigned najmniej_g = 64;
      const odtworzony o = odtworz(UINT32_MAX, z, [&](uint64_t k) { return double(k) * prognoza; },
                                   [&](const indeks::uklad&, const indeks::uklad& n, uint64_t ile, uint64_t nazwa) {
        const size_t H = (size_t(1) << n.s) * n.c;
        ASSERT_LE(n.W, indeks::NAZWA);
        ASSERT_LE(n.W + n.G, 48u);
        ASSERT_GE(n.G, 1u);
        ASSERT_FALSE(nazwa >> n.W) << "name " << nazwa << " does not fit " << n.W << " bits";
        ASSERT_LE(n.c, indeks::DOMOW);
        ASSERT_GE(n.d, n.c + 1);
        ASSERT_LE(n.s + n.G, 64u);  // segment and stored bits come from one 64-bit hash
        if (ile < z.rozlozone) {
          ASSERT_GE(uint64_t(1) << n.G, n.c) << "too few hash bits for the homes, at " << ile << " keys, K " << z.K
                                             << ", " << z.na_rekord << " a record, forecast " << prognoza;
        }
        ASSERT_GT(n.prog, ile) << "no room made at " << ile << " keys";
        ASSERT_LE(n.prog, H);
        najmniej_g = std::min(najmniej_g, n.G);
      });
      if (HasFatalFailure()) return;
      const indeks::uklad& u = o.u;
      EXPECT_EQ(o.ile, UINT32_MAX);
      if (z.rozlozone == UINT32_MAX) {
        // The hash bits left spread a segment's keys over all its homes.
        const uint64_t g = (uint64_t(1) << u.G) - 1;
        EXPECT_EQ((indeks::szesnascie(g, u.G) * u.c) >> 16, u.c - 1) << "G " << u.G << ", forecast " << prognoza;
      }
      EXPECT_LT(najmniej_g, 16u);  // the growth reaches the shapes where fewer than 16 bits are left
    }
}

// With a forecast that is right from the first key, the table grows toward
// it in jumps of one ratio and ends at its size: no jump falls just short of
// it, to be followed late in the test case by a growth that moves most of
// the keys again. Jumps of up to four move a third to under a half of the
// keys in all (a jump just short moved nearly all of them again); the table
// ends at most a twentieth roomier than the forecast needs at 0.8 full.
// Three of the sizes are where a new size rounded down left the next ratio
// a hair over a power of four, and so a jump more. (Tables of a few
// thousand keys, whose growths cost nothing, are left out.)
TEST(Indeks, WzrostDoPrzewidywan) {
  for (uint64_t cel : {52362ull, 70000ull, 209459ull, 837828ull, 2000000ull, 20460000ull, 102300000ull, 1000000000ull}) {
    uint64_t przeniesione = 0;
    const indeks::uklad u = odtworz(cel, nazwy{10, 1023, UINT32_MAX}, [&](uint64_t) { return double(cel); },
                                    [&](const indeks::uklad& u, const indeks::uklad& n, uint64_t ile, uint64_t) {
      if (u.przestawia(n)) przeniesione += ile;
    }).u;
    const double domy = double((size_t(1) << u.s) * u.c);
    EXPECT_LT(double(przeniesione), 0.5 * double(cel)) << "forecast " << cel << ": " << przeniesione << " moved";
    EXPECT_LE(domy, double(cel) / 0.8 * 1.05) << "forecast " << cel;
  }
}
}  // namespace
