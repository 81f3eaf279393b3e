// The hash of texts (wielomian) against the plain definition, one byte at a
// time, and its composition over splits, wherever they fall among its blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../skrot.h"
#include "../slownik.h"

namespace {

// H by Horner's rule over the digits, byte + 1, by plain 128-bit remainders.
uint64_t wprost(uint64_t B, const std::string& s) {
  unsigned __int128 h = 0;
  for (unsigned char c : s) h = (h * B + c + 1u) % M61;
  return uint64_t(h);
}

uint64_t wprost_potega(uint64_t B, size_t n) {
  unsigned __int128 m = 1;
  for (size_t i = 0; i < n; ++i) m = m * B % M61;
  return uint64_t(m);
}

// The hash of s, read from a copy followed by 16 bytes of other text, which
// the hash may load but must not count.
uint64_t skrot(const wielomian& w, const std::string& s, uint64_t& ziarno) {
  std::vector<char> b(s.begin(), s.end());
  for (int i = 0; i < 16; ++i) b.push_back(char(rozsiej(ziarno)));
  return w(b.data(), s.size());
}

// Lengths 0 to 200 and those around the next multiples of the block.
std::vector<size_t> dlugosci() {
  std::vector<size_t> d;
  for (size_t n = 0; n <= 200; ++n) d.push_back(n);
  for (size_t k : {2, 3, 8})
    for (size_t n = k * wielomian::S - 17; n <= k * wielomian::S + 17; ++n) d.push_back(n);
  return d;
}

// Bases at the edges of the field, where the powers are largest, and random ones.
std::vector<uint64_t> podstawy() {
  std::vector<uint64_t> b = {2, 3, M61 - 1, M61 - 2, (M61 + 1) / 2};
  uint64_t z = 5;
  for (int i = 0; i < 5; ++i) b.push_back(2 + rozsiej(z) % (M61 - 2));
  return b;
}

// Random bytes, and the largest and smallest digits alone.
std::string tekst(size_t n, int rodzaj, uint64_t& z) {
  std::string s(n, rodzaj == 1 ? '\xff' : '\0');
  if (rodzaj == 0)
    for (char& c : s) c = char(rozsiej(z));
  return s;
}

TEST(Skrot, WielomianJakBajtPoBajcie) {
  uint64_t z = 1;
  for (uint64_t B : podstawy()) {
    const wielomian w(B);
    for (size_t n : dlugosci())
      for (int rodzaj = 0; rodzaj < 3; ++rodzaj) {
        const std::string s = tekst(n, rodzaj, z);
        ASSERT_EQ(skrot(w, s, z), wprost(B, s)) << "B " << B << ", " << n << " bytes, kind " << rodzaj;
      }
    for (size_t n : dlugosci()) ASSERT_EQ(w.potega(n), wprost_potega(B, n)) << "B " << B << ", B^" << n;
    ASSERT_EQ(w.potega(1000003), wprost_potega(B, 1000003)) << "B " << B;
    ASSERT_EQ(w.dalej(wprost(B, "ab"), ','), wprost(B, "ab,")) << "B " << B;
  }
}

// H(xy) = H(x) B^|y| + H(y) for a split at every place of a text that spans
// a few blocks, and at random places of every length.
TEST(Skrot, WielomianSkladaSie) {
  uint64_t z = 2;
  for (uint64_t B : podstawy()) {
    const wielomian w(B);
    auto zgodne = [&](const std::string& s, size_t k) {
      const std::string x = s.substr(0, k), y = s.substr(k);
      return m61_mnoz_dodaj(skrot(w, x, z), w.potega(y.size()), skrot(w, y, z)) == skrot(w, s, z);
    };
    const std::string s = tekst(3 * wielomian::S + 40, 0, z);
    for (size_t k = 0; k <= s.size(); ++k) ASSERT_TRUE(zgodne(s, k)) << "B " << B << ", split at " << k;
    for (size_t n : dlugosci()) {
      const std::string t = tekst(n, 0, z);
      const size_t k = rozsiej(z) % (n + 1);
      ASSERT_TRUE(zgodne(t, k)) << "B " << B << ", " << n << " bytes split at " << k;
    }
  }
}

// Texts that differ only by NULs or by length must hash apart under a random
// base: a digit of 0 for a NUL would lose a leading one.
TEST(Skrot, WielomianRozroznia) {
  const std::vector<std::pair<std::string, std::string>> pary = {
      {"", std::string(1, '\0')},       {"a", std::string("\0a", 2)}, {"a", std::string("a\0", 2)},
      {std::string(2, '\0'), std::string(1, '\0')}, {",", ",,"},     {"ab", "ba"},
      {std::string(wielomian::S, '\0'), std::string(wielomian::S + 1, '\0')},
  };
  uint64_t z = 3;
  for (int proba = 0; proba < 20; ++proba) {
    const uint64_t B = 2 + rozsiej(z) % (M61 - 2);
    const wielomian w(B);
    for (const auto& p : pary)
      EXPECT_NE(skrot(w, p.first, z), skrot(w, p.second, z)) << "B " << B << ", " << p.first.size() << " and "
                                                             << p.second.size() << " bytes";
  }
}

}  // namespace

