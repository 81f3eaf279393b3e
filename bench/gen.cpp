// Writes one benchmark workload to standard output: the same bytes for the
// same shape and seed on every machine.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glob.h>
#include <string>
#include <vector>

static uint64_t stan;

static uint64_t los() {  // splitmix64
  uint64_t z = (stan += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Word number i of a vocabulary: a fixed-width base-26 prefix keeps words
// distinct, a tail of dop_min to dop_max letters drawn from i sets the length.
static std::string slowo(uint64_t i, int dop_min, int dop_max) {
  std::string s;
  for (uint64_t j = i, k = 0; k < 4; ++k, j /= 26) s += char('a' + j % 26);
  uint64_t z = i * 0x9e3779b97f4a7c15ULL + 12345;
  z = (z ^ (z >> 31)) * 0xbf58476d1ce4e5b9ULL;
  int dl = dop_min + int(z % uint64_t(dop_max - dop_min + 1));
  for (int k = 0; k < dl; ++k) {
    z = (z ^ (z >> 29)) * 0x94d049bb133111ebULL + k;
    s += char('a' + (z >> 40) % 26);
  }
  return s;
}

// Distinct word number i of od to do_ letters (od at least 6): six base-26
// letters of i, so that 26^6 words are told apart by their start, then
// letters drawn from i up to a length drawn from i.
static std::string dlugie(uint64_t i, int od, int do_) {
  std::string s;
  for (uint64_t j = i, k = 0; k < 6; ++k, j /= 26) s += char('a' + j % 26);
  uint64_t z = i * 0xbf58476d1ce4e5b9ULL + 777;
  for (int k = 0, dl = od - 6 + int((z ^ (z >> 31)) % uint64_t(do_ - od + 1)); k < dl; ++k) {
    z = (z ^ (z >> 29)) * 0x94d049bb133111ebULL + k;
    s += char('a' + (z >> 40) % 26);
  }
  return s;
}

// Distinct word number i, 6 to 14 letters.
static std::string rozne(uint64_t i) { return dlugie(i, 6, 14); }

// N records of K words; with F > 1, N * F of them, the rest drawn again at
// random from the first N: N overstates the records that add keys F times.
static void przypadek(long N, int K, const std::string* slownik, uint64_t V, bool zipf, long F = 1) {
  printf("%ld %d\n", N * F, K);
  std::string* linie = F > 1 ? new std::string[size_t(N)] : nullptr;
  std::string linia;
  for (long r = 0; r < N; ++r) {
    linia.clear();
    for (int p = 0; p < K; ++p) {
      uint64_t i;
      if (zipf) {  // rank r with probability about 1/r: the inverse of a log-uniform draw
        double u = double(los() >> 11) / double(1ULL << 53);
        i = uint64_t(std::pow(double(V) + 1, u)) - 1;
        if (i >= V) i = V - 1;
      } else {
        i = los() % V;
      }
      if (p) linia += ' ';
      linia += slownik[i];
    }
    linia += '\n';
    fwrite(linia.data(), 1, linia.size(), stdout);
    if (linie) linie[r] = linia;
  }
  for (long r = N; r < N * F; ++r) fputs(linie[los() % uint64_t(N)].c_str(), stdout);
  delete[] linie;
}

// The words of this machine's licence and copyright files, in the order
// glob lists them, up to `ile`: real English text, as a user would feed it.
static std::vector<std::string> tekst(size_t ile) {
  std::vector<std::string> w;
  for (const char* wzor : {"/usr/share/common-licenses/*", "/usr/share/doc/*/copyright"}) {
    glob_t g;
    if (glob(wzor, 0, nullptr, &g) != 0) continue;
    for (size_t i = 0; i < g.gl_pathc && w.size() < ile; ++i) {
      FILE* f = fopen(g.gl_pathv[i], "rb");
      if (!f) continue;
      std::string s;
      for (int c; (c = getc(f)) != EOF;) {
        if (c != ' ' && (c < '\t' || c > '\r')) {  // not whitespace
          s += char(c);
        } else if (!s.empty()) {
          w.push_back(s);
          s.clear();
        }
      }
      if (!s.empty()) w.push_back(s);
      fclose(f);
    }
    globfree(&g);
  }
  if (w.size() > ile) w.resize(ile);
  return w;
}

// This machine's package list as a table, one row a package in the list's
// order (by name), with the first K of ten fields; a field a package lacks
// is "-", and blanks inside one are "_".
static void tabela(int K) {
  static const char* const pola[] = {"Package", "Section", "Priority", "Architecture", "Multi-Arch",
                                     "Maintainer", "Source", "Homepage", "Tag", "Installed-Size"};
  FILE* f = popen("apt-cache dumpavail 2>/dev/null || cat /var/lib/dpkg/status", "r");
  std::vector<std::string> wiersze, wiersz(10);
  char* l = nullptr;
  size_t n = 0;
  auto koniec = [&] {
    if (wiersz[0].empty()) return;
    std::string r;
    for (int p = 0; p < K; ++p) r += (p ? " " : "") + (wiersz[size_t(p)].empty() ? std::string("-") : wiersz[size_t(p)]);
    wiersze.push_back(r);
    wiersz.assign(10, "");
  };
  for (ssize_t d; (d = getline(&l, &n, f)) > 0;) {
    std::string s(l, size_t(d));
    while (!s.empty() && strchr(" \t\n\r", s.back())) s.pop_back();
    if (s.empty()) koniec();
    for (int p = 0; p < 10; ++p) {
      const size_t z = strlen(pola[p]);
      if (s.compare(0, z, pola[p]) || s.size() <= z || s[z] != ':') continue;
      std::string v;
      for (size_t i = s.find_first_not_of(' ', z + 1); i < s.size(); ++i) v += strchr(" \t\v\f", s[i]) ? '_' : s[i];
      wiersz[size_t(p)] = v;
    }
  }
  koniec();
  free(l);
  pclose(f);
  printf("1\n%zu %d\n", wiersze.size(), K);
  for (const std::string& r : wiersze) puts(r.c_str());
}

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "usage: gen wide|inflated|repeats|many|long|commas|skewed|csv|run|pieces|few|tokens|pairs|lengths|uniform|every|text|plaintext|table|distinct SEED [RECORDS]\n"
                    "RECORDS sets how many records wide has (its vocabulary grows with them;\n"
                    "RECORDS:F repeats them so that N overstates them F times),\n"
                    "how many times inflated's N overstates the records that add keys,\n"
                    "how many distinct words distinct has (WORDS or WORDS:MIN-MAX, their lengths),\n"
                    "uniform's records, words a record and words (N:K:V),\n"
                    "every's words a record and words (K:V),\n"
                    "or K, the words a record of text, plaintext and table (this machine's files),\n"
                    "or the lengths of lengths' words (MIN-MAX, 6 or more)\n");
    return 2;
  }
  std::string ksztalt = argv[1];
  stan = strtoull(argv[2], nullptr, 10);
  auto slownik = [](uint64_t V, int dmin, int dmax) {
    std::string* s = new std::string[V];
    for (uint64_t i = 0; i < V; ++i) s[i] = slowo(i, dmin, dmax);
    return s;
  };
  if (ksztalt == "wide") {
    // Nearly every selection distinct: a thousand keys per record.
    // RECORDS:F repeats them so that N overstates them F times.
    long N = 20000, F = 1;
    if (argc == 4 && sscanf(argv[3], "%ld:%ld", &N, &F) < 1) N = 0;
    if (N < 1 || F < 1) {
      fprintf(stderr, "gen: wide takes RECORDS or RECORDS:F, both 1 or more\n");
      return 2;
    }
    const uint64_t V = N * 5 / 2 > 50000 ? uint64_t(N) * 5 / 2 : 50000;
    puts("1");
    przypadek(N, 10, slownik(V, 0, 4), V, false, F);
  } else if (ksztalt == "inflated") {
    // The records of wide, then repeats of them drawn at random, nine times
    // as many unless the third argument says how many times N overstates
    // the records that add keys.
    const long N = 20000, f = argc == 4 ? atol(argv[3]) : 10;
    const uint64_t V = 50000;
    std::string* s = slownik(V, 0, 4);
    std::string* rekordy = new std::string[N];
    for (long r = 0; r < N; ++r)
      for (int p = 0; p < 10; ++p) rekordy[r] += (p ? " " : "") + s[los() % V];
    printf("1\n%ld 10\n", f * N);
    for (long r = 0; r < f * N; ++r) printf("%s\n", rekordy[r < N ? r : long(los() % uint64_t(N))].c_str());
  } else if (ksztalt == "repeats") {
    puts("1");
    przypadek(1000000, 10, slownik(2, 0, 4), 2, false);
  } else if (ksztalt == "many") {
    puts("100000");
    std::string* s = slownik(30, 0, 4);
    for (int c = 0; c < 100000; ++c) przypadek(5, 4, s, 30, false);
  } else if (ksztalt == "long") {
    puts("1");
    przypadek(5000, 10, slownik(20000, 36, 116), 20000, false);
  } else if (ksztalt == "commas") {
    // Words of one to three pieces from a small set, joined by commas, so
    // that different selections often spell the same key text.
    const uint64_t V = 20000;
    std::string* s = new std::string[V];
    std::string* kaw = slownik(300, 0, 1);
    for (uint64_t i = 0; i < V; ++i) {
      int n = 1 + int(los() % 3);
      for (int k = 0; k < n; ++k) s[i] += (k ? "," : "") + kaw[los() % 300];
    }
    puts("1");
    przypadek(20000, 8, s, V, false);
  } else if (ksztalt == "skewed") {
    puts("1");
    przypadek(200000, 6, slownik(100000, 0, 4), 100000, true);
  } else if (ksztalt == "csv") {
    // CSV-like rows: every word 3 to 6 numeric fields.
    const uint64_t V = 20000;
    std::string* s = new std::string[V];
    for (uint64_t i = 0; i < V; ++i) {
      int n = 3 + int(los() % 4);
      for (int k = 0; k < n; ++k) s[i] += (k ? "," : "") + std::to_string(los() % 1000);
    }
    puts("1");
    przypadek(5000, 10, s, V, false);
  } else if (ksztalt == "run") {
    // One word of ten million commas: ten million and one empty pieces.
    puts("1\n1 1");
    std::string w(10000000, ',');
    puts(w.c_str());
  } else if (ksztalt == "pieces") {
    // A few words of tens of thousands of one-byte pieces each.
    const uint64_t V = 4;
    std::string* s = new std::string[V];
    for (uint64_t i = 0; i < V; ++i) {
      int n = 20000 + int(los() % 20001);
      s[i].reserve(2 * size_t(n));
      for (int k = 0; k < n; ++k) s[i] += std::string(k ? "," : "") + char('a' + los() % 26);
    }
    puts("1");
    przypadek(12, 10, s, V, false);
  } else if (ksztalt == "few") {
    puts("1");
    przypadek(2000000, 3, slownik(50, 0, 4), 50, false);
  } else if (ksztalt == "tokens" || ksztalt == "pairs") {
    // Millions of distinct words, drawn at random: the distinct tokens of a
    // long text (one word a record), or pairs of them.
    const bool pary = ksztalt == "pairs";
    const uint64_t V = pary ? 3000000 : 2000000;
    std::string* s = new std::string[V];
    for (uint64_t i = 0; i < V; ++i) s[i] = rozne(i);
    puts("1");
    przypadek(pary ? 2000000 : 5000000, pary ? 2 : 1, s, V, false);
  } else if (ksztalt == "lengths") {
    // Tokens as they come (identifiers, paths, hashes): 5·10^6 tokens over
    // 10^6 words of MIN to MAX bytes, one a record.
    int od = 6, do_ = 40;
    if (argc == 4 && sscanf(argv[3], "%d-%d", &od, &do_) != 2) od = do_ = atoi(argv[3]);
    if (od < 6 || do_ < od) {
      fprintf(stderr, "gen: lengths takes MIN-MAX, 6 <= MIN <= MAX\n");
      return 2;
    }
    const uint64_t V = 1000000;
    std::string* s = new std::string[V];
    for (uint64_t i = 0; i < V; ++i) s[i] = dlugie(i, od, do_);
    puts("1");
    przypadek(5000000, 1, s, V, false);
  } else if (ksztalt == "uniform") {
    // N:K:V: N records of K words drawn evenly from V words of 1 to 5
    // letters, or more where V needs them: records that add nearly all
    // their keys, or, over few words, only a few each.
    long N = 2000000, V = 100000;
    int K = 5;
    if (argc == 4 && (sscanf(argv[3], "%ld:%d:%ld", &N, &K, &V) != 3 || N < 0 || K < 0 || K > 10 || V < 1)) {
      fprintf(stderr, "gen: uniform takes N:K:V, 0 <= K <= 10, V >= 1\n");
      return 2;
    }
    puts("1");
    przypadek(N, K, slownik(uint64_t(V), 0, 1), uint64_t(V), false);
  } else if (ksztalt == "every") {
    // K:V: every record of K words over V words once, in a random order:
    // each record adds its full key alone, once its words are known.
    long V = 1000;
    int K = 2;
    if (argc == 4 && (sscanf(argv[3], "%d:%ld", &K, &V) != 2 || K < 1 || K > 10 || V < 1 ||
                      std::pow(double(V), K) > 4e9)) {
      fprintf(stderr, "gen: every takes K:V, 1 <= K <= 10, V^K at most 4·10^9\n");
      return 2;
    }
    std::string* s = slownik(uint64_t(V), 0, 2);
    uint64_t N = 1;
    for (int p = 0; p < K; ++p) N *= uint64_t(V);
    std::vector<uint32_t> kolej(N);
    for (uint64_t i = 0; i < N; ++i) kolej[i] = uint32_t(i);
    for (uint64_t i = N; i > 1; --i) std::swap(kolej[i - 1], kolej[los() % i]);
    printf("1\n%llu %d\n", (unsigned long long)N, K);
    std::string linia;
    for (uint64_t i = 0; i < N; ++i) {
      linia.clear();
      for (uint64_t x = kolej[i], p = 0; p < uint64_t(K); ++p, x /= uint64_t(V)) linia += (p ? " " : "") + s[x % uint64_t(V)];
      linia += '\n';
      fwrite(linia.data(), 1, linia.size(), stdout);
    }
  } else if (ksztalt == "text" || ksztalt == "plaintext") {
    // K: overlapping windows of K words, one a word, over the first 370,000
    // words of this machine's licence and copyright files; plaintext has
    // every comma in them made a semicolon.
    const int K = argc == 4 ? atoi(argv[3]) : 10;
    if (K < 1 || K > 10) {
      fprintf(stderr, "gen: %s takes K, 1 to 10\n", argv[1]);
      return 2;
    }
    std::vector<std::string> w = tekst(370000);
    if (ksztalt == "plaintext")
      for (std::string& s : w) std::replace(s.begin(), s.end(), ',', ';');
    const size_t N = w.size() >= size_t(K) ? w.size() - size_t(K) + 1 : 0;
    printf("1\n%zu %d\n", N, K);
    for (size_t r = 0; r < N; ++r)
      for (int p = 0; p < K; ++p) printf("%s%c", w[r + size_t(p)].c_str(), p + 1 < K ? ' ' : '\n');
  } else if (ksztalt == "table") {
    // K: this machine's package list, one row a package, K fields.
    const int K = argc == 4 ? atoi(argv[3]) : 10;
    if (K < 1 || K > 10) {
      fprintf(stderr, "gen: table takes K, 1 to 10\n");
      return 2;
    }
    tabela(K);
  } else if (ksztalt == "distinct") {
    // Every word once, one a record, in an order scrambled by a prime
    // (multiplying by it mod V repeats no word unless it divides V): the
    // word table alone, at any size. WORDS:MIN-MAX gives the words MIN to
    // MAX bytes instead of 6 to 14.
    const uint64_t V = argc == 4 ? strtoull(argv[3], nullptr, 10) : uint64_t(1) << 20;
    int od = 6, do_ = 14;
    const char* z = argc == 4 ? strchr(argv[3], ':') : nullptr;
    if (z && (sscanf(z + 1, "%d-%d", &od, &do_) != 2 || od < 6 || do_ < od)) {
      fprintf(stderr, "gen: distinct takes WORDS:MIN-MAX, 6 <= MIN <= MAX\n");
      return 2;
    }
    printf("1\n%llu 1\n", (unsigned long long)V);
    for (uint64_t i = 0; i < V; ++i)
      printf("%s\n", dlugie(uint64_t((unsigned __int128)i * 1000003 % V), od, do_).c_str());
  } else {
    fprintf(stderr, "gen: unknown shape %s\n", argv[1]);
    return 2;
  }
  return 0;
}
