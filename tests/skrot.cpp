// The hash behind flood resistance must be SipHash itself, not something
// that merely looks like it: the reference vectors (key 00..0f, message
// 00, 01, ... of each length) for the 2-4 variant, which shares every line
// of code with the 1-3 one the program uses.
#include <gtest/gtest.h>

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
