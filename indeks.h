// Where each key of the current test case is, by the hash of its text: one
// table in one block of memory, cut into S = 2^s equal segments by the hash's
// top bits.
//
// A slot is 6 bytes: the key's number in its low W bits, and above them the
// next G bits of its hash after the segment's. The segment's bits are not
// stored: a slot's position tells them. So a slot needs about as many hash
// bits as its segment has homes, and W + G = 48 holds a hundred million keys.
//
// A key's home in its segment comes from its G bits by multiply-shift, which
// keeps homes in the order of those bits for any number of homes. Slots are
// kept in that order (linear probing that inserts in place, shifting the rest
// of its run up one slot), so that:
//  - a look for a key that is not there stops at the first slot past where it
//    would be, and the table can run up to 0.85 full;
//  - growing is a merge of one sorted list into a larger table. Every slot
//    moves to a place at or past its old one, so the table grows where it is,
//    by a quarter or to the size the test case is expected to need, and
//    never holds two copies of itself;
//  - runs do not wrap: each segment has a tail past its last home for runs
//    that spill, whose last slot is always empty and ends every look.
//
// A segment has at most 2^14 homes: past that, growing splits every segment
// in two by its first stored bit, which the position then tells. The
// segment and the G bits together tell apart as many keys however far the
// table grows; G itself shrinks by a bit a split, and as numbers widen.
// Two keys in a look share them 1 time in 170 at 10^8 keys, 1 in 20 at
// 10^9.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "odmiany.h"
#include "pamiec.h"

class indeks {
 public:
  static constexpr size_t B = 6;  // bytes of a slot
  static constexpr size_t DOMOW = MALE ? 8 : size_t(1) << 14;  // homes of a segment, at most

  indeks() = default;
  ~indeks() {
    if (t != puste) oddaj(t, bajty());
  }
  indeks(const indeks&) = delete;
  indeks& operator=(const indeks&) = delete;

  // A key's segment and stored hash bits, from its mixed hash x.
  struct miejsce { size_t seg; uint64_t g; };
  miejsce gdzie(uint64_t x) const { return {size_t((x >> 1) >> (63 - s)), (x << s) >> (64 - G)}; }

  // Fetches the slots where the key is looked for. A run of probes often
  // spills into the next cache line: fetch that too.
  void przygotuj(miejsce m) const {
    const unsigned char* a = dom(m);
    pobierz(a);
    pobierz(a + 64);
  }

  // A look's end: the key's number, or 0 and the slot where the key belongs.
  struct wynik { uint32_t nr; unsigned char* q; };

  // Looks for a key at m for which jest(its number) holds.
  template <class Jest>
  wynik szukaj(miejsce m, Jest&& jest) const {
    unsigned char* q = const_cast<unsigned char*>(dom(m));
    for (;; q += B) {
      const uint64_t v = czytaj(q);
      if (!v || v >> W > m.g) return {0, q};
      if (v >> W == m.g && jest(uint32_t(v & maska(W)))) return {uint32_t(v & maska(W)), q};
    }
  }

  // What keeps wstaw from putting a key in: nothing (0), the table's load,
  // a number wider than a slot's field, or a run that reached its
  // segment's last slot, which must stay empty.
  enum przeszkoda { zadna = 0, obciazenie, szerokosc, ogon };

  // Puts key nr, at m, in slot q, where szukaj left it. Says what is in the
  // way, with nothing changed, when the table must first make room
  // (zrob_miejsce).
  przeszkoda wstaw(miejsce m, unsigned char* q, uint32_t nr) {
    if (ile_ >= prog) return obciazenie;
    if (uint64_t(nr) >> W)
      return szerokosc;
    unsigned char* e = q;
    while (czytaj(e)) e += B;
    if (e == t + (m.seg * d + d - 1) * B)
      return ogon;
    memmove(q + B, q, size_t(e - q));  // the slots from q up to e, up one
    pisz(q, m.g << W | nr);
    ++ile_;
    return zadna;
  }

  // The table's shape: 2^s segments of d slots each, c homes and then the
  // tail; in a slot a number of W bits and G bits of the hash; at most prog
  // keys before it must grow.
  // A key's home among c comes from the top 16 of its G hash bits only:
  // dropping low bits as numbers widen moves no home, and more homes move
  // none down. Where splits have left fewer than 16 bits, it is all of
  // them, shifted up: its home is as fine as the bits allow.
  static uint64_t szesnascie(uint64_t g, unsigned g_bity) {
    return g_bity >= 16 ? g >> (g_bity - 16) : g << (16 - g_bity);
  }

