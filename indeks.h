// Where each key of the current test case is, by the hash of its text: one
// table in one block of memory, cut into S = 2^s equal segments by the hash's
// top bits.
//
// A slot is 6 bytes: the key's name in its low W bits, and above them the
// next G bits of its hash after the segment's. The segment's bits are not
// stored: a slot's position tells them. So a slot needs about as many hash
// bits as its segment has homes. A name is never 0, which marks an empty
// slot, and takes at most NAZWA bits; W + G = 48 leaves hash bits beside
// the widest.
//
// A key's home in its segment comes from the top 16 of its G bits by
// multiply-shift, which keeps homes in the order of those bits for any
// number of homes up to 2^16. Slots are
// kept in that order (linear probing that inserts in place, shifting the rest
// of its run up one slot), so that:
//  - a look for a key that is not there stops at the first slot past where it
//    would be, and the table can run up to 0.85 full;
//  - growing is a merge of one sorted list into a larger table. Every slot
//    moves to a place at or past its old one, so the table grows where it is,
//    by a quarter or in jumps toward the size the test case is expected to
//    need, and never holds two copies of itself;
//  - runs do not wrap: each segment has a tail past its last home for runs
//    that spill, whose last slot is always empty and ends every look.
//
// A segment has at most 2^14 homes: past that, growing splits every segment
// in two by its first stored bit, which the position then tells. The
// segment and the G bits together tell apart as many keys however far the
// table grows; G itself shrinks by a bit a split, and as names widen.
// Two keys in a look share them 1 time in 170 at 10^8 keys, 1 in 20 at
// 10^9.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include "odmiany.h"
#include "pamiec.h"

class indeks {
 public:
  static constexpr size_t B = 6;  // bytes of a slot
  static constexpr size_t DOMOW = MALE ? 8 : size_t(1) << 14;  // homes of a segment, at most
  static constexpr double SKOK = 4;  // the most a growth multiplies the homes by
  static constexpr unsigned NAZWA = 42;  // bits of the widest name

  indeks() = default;
  ~indeks() {
    if (t != puste) oddaj(t, rozmiar);
  }
  indeks(const indeks&) = delete;
  indeks& operator=(const indeks&) = delete;

  // A key's place, from its mixed hash x: its segment, its stored hash
  // bits, and its home as a slot of the table. It holds until the table
  // changes shape (aktualne), so a place worked out to fetch a key's slots
  // ahead serves its look too. The home's 16 bits, szesnascie(g, G), are
  // the 16 under the segment's bits, less any past the G stored (m16).
  struct miejsce { size_t seg, dom; uint64_t g; uint32_t wersja; };
  miejsce gdzie(uint64_t x) const {
    const uint64_t y = x << s;
    const size_t seg = size_t((x >> 1) >> z_seg);
    return {seg, seg * d + size_t(((y >> 48 & m16) * c) >> 16), y >> z_g, wersja};
  }
  bool aktualne(miejsce m) const { return m.wersja == wersja; }

  // Fetches the slots where the key is looked for. A run of probes often
  // spills into the next cache line, and an insertion shifts a run into it:
  // fetch that too. (Fetching it only where a short run from the home
  // reaches it made windows of text 10 to 20% slower.)
  void przygotuj(miejsce m) const {
    const unsigned char* a = t + m.dom * B;
    pobierz(a);
    pobierz(a + 64);
  }

  // A look's end: the key's name, or 0 and the slot where the key belongs.
  struct wynik { uint64_t nazwa; unsigned char* q; };

  // Looks for a key at m for which jest(its name) holds.
  template <class Jest>
  wynik szukaj(miejsce m, Jest&& jest) const {
    unsigned char* q = t + m.dom * B;
    for (;; q += B) {
      const uint64_t v = czytaj(q);
      if (!v || v >> W > m.g) return {0, q};
      if (v >> W == m.g && jest(v & maska(W))) return {v & maska(W), q};
    }
  }

  // What keeps wstaw from putting a key in: nothing (0), the table's load,
  // a name wider than a slot's field, or a run that reached its segment's
  // last slot, which must stay empty.
  enum przeszkoda { zadna = 0, obciazenie, szerokosc, ogon };

  // Puts the key named `nazwa`, at m, in slot q, where szukaj left it. Says what is in the
  // way, with nothing changed, when the table must first make room
  // (zrob_miejsce).
  przeszkoda wstaw(miejsce m, unsigned char* q, uint64_t nazwa) {
    if (ile_ >= prog) return obciazenie;
    if (nazwa >> W)
      return szerokosc;
    unsigned char* e = q;
    while (czytaj(e)) e += B;
    if (e == t + (m.seg * d + d - 1) * B)
      return ogon;
    for (; e != q; e -= B) pisz(e, czytaj(e - B));  // the slots from q up to e, up one: a run is short
    pisz(q, m.g << W | nazwa);
    ++ile_;
    return zadna;
  }

