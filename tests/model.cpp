// The real program against the model on many random inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "uruchom.h"
#include "wzor.h"

namespace {

// Words over a tiny alphabet of letters, commas, NUL and high bytes, so that
// words repeat, share pieces and join into the same key texts.
std::string slowo(losowe& los) {
  static const char znaki[] = {'a', 'b', ',', ',', '\0', '\x80', '\xff'};
  std::string s;
  unsigned n = 1 + los(4);
  for (unsigned k = 0; k < n; ++k) s += znaki[los(sizeof znaki)];
  return s;
}

std::string wejscie(losowe& los) {
  std::string s;
  unsigned T = 1 + los(6);
  s += std::to_string(T);
  for (unsigned c = 0; c < T; ++c) {
    int K = int(los(11));
    int N = K == 10 ? int(los(5)) : int(los(12)) - 2;
    s += odstep(los) + std::to_string(N) + odstep(los) + std::to_string(K);
    std::vector<std::string> slowa;  // every word so far, record after record
    for (int r = 0; r < N; ++r) {
      // Now and then a whole earlier record again; otherwise often earlier words.
      size_t wzor = r && los(3) == 0 ? size_t(K) * los(unsigned(r)) : SIZE_MAX;
      for (int p = 0; p < K; ++p) {
        std::string w = wzor != SIZE_MAX            ? slowa[wzor + size_t(p)]
                        : !slowa.empty() && los(2) ? slowa[los(unsigned(slowa.size()))]
                                                   : slowo(los);
        slowa.push_back(w);
        s += odstep(los) + w;
      }
    }
  }
  return s;
}

TEST(Model, LosoweWejscia) {
  for (unsigned z = 1; z <= 300; ++z) {
    losowe los(z);
    std::string we = wejscie(los);
    wzor::oczekiwane o = wzor::model(we);
    ASSERT_FALSE(o.blad) << "seed " << z;
    wynik w = uruchom(we);
    ASSERT_EQ(w.wy, o.wy) << "seed " << z << ": " << w.bl;
    ASSERT_EQ(w.status, 0) << "seed " << z << ": " << w.bl;
  }
}

// The same inputs cut short or with one token spoilt: the lines before the
// fault are written, then one error line and status 1.
TEST(Model, PopsuteWejscia) {
  int bledow = 0;
  for (unsigned z = 1; z <= 300; ++z) {
    losowe los(z + 1000);
    std::string we = wejscie(los);
    if (z % 2)
      we.resize(los(unsigned(we.size()) + 1));
    else
      we.insert(los(unsigned(we.size()) + 1), std::string(1, " x-+9"[los(5)]));
    wzor::oczekiwane o = wzor::model(we);
    wynik w = uruchom(we);
    ASSERT_EQ(w.wy, o.wy) << "seed " << z << ": " << w.bl;
    ASSERT_EQ(w.status, o.blad ? 1 : 0) << "seed " << z;
    if (o.blad) {
      ++bledow;
      ASSERT_EQ(w.bl.rfind("a: ", 0), 0u) << w.bl;
      ASSERT_EQ(w.bl.find('\n'), w.bl.size() - 1) << w.bl;
    } else {
      ASSERT_EQ(w.bl, "");
    }
  }
  EXPECT_GT(bledow, 100);  // the spoiling must really reach the error paths
}
}  // namespace

namespace {
// Large test cases between small ones: the tables, the pieces and the input
// buffer shrink back between them, and must still count from scratch.
TEST(Model, DuzeMiedzyMalymi) {
  std::string dlugie;  // a 100 kB word of 10-byte pieces
  for (int i = 0; i < 10000; ++i) dlugie += "p" + std::to_string(100000000 + i % 5000) + ",";
  std::string we = "5 3001 1 " + dlugie;
  for (int i = 0; i < 3000; ++i) we += " w" + std::to_string(i);
  we += " 2 2 a b w1 " + dlugie + " 2000 2";
  for (int i = 0; i < 4000; ++i) we += " v" + std::to_string(i % 2500) + (i % 3 ? "" : ",x");
  we += " 1 3 a b w1 1 1 " + dlugie.substr(0, 50000);
  wzor::oczekiwane o = wzor::model(we);
  ASSERT_FALSE(o.blad);
  wynik w = uruchom(we);
  EXPECT_EQ(w.wy, o.wy);
  EXPECT_EQ(w.status, 0) << w.bl;
}
}  // namespace
