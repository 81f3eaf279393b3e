// The record store on its own: every record reads back as it was stored,
// as its parts widen for larger word numbers, gain room, and are kept into
// a test case of another K.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../zapis.h"
#include "uruchom.h"

namespace {
TEST(Zapis, CzytaJakZapisane) {
  zapis z;
  losowe los(3);
  for (int t = 0; t < 40; ++t) {
    const int K = 2 + int(los(9));
    z.zacznij(K);
    std::vector<std::vector<uint32_t>> r;
    uint32_t gora = 1;  // word numbers below this: it grows, so parts widen
    for (unsigned i = 0, n = los(5000); i < n; ++i) {
      if (los(40) == 0 && gora < (1u << 31)) gora *= 2;
      std::vector<uint32_t> w(K);
      for (auto& x : w) x = i % 500 == 499 ? UINT32_MAX - los(3) : los(gora);
      ASSERT_EQ(z.dodaj(w.data()), r.size());
      r.push_back(w);
      for (int c = 0; c < 3; ++c) {
        const size_t j = los(unsigned(r.size()));
        const zapis::rekord o = z[j];
        for (int p = 0; p < K; ++p) ASSERT_EQ(o[p], r[j][p]) << "test " << t << ", record " << j << ", word " << p;
      }
    }
    ASSERT_EQ(z.ile(), r.size());
  }
}
}  // namespace
