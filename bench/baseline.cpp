// The yardstick: the straightforward reading of the program, an ordered map
// of key texts, a ten-flag counter and the standard streams at their defaults.
// It validates nothing; the benchmark feeds it well-formed input only.
#include <iostream>
#include <map>
#include <string>

static std::map<std::string, bool> zbior;

class binn {
 public:
  unsigned char f[10] = {};
  void dodaj(int i) {
    for (int a = i; a >= 0; --a) {
      if (f[a] == 0) {
        f[a] = 1;
        return;
      }
      f[a] = 0;
    }
  }
};

static void rozwin(const std::string* slowa, int K, int M) {
  std::string pelny;
  for (int s = 10 - K; s < 10; ++s) pelny += slowa[s] + ",";
  if (zbior.find(pelny) != zbior.end()) return;
  binn wybor;
  wybor.dodaj(9);
  for (int c = 0; c < M; ++c) {
    std::string klucz;
    for (int s = 10 - K; s < 10; ++s)
      if (wybor.f[s]) klucz += slowa[s] + ",";
    auto it = zbior.lower_bound(klucz);
    if (it == zbior.end() || it->first != klucz) it = zbior.emplace_hint(it, klucz, false);
    it->second = true;
    wybor.dodaj(9);
  }
}

int main() {
  int T = 0, N = 0, K = 0;
  std::cin >> T;
  for (int t = 0; t < T; ++t) {
    if (!zbior.empty()) zbior.clear();
    std::cin >> N >> K;
    int M = (1 << K) - 1;
    for (int r = 0; r < N; ++r) {
      std::string slowa[10];
      for (int s = 10 - K; s < 10; ++s) std::cin >> slowa[s];
      rozwin(slowa, K, M);
    }
    std::cout << zbior.size() << '\n' << std::flush;
  }
  return 0;
}