  struct uklad {
    unsigned s = 0;
    size_t c = 1, d = 1;
    unsigned W = 1, G = 47;
    size_t prog = 0;
  };

  // The shape that makes room for one more key, numbered nr, past what
  // wstaw said was in the way, for a table of shape u that holds ile keys:
  // more slots when the table is at its load, wider numbers when nr needs
  // them, or longer tails when a run filled one. Arithmetic alone, so that
  // growth to the last key can be replayed without the memory.
  //
  // The table is kept at most 3/4 full, where runs are short, unless the
  // test case is expected to end with `cel` keys (only a guide) that fit
  // under 0.85: then it waits up to that for a growth whose room would only
  // cost memory. It grows by a quarter, or at once up to four times, as far
  // as the keys expected need at 0.8 full.
  static uklad nastepny(const uklad& u, przeszkoda p, size_t ile, uint32_t nr, double cel) {
    ZAWSZE(p != zadna);
    size_t H = (size_t(1) << u.s) * u.c, o = u.d - u.c;
    if (p == obciazenie) {
      if (ile < H * 17 / 20 && cel <= 0.85 * double(H)) {
        uklad n = u;
        n.prog = H * 17 / 20;
        return n;
      }
      const double wg_celu = std::min(cel / 0.8, 4.0 * double(H));
      H = std::max({H + H / 4, size_t(MALE ? 8 : 256), size_t(wg_celu)});
    } else if (p == ogon) {
      o *= 2;
    }
    uklad n;
    n.s = u.s;
    while ((H >> n.s) > DOMOW)
      ++n.s;  // every segment splits in two
    n.c = (H + (size_t(1) << n.s) - 1) >> n.s;
    // Runs spill past a segment's last home by a few slots at this load.
    n.d = n.c + std::max(o >> (n.s - u.s), (MALE ? 1 : 16) + n.c / 64);
    // Numbers wide enough for the keys by the next growth, and never wider
    // than 32 bits, which hold every number. A split moves a stored hash
    // bit into the slot's position, so G shrinks by the splits, and to what
    // the numbers leave of 48 bits.
    const uint64_t maks = std::min<uint64_t>(
        UINT32_MAX, std::max<uint64_t>(nr, uint64_t(double((size_t(1) << n.s) * n.c) * 0.85)) + 64);
    n.W = std::max(u.W, 64 - unsigned(__builtin_clzll(maks)));
    n.G = std::min(u.G - (n.s - u.s), 48 - n.W);
    n.prog = (size_t(1) << n.s) * n.c * 3 / 4;
    return n;
  }

  // Makes room for one more key, numbered nr, past what wstaw said was in
  // the way; cel is how many keys the test case is expected to end with.
  __attribute__((noinline)) void zrob_miejsce(przeszkoda p, uint32_t nr, double cel) {
    const uklad n = nastepny({s, c, d, W, G, prog}, p, ile_, nr, cel);
    if (n.s == s && n.c == c && n.d == d && n.W == W)
      prog = n.prog;  // only the load it may reach has changed
    else
      przebuduj(n);
  }

  // Forgets every key. Keeps the room unless it is far more than the keys
  // took, so that a test case like the last starts at its size.
  void wyczysc() {
    if (!ile_) return;
    if (ile_ < prog / 8) {
      oddaj(t, bajty());
      *this = indeks();
    } else {
      memset(t, 0, bajty());
      ile_ = 0;
    }
  }

 private:
  const unsigned char* dom(miejsce m) const { return t + (m.seg * d + dom_w(m.g, G, c)) * B; }

  static size_t dom_w(uint64_t g, unsigned g_bity, size_t c_) { return size_t((szesnascie(g, g_bity) * c_) >> 16); }

  static uint64_t maska(unsigned bity) { return (uint64_t(1) << bity) - 1; }
  static uint64_t czytaj(const unsigned char* q) {
    uint64_t v;
    memcpy(&v, q, 8);
    return v & maska(8 * B);
  }
  // Writes slot q, and only it: no load first, which would wait on memory
  // where growing writes afresh. A slot is the low bytes of s_.
  static void pisz(unsigned char* q, uint64_t s_) { memcpy(q, &s_, B); }

  size_t sloty() const { return (size_t(1) << s) * d; }
  size_t bajty() const { return sloty() * B + 8; }  // 8: room for an 8-byte load at the last slot

  indeks& operator=(indeks&& i) = default;

