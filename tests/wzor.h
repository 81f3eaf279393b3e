// The counting and the input contract, written the plainest way that can be
// trusted at a glance: every key text of every record in a set of strings.
#pragma once
#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace wzor {

struct oczekiwane {
  std::string wy;
  bool blad = false;
};

inline bool bialy(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The lines the program must write for `we`, and whether it must then fail.
inline oczekiwane model(const std::string& we) {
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

}  // namespace wzor
