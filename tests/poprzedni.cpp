// The match of a record against the one kept before it (klucze::w_poprzednim)
// is sampled: a sample of records that share few words turns it off for a
// while. It must come back for records that share many: in the next test
// case, whatever its K, and soon in the same one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../zbior.h"

namespace {

uint32_t numer(klucze& z, const std::string& w) {
  char bufor[64] = {};  // the word and the readable bytes past it that a token has
  memcpy(bufor, w.data(), w.size());
  uint32_t nr;
  z.slowa.odloz(bufor, w.size(), &nr);
  z.slowa.zalatw();
  return nr;
}

// Keeps record s as a packed record is kept, and says what the match found.
poprzedni zachowaj(klucze& z, const uint32_t* s) {
  poprzedni w;
  z.w_poprzednim(s, w);
  z.zapamietaj(s);
  return w;
}

// Records of K words, each sharing one word with the one before: a poor sample.
void rzadko_wspolne(klucze& z, int K, unsigned ile, const std::string& przedrostek) {
  uint32_t s[10];
  for (unsigned i = 0; i < ile; ++i) {
    for (int p = 0; p < K; ++p) s[p] = numer(z, przedrostek + std::to_string(i * unsigned(K - 1) + unsigned(p)));
    zachowaj(z, s);
  }
}

// Whether, after `przed` windows of ten words over one text, the next window
// is matched: it holds nine words of the one before, in order.
void okna_dopasowane(klucze& z, unsigned przed, const std::string& opis) {
  uint32_t w[11];
  for (unsigned i = 0; i < przed; ++i) {
    for (int p = 0; p < 10; ++p) w[p] = numer(z, "x" + std::to_string(i + unsigned(p)));
    zachowaj(z, w);
  }
  for (int p = 0; p < 11; ++p) w[p] = numer(z, "x" + std::to_string(przed + unsigned(p)));
  zachowaj(z, w);
  const poprzedni drugi = zachowaj(z, w + 1);
  EXPECT_TRUE(drugi.wspolne) << opis;
  for (int p = 0; p < 9; ++p) EXPECT_EQ(drugi.gdzie[p], 1u << (p + 1)) << opis << ", word " << p;
  EXPECT_EQ(drugi.gdzie[9], 0u) << opis;
}

TEST(Poprzedni, ProbkaKazdegoPrzypadku) {
  struct { int K; unsigned ile; } const przypadki[] = {{2, 1024}, {2, 5000}, {3, 1024}, {10, 2048}};
  for (const auto& c : przypadki) {
    klucze z(7);
    z.wyczysc();
    z.zacznij(c.K);
    rzadko_wspolne(z, c.K, c.ile, "a");
    z.wyczysc();
    z.zacznij(10);
    okna_dopasowane(z, 0, "K " + std::to_string(c.K) + ", " + std::to_string(c.ile) + " records before");
  }
}

TEST(Poprzedni, WracaWTymSamymPrzypadku) {
  klucze z(7);
  z.wyczysc();
  z.zacznij(10);
  rzadko_wspolne(z, 10, 2048, "a");
  okna_dopasowane(z, 8192, "8192 windows after 2048 records that shared one word");
}

}  // namespace