  // The table's shape: 2^s segments of d slots each, c homes and then the
  // tail; in a slot a name of W bits and G bits of the hash; at most prog
  // keys before it must grow.
  // A key's home among c comes from the top 16 of its G hash bits only:
  // dropping low bits as names widen moves no home, and more homes move
  // none down. Where splits have left fewer than 16 bits, it is all of
  // them, shifted up: its home is as fine as the bits allow. Both at once:
  // the g_bity bits of g put at the top of 64, and the top 16 of those.
  static uint64_t szesnascie(uint64_t g, unsigned g_bity) { return (g << (64 - g_bity)) >> 48; }

  struct uklad {
    unsigned s = 0;
    size_t c = 1, d = 1;
    unsigned W = 1, G = 47;
    size_t prog = 0;
    // Whether the table must be laid out anew to take shape n: only the
    // load it may reach can change in place.
    bool przestawia(const uklad& n) const { return n.s != s || n.c != c || n.d != d || n.W != W; }
  };

  // The shape that makes room for one more key, named `nazwa` with
  // `wyboru` bits of selection, past what wstaw said was in the way, for a table of shape u that holds ile keys:
  // more slots when the table is at its load, wider names when `nazwa`
  // needs them, or longer tails when a run filled one. Arithmetic alone, so that
  // growth to the last key can be replayed without the memory.
  //
  // The table is kept at most 3/4 full, where runs are short, unless the
  // test case is expected to end with `cel` keys (only a guide) that fit
  // under 0.85: then it waits up to that for a growth whose room would only
  // cost memory. It grows by a quarter, or more, toward what the keys
  // expected need at 0.8 full.
  static uklad nastepny(const uklad& u, przeszkoda p, size_t ile, uint64_t nazwa, unsigned wyboru, double cel) {
    ZAWSZE(p != zadna);
    size_t H = (size_t(1) << u.s) * u.c, o = u.d - u.c;
    if (p == obciazenie) {
      if (ile < H * 17 / 20 && cel <= 0.85 * double(H)) {
        uklad n = u;
        n.prog = H * 17 / 20;
        return n;
      }
      // Toward the keys expected, at 0.8 full, in jumps of one ratio of at
      // most SKOK: a full jump that fell just short of them would be
      // followed by a growth that moved nearly every key again.
      double q = cel / 0.8 / double(H);
      if (q > SKOK) q = std::pow(q, 1 / std::ceil(std::log(q) / std::log(SKOK)));
      H = std::max({H + H / 4, size_t(MALE ? 8 : 256), size_t(std::ceil(q * double(H)))});
    } else if (p == ogon) {
      o *= 2;
    }
    // Names wide enough for the keys by the next growth, and never wider
    // than NAZWA bits, which hold every name. A name is a record's number
    // above `wyboru` bits of selection: records are expected to come as
    // they have come with keys so far, but the first few tell little, and
    // a bit taken too soon is a hash bit lost for good.
    const uint64_t rekord = nazwa >> wyboru;
    const double przyjda = ile < (MALE ? 64 : 4096) ? 2 : 0.85 * double(H) / double(ile);
    const uint64_t maks = std::min<uint64_t>(
        (uint64_t(1) << NAZWA) - 1,
        uint64_t(std::max(1.0, przyjda) * double(rekord + 1)) << wyboru | ((uint64_t(1) << wyboru) - 1));
    uklad n;
    n.W = std::max(u.W, 64 - unsigned(__builtin_clzll(maks)));
    n.s = u.s;
    const auto domy = [&] { return (H + (size_t(1) << n.s) - 1) >> n.s; };
    while (domy() > DOMOW) ++n.s;  // every segment splits in two
    n.c = domy();
    // Runs spill past a segment's last home by a few slots at this load.
    n.d = n.c + std::max(o >> (n.s - u.s), (MALE ? 1 : 16) + n.c / 64);
    // A split moves a stored hash bit into the slot's position, so G
    // shrinks by the splits, and to what the names leave of 48 bits.
    n.G = std::min(u.G - (n.s - u.s), 48 - n.W);
    ZAWSZE(n.G >= 1);
    // Wider names or tails leave the homes as they were, and the load they
    // allow: a table sized ahead for keys handed over (na) keeps its room.
    n.prog = std::max((size_t(1) << n.s) * n.c * 3 / 4, p == obciazenie ? 0 : u.prog);
    return n;
  }

