// The counting and the input contract, written the plainest way that can be
// trusted at a glance, against the real program on many random inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "uruchom.h"

namespace {

struct oczekiwane {
  std::string wy;
  bool blad = false;
};

bool bialy(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Every key text of every record, in a set of strings, with the full-key test.
oczekiwane model(const std::string& we) {
  std::vector<std::string> t;
  for (size_t i = 0; i < we.size();) {
    if (bialy(we[i])) { ++i; continue; }
    size_t j = i;
    while (j < we.size() && !bialy(we[j])) ++j;
    t.push_back(we.substr(i, j - i));
    i = j;
  }
  size_t i = 0;
  oczekiwane o;
  auto liczba = [&](long long od, long long do_, long long& x) {
    if (i == t.size()) return false;
    const std::string& s = t[i++];
    size_t z = (s[0] == '+' || s[0] == '-');
    if (z == s.size()) return false;
    x = 0;
    for (size_t k = z; k < s.size(); ++k) {
      if (s[k] < '0' || s[k] > '9') return false;
      x = std::min(10 * x + (s[k] - '0'), 1LL << 40);
    }
    if (s[0] == '-') x = -x;
    return od <= x && x <= do_;
  };
  long long T, N, K;
  if (!liczba(INT_MIN, INT_MAX, T)) return {"", true};
  for (long long c = 0; c < T; ++c) {
    if (!liczba(INT_MIN, INT_MAX, N) || !liczba(0, 10, K)) return {o.wy, true};
    std::set<std::string> zbior;
    for (long long r = 0; K > 0 && r < N; ++r) {
      if (t.size() - i < size_t(K)) return {o.wy, true};
      std::vector<std::string> w(t.begin() + long(i), t.begin() + long(i + size_t(K)));
      i += size_t(K);
      std::string pelny;
      for (auto& s : w) pelny += s + ",";
      if (zbior.count(pelny)) continue;
      for (int wybor = 1; wybor < (1 << K); ++wybor) {
        std::string klucz;
        for (int p = 0; p < K; ++p)
          if (wybor >> (K - 1 - p) & 1) klucz += w[size_t(p)] + ",";
        zbior.insert(klucz);
      }
    }
    o.wy += std::to_string(zbior.size()) + "\n";
  }
  return o;
}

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
    int N = K == 10 ? int(los(4)) : int(los(12)) - 2;
    s += odstep(los) + std::to_string(N) + odstep(los) + std::to_string(K);
    std::vector<std::string> poprzednie;
    for (int r = 0; r < N; ++r)
      for (int p = 0; p < K; ++p) {
        // Often a word from earlier, so that whole records repeat too.
        std::string w = !poprzednie.empty() && los(2) ? poprzednie[los(unsigned(poprzednie.size()))] : slowo(los);
        poprzednie.push_back(w);
        s += odstep(los) + w;
      }
  }
  return s;
}

TEST(Model, LosoweWejscia) {
  for (unsigned z = 1; z <= 300; ++z) {
    losowe los(z);
    std::string we = wejscie(los);
    oczekiwane o = model(we);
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
    oczekiwane o = model(we);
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
