// The hash behind flood resistance must be SipHash itself, not something
// that merely looks like it: the reference vectors (key 00..0f, message
// 00, 01, ... of each length) for the 2-4 variant, which shares every line
// of code with the 1-3 one the program uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../skrot.h"

TEST(Skrot, SipHashWektoryWzorcowe) {
  unsigned char klucz[16], wiadomosc[16];
  for (int i = 0; i < 16; ++i) klucz[i] = wiadomosc[i] = static_cast<unsigned char>(i);
  uint64_t k0, k1;
  memcpy(&k0, klucz, 8);
  memcpy(&k1, klucz + 8, 8);
  EXPECT_EQ((sip<2, 4>(k0, k1, wiadomosc, 0)), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ((sip<2, 4>(k0, k1, wiadomosc, 8)), 0x93f5f5799a932462ULL);
  EXPECT_EQ((sip<2, 4>(k0, k1, wiadomosc, 15)), 0xa129ca6149be45e5ULL);
}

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
      // Under linear probing a run goes on while keys wait for a slot; twice
      // round the table, so that a run across its end is measured whole.
      size_t czekaja = 0, ciag = 0, najdluzszy = 0;
      for (size_t i = 0; i < 2 * domy.size(); ++i) {
        czekaja += domy[i % domy.size()];
        ciag = czekaja ? ciag + 1 : 0;
        if (czekaja) --czekaja;
        najdluzszy = std::max(najdluzszy, ciag);
      }
      ASSERT_LT(najdluzszy, 200u) << "keys " << z << ", multipliers " << m1 << ", " << m2;
    }
  }
}