  // Makes room for one more key, named `nazwa` with `wyboru` bits of
  // selection, past what wstaw said was in the way; cel is how many keys
  // the test case is expected to end with. A growth toward cel that does
  // not fit, refused by the check of memory left or by the kernel, gives
  // way to the least that keeps the table working: the load up to 0.85,
  // which takes no memory, or a quarter more slots. Only where that does
  // not fit either does memory run out. The block grows before any key
  // moves, so a growth refused leaves the table as it was.
  __attribute__((noinline)) void zrob_miejsce(przeszkoda p, uint64_t nazwa, unsigned wyboru, double cel) {
    const uklad u{s, c, d, W, G, prog};
    uklad n = nastepny(u, p, ile_, nazwa, wyboru, cel);
    try {
      if (u.przestawia(n)) zajmij(n);
    } catch (const std::bad_alloc&) {
      const uklad m = nastepny(u, p, ile_, nazwa, wyboru, 0);
      if (u.przestawia(m) && bajty(m.s, m.d) >= bajty(n.s, n.d)) throw;  // nothing less to ask for
      n = m;
      if (u.przestawia(n)) zajmij(n);
    }
    if (u.przestawia(n))
      przebuduj(n);
    else
      prog = n.prog;
  }

  // Makes room for n keys before the first of them comes, with names of
  // `wyboru` bits of selection. Handed over all at once, the keys come with
  // names as wide as they will be for a while: taken while the table had
  // one segment, they would leave it the hash bits of one segment for good.
  // Only a guide: where memory refuses the room, the keys make it as they
  // come, and a round that gains nothing ends it.
  void na(size_t n, unsigned wyboru) {
    while (prog < n) {
      const size_t byl = prog;
      const uint32_t w = wersja;
      zrob_miejsce(obciazenie, 1, wyboru, double(n));
      if (prog <= byl && wersja == w) return;
    }
  }

  // Forgets every key. Keeps the room unless it is far more than the keys
  // took, or more than a table may keep between test cases, so that a test
  // case like the last starts at its size, and a large one leaves nothing.
  void wyczysc() {
    if (t == puste || (!ile_ && rozmiar <= TRZYMANA)) return;
    if (ile_ < prog / 8 || rozmiar > TRZYMANA) {
      oddaj(t, rozmiar);
      const uint32_t w = wersja;
      *this = indeks();
      wersja = w + 1;
    } else {
      memset(t, 0, rozmiar);
      ile_ = 0;
    }
  }

 private:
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

  indeks& operator=(indeks&& i) = default;

  // How the old table's keys move to shape n, worked out once for a
  // growth and then kept in locals: the table's own fields would be read
  // again after every slot written, since a slot is written as bytes. For
  // key v of old segment seg: its new segment, its home there, and its new
  // slot value. The segment's bits of the hash and the stored G bits after
  // them are read as one number, so a split moves the top stored bits into
  // the segment's.
  struct przeniesiony { uint32_t seg, dom; uint64_t v; };
  struct przejscie {
    unsigned dalej, W, z_seg, z_g, n_W, n_G;  // segment bits gained; widths and shifts
    uint64_t m_g, m_nr;
    size_t n_c;
    przeniesiony operator()(size_t seg, uint64_t v) const {
      const uint64_t g = v >> W;
      const size_t seg2 = seg << dalej | size_t(g >> z_seg);
      const uint64_t g2 = (g >> z_g) & m_g;
      return {uint32_t(seg2), uint32_t(dom_w(g2, n_G, n_c)), g2 << n_W | (v & m_nr)};
    }
  };
  przejscie do_ukladu(const uklad& n) const {
    const unsigned dalej = n.s - s;
    return {dalej, W, G - dalej, G - dalej - n.G, n.W, n.G, maska(n.G), maska(W), n.c};
  }

  // Whether the keys w[0..m), taken out of one old segment, fit their new
  // segments of d2 slots, each run ending before its segment's last slot.
  // Without a split they always do while tails do not shrink: no home
  // moves up by more than the homes added, so no key does. A split can put
  // a run that spilled over a segment's middle at the end of a new segment.
  static bool miesci(const przeniesiony* w, size_t m, size_t d2) {
    for (size_t i = 0, k = 0; i < m; ++i, ++k) {
      k = std::max(k, w[i].seg * d2 + w[i].dom);
      if (k >= w[i].seg * d2 + d2 - 1) return false;
    }
    return true;
  }

  static size_t bajty(unsigned s_, size_t d_) { return (size_t(1) << s_) * d_ * B + 8; }  // 8: an 8-byte load at the last slot