namespace {
// The longest run of a linearly probed table whose homes got domy[i] keys
// each. A run goes on while keys wait for a slot; the table is walked twice
// round, so that a run across its end is measured whole.
size_t najdluzszy_ciag(const std::vector<unsigned>& domy) {
  size_t czekaja = 0, ciag = 0, naj = 0;
  for (size_t i = 0; i < 2 * domy.size(); ++i) {
    czekaja += domy[i % domy.size()];
    ciag = czekaja ? ciag + 1 : 0;
    if (czekaja) --czekaja;
    naj = std::max(naj, ciag);
  }
  return naj;
}
}  // namespace

// Word numbers are dense: 1, 2, 3, ... and their packed tuples. Spread by
// rozrzuc into a linearly probed table half full, under any of 500 runs'
// multipliers, they must form no run much longer than random keys would:
// random keys stay under about 70 here, while one multiply alone makes runs
// of hundreds or thousands of slots for a few multipliers in a hundred.
TEST(Skrot, RozrzucBezDlugichCiagow) {
  // One word; two words of 32 bits each; four words of 16 bits each.
  std::vector<std::vector<uint64_t>> zbiory(3);
  for (uint64_t a = 1; a <= 16384; ++a) zbiory[0].push_back(a);
  for (uint64_t a = 1; a <= 128; ++a)
    for (uint64_t c = 1; c <= 128; ++c) zbiory[1].push_back(a << 32 | c);
  for (uint64_t a = 1; a <= 11; ++a)
    for (uint64_t b = 1; b <= 11; ++b)
      for (uint64_t c = 1; c <= 11; ++c)
        for (uint64_t d = 1; d <= 11; ++d) zbiory[2].push_back(a << 48 | b << 32 | c << 16 | d);
  const int BITY = 15;  // 32768 slots for at most 16384 keys
  std::vector<unsigned> domy(size_t(1) << BITY);
  uint64_t ziarno = 1;
  for (int proba = 0; proba < 500; ++proba) {
    const uint64_t m1 = rozsiej(ziarno) | 1, m2 = rozsiej(ziarno) | 1;
    for (size_t z = 0; z < zbiory.size(); ++z) {
      std::fill(domy.begin(), domy.end(), 0);
      for (uint64_t k : zbiory[z]) ++domy[rozrzuc(k, m1, m2) >> (64 - BITY)];
      ASSERT_LT(najdluzszy_ciag(domy), 200u) << "keys " << z << ", multipliers " << m1 << ", " << m2;
    }
  }
}

namespace {
// Texts that differ in their last byte have hashes that differ by one, and
// the word table and the key index pick slots by the top bits of the hash
// spread. Every two-byte word, spread as the word table spreads it and as
// the index does (rozrzuc), under 300 runs' keys, must form no run of a
// linearly probed table much longer than random keys make: random ones stay
// under about 40 here, while one multiply alone made runs of hundreds.
TEST(Skrot, SasiednieTekstyBezDlugichCiagow) {
  const int BITY = 17;  // 131072 slots for 49729 words
  std::vector<unsigned> slowa(size_t(1) << BITY), klucze(size_t(1) << BITY);
  uint64_t ziarno = 7;
  for (int proba = 0; proba < 300; ++proba) {
    slownik s(rozsiej(ziarno));
    const uint64_t m1 = rozsiej(ziarno) | 1, m2 = rozsiej(ziarno) | 1;
    std::fill(slowa.begin(), slowa.end(), 0);
    std::fill(klucze.begin(), klucze.end(), 0);
    char w[2 + 16] = {};
    for (int a = 33; a < 256; ++a)
      for (int b = 33; b < 256; ++b) {
        w[0] = char(a), w[1] = char(b);
        const uint64_t h = s.skrot(w, 2);
        ++slowa[s.miejsce(h) >> (64 - BITY)];
        ++klucze[rozrzuc(h, m1, m2) >> (64 - BITY)];
      }
    ASSERT_LT(najdluzszy_ciag(slowa), 100u) << "word table, run " << proba;
    ASSERT_LT(najdluzszy_ciag(klucze), 100u) << "key index, run " << proba;
  }
}
}  // namespace