  // Where the key of old slot j (in segment `seg`, value v) goes in a table
  // of 2^s2 segments of c2 homes and d2 slots, with w-bit numbers and g2
  // hash bits: its home there, and the slot value.
  struct cel_slotu { size_t dom, koniec; uint64_t v; };
  cel_slotu nowe_miejsce(size_t seg, uint64_t v, unsigned s2, size_t c2, size_t d2, unsigned w, unsigned g2) const {
    const uint64_t P = uint64_t(seg) << G | v >> W;  // the known top s + G bits of the hash
    const unsigned bity = s + G;
    const size_t seg2 = size_t(P >> (bity - s2));
    const uint64_t g = (P >> (bity - s2 - g2)) & maska(g2);
    return {seg2 * d2 + dom_w(g, g2, c2), seg2 * d2 + d2 - 1, g << w | (v & maska(W))};
  }

  static constexpr size_t BLOK = MALE ? 4 : 64;  // old slots moved together while growing

  // Places every key for a table of 2^s2 segments of c2 homes and d2 slots,
  // reading only: sets punkty[b] to the slot where the keys of old block b
  // start, and tells whether every run fits its segment's tail.
  bool rozloz(std::vector<size_t>& punkty, unsigned s2, size_t c2, size_t d2, unsigned w, unsigned g2) const {
    const size_t N = t == puste ? 0 : sloty();
    punkty.assign(N / BLOK + 1, 0);
    size_t k = 0;  // the first slot not taken
    for (size_t j = 0, seg = 0, dalej = d; j < N; ++j) {
      if (j == dalej) ++seg, dalej += d;
      if (j % BLOK == 0) punkty[j / BLOK] = k;
      const uint64_t v = czytaj(t + j * B);
      if (!v) continue;
      const cel_slotu n = nowe_miejsce(seg, v, s2, c2, d2, w, g2);
      k = std::max(k, n.dom);
      if (k >= n.koniec) return false;
      ++k;
    }
    return true;
  }

  // Lays the keys out anew for the parameters given, in place, doubling the
  // tails until every run fits. Each key goes to its home or just past the
  // key before it. The table only gains homes and tail, so every home, and
  // so every key, lands at or past its old slot: blocks of old slots are
  // taken out and laid down from the last, each landing on slots already
  // emptied.
  void przebuduj(uklad n_) {
    constexpr size_t ZAWCZASU = 4;
    std::vector<size_t> punkty;
    while (!rozloz(punkty, n_.s, n_.c, n_.d, n_.W, n_.G)) n_.d += n_.d - n_.c;
    const unsigned s2 = n_.s, w = n_.W, g2 = n_.G;
    const size_t c2 = n_.c, d2 = n_.d;
    const size_t N = t == puste ? 0 : sloty(), N2 = (size_t(1) << s2) * d2;
    unsigned char* n;
    if (t == puste) {
      n = static_cast<unsigned char*>(tablica(N2 * B + 8));
    } else {
      n = static_cast<unsigned char*>(powieksz(t, bajty(), N2 * B + 8));
      zapelnij(n, N2 * B + 8, bajty());
      uint64_t blok[BLOK];
      size_t segment[BLOK];
      for (size_t b = (N + BLOK - 1) / BLOK; b-- > 0;) {
        const size_t od = b * BLOK, ile = std::min(BLOK, N - od);
        // The blocks are taken from the last: fetch those a few ahead,
        // and where they will land.
        if (b >= ZAWCZASU)
          for (size_t i = 0; i < BLOK * B; i += 64) {
            pobierz(n + (od - ZAWCZASU * BLOK) * B + i);
            pobierz(n + punkty[b - ZAWCZASU] * B + i);
          }
        size_t m = 0;
        for (size_t j = od, seg = od / d, dalej = (seg + 1) * d; j < od + ile; ++j) {
          if (j == dalej) ++seg, dalej += d;
          if (const uint64_t v = czytaj(n + j * B)) blok[m] = v, segment[m++] = seg;
        }
        memset(n + od * B, 0, ile * B);
        size_t k = punkty[b];
        for (size_t i = 0; i < m; ++i) {
          const cel_slotu c_ = nowe_miejsce(segment[i], blok[i], s2, c2, d2, w, g2);
          k = std::max(k, c_.dom);
          pisz(n + k * B, c_.v);
          ++k;
        }
      }
    }
    t = n;
    s = s2;
    c = c2;
    d = d2;
    W = w;
    G = g2;
    prog = n_.prog;
  }

  // A table with no room at all: its one slot reads as empty and is the
  // last, so the first key makes the table grow.
  static inline unsigned char puste[16] = {};

  unsigned char* t = puste;  // 2^s segments of d slots: c homes, then the tail
  unsigned s = 0;            // segment bits
  size_t c = 1, d = 1;
  unsigned W = 1, G = 47;    // bits of a number, and of the hash kept
  size_t ile_ = 0, prog = 0;  // keys held, and how many the load allows
};