  // Grows the table to `nowe` bytes in place, its new pages filled in at
  // once; rozmiar follows t at every step, so a growth that fails part way
  // still gives back the whole table.
  void powieksz_do(size_t nowe) {
    t = static_cast<unsigned char*>(dopelnij(t, rozmiar, nowe));
    rozmiar = nowe;
  }

  // Doubles the tails of shape n_ in the middle of a growth: the table
  // grows, and the new segments laid down so far, from `od` on, move to
  // their wider places, from the last. What a segment leaves behind is
  // emptied; what lies past it was emptied with the segments after it.
  void dluzsze_ogony(uklad& n_, size_t od) {
    const size_t S = size_t(1) << n_.s, d2 = n_.d, d3 = d2 + (d2 - n_.c);
    powieksz_do(bajty(n_.s, d3));
    unsigned char* const n = t;
    for (size_t seg = S; seg-- > od;) {
      unsigned char *z = n + seg * d2 * B, *na = n + seg * d3 * B;
      memmove(na, z, d2 * B);
      memset(z, 0, std::min(size_t(na - z), d2 * B));
    }
    n_.d = d3;
  }

  // Gives the table the bytes of shape n, its keys where they are.
  void zajmij(const uklad& n) {
    if (t != puste) return powieksz_do(bajty(n.s, n.d));
    t = static_cast<unsigned char*>(tablica(bajty(n.s, n.d)));
    rozmiar = bajty(n.s, n.d);
  }

  // Lays the keys out anew in shape n_, in place, in the bytes zajmij gave
  // it. Each key goes to its home or just past the key before it. A
  // segment's keys land at or past its old start, since the table only
  // gains homes and tail, so segments are moved from the last: each is
  // taken out whole, into a buffer that stays in cache (260 KiB for 16,384
  // homes), its slots emptied, and laid down over slots empty already.
  // Where a run would not fit, the tails double, there and then.
  void przebuduj(uklad n_) {
    ZAWSZE((n_.d << (n_.s - s)) >= d && rozmiar >= bajty(n_.s, n_.d));
    if (ile_) {
      std::vector<przeniesiony> wyjete(d);  // a segment taken out, in order
      unsigned char* n = t;  // a local: slots written as bytes could alias t
      const przejscie przenies = do_ukladu(n_);
      const size_t d_ = d;
      const unsigned dalej = n_.s - s;
      przeniesiony* const w = wyjete.data();
      for (size_t seg = size_t(1) << s; seg-- > 0;) {
        unsigned char* const od = n + seg * d_ * B;
        size_t m = 0, k = 0;  // k: where the next key goes, as for miesci
        bool miesci_sie = true;
        for (const unsigned char* q = od; q != od + d_ * B; q += B)
          if (const uint64_t v = czytaj(q)) {
            const przeniesiony p = w[m++] = przenies(seg, v);
            k = std::max(k, p.seg * n_.d + p.dom) + 1;
            miesci_sie &= k < p.seg * n_.d + n_.d;
          }
        if (!miesci_sie) {
          do dluzsze_ogony(n_, (seg + 1) << dalej);
          while (!miesci(w, m, n_.d));
          n = t;
        }
        const size_t d2 = n_.d;
        memset(n + seg * d_ * B, 0, d_ * B);
        for (size_t i = 0, k = 0; i < m; ++i, ++k) {
          k = std::max(k, w[i].seg * d2 + w[i].dom);
          pisz(n + k * B, w[i].v);
        }
      }
    }
    s = n_.s;
    c = n_.c;
    d = n_.d;
    W = n_.W;
    G = n_.G;
    prog = n_.prog;
    for (size_t seg = 0; seg < (size_t(1) << s); ++seg) ZAWSZE(!czytaj(t + (seg * d + d - 1) * B));  // every look ends
    z_seg = 63 - s;
    z_g = 64 - G;
    m16 = szesnascie(maska(G), G);
    ++wersja;
  }

  // A table with no room at all: its one slot reads as empty and is the
  // last, so the first key makes the table grow.
  static inline unsigned char puste[16] = {};

  unsigned char* t = puste;  // 2^s segments of d slots: c homes, then the tail
  unsigned s = 0;            // segment bits
  size_t c = 1, d = 1;
  unsigned W = 1, G = 47;    // bits of a name, and of the hash kept
  size_t ile_ = 0, prog = 0;  // keys held, and how many the load allows
  size_t rozmiar = 0;  // bytes of t: its slots, and 8 for an 8-byte load at the last
  // Worked out from s and G for gdzie: its shifts, and the home's bits.
  unsigned z_seg = 63, z_g = 17;
  uint64_t m16 = 0xffff;
  uint32_t wersja = 0;  // shapes the table has had: a place holds in one
};
