// The real program against the model on many random inputs.
#include <gtest/gtest.h>

#include <algorithm>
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
// Also in the build of small constants, whose input blocks end inside most
// tokens.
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
    wynik w = uruchom(we, {}, z % 3 ? A_BINARY : A_MALY);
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

namespace {
// Records cut from a few texts of many comma-terminated pieces, each record at
// other commas, so that different selections and different splits of the
// same words spell one key: `a,b c` against `a b,c`, long runs of commas,
// empty pieces. Now and then a record of ordinary words.
std::string podzialy(losowe& los, int T, int N_max, int dl_max) {
  static const char* const kawalki[] = {"", "", "a", "b", "ab", "\xff"};
  std::string s = std::to_string(T);
  for (int c = 0; c < T; ++c) {
    int K = int(los(11)), N = int(los(unsigned(N_max) + 1));
    std::vector<std::vector<std::string>> teksty(1 + los(4));
    for (auto& t : teksty) {
      size_t m = size_t(K) + los(unsigned(dl_max));
      bool przecinki = los(4) == 0;  // a long run of commas
      for (size_t i = 0; i < m; ++i) t.push_back(przecinki ? "" : kawalki[los(6)]);
    }
    s += odstep(los) + std::to_string(N) + odstep(los) + std::to_string(K);
    for (int r = 0; r < N; ++r) {
      const auto& t = teksty[los(unsigned(teksty.size()))];
      // K-1 distinct cuts among the m-1 commas inside the text.
      std::vector<bool> ciecie(t.size(), false);
      for (int k = 1; k < K;) {
        size_t i = 1 + los(unsigned(t.size() - 1));
        if (!ciecie[i]) ciecie[i] = true, ++k;
      }
      if (K > 0 && los(5) == 0) {  // ordinary words instead
        for (int p = 0; p < K; ++p) s += odstep(los) + std::string(1, "ab"[los(2)]);
        continue;
      }
      std::vector<std::string> slowa;
      for (size_t i = 0; K > 0 && i < t.size(); ++i) {
        if (i == 0 || ciecie[i])
          slowa.push_back(t[i]);
        else
          slowa.back() += "," + t[i];
      }
      for (auto& w : slowa) s += odstep(los) + (w.empty() ? "," : w);  // a word of one empty piece cannot be written
    }
  }
  return s;
}

void zgodne_z_wzorem(const std::string& we, const char* program, const std::string& opis) {
  wzor::oczekiwane o = wzor::model(we);
  ASSERT_FALSE(o.blad) << opis;
  wynik w = uruchom(we, {}, program);
  ASSERT_EQ(w.wy, o.wy) << opis << ": " << w.bl;
  ASSERT_EQ(w.status, 0) << opis << ": " << w.bl;
}

TEST(Model, PodzialyTegoSamegoTekstu) {
  for (unsigned z = 1; z <= 200; ++z) {
    losowe los(z + 5000);
    zgodne_z_wzorem(podzialy(los, 1 + int(los(4)), 12, 40), A_BINARY, "seed " + std::to_string(z));
  }
}

// Enough records of long split texts that every table grows many times over.
TEST(Model, PodzialyWDuzychTablicach) {
  for (unsigned z = 1; z <= 3; ++z) {
    losowe los(z + 7000);
    zgodne_z_wzorem(podzialy(los, 2, 3000, 400), A_BINARY, "seed " + std::to_string(z));
  }
}
}  // namespace

namespace {
// Records repeated byte for byte, as lines of a file are, from a small pool
// per test case: the same bytes must give the same words in any test case,
// but not across a change of K, and a line with other whitespace, or one too
// long to keep, must be read as any other.
TEST(Model, PowtorzoneWiersze) {
  for (unsigned z = 1; z <= 4; ++z) {
    losowe los(z + 11000);
    std::string we = "6";
    for (int c = 0; c < 6; ++c) {
      const int K = 1 + int(los(10)), N = 1500 + int(los(1500));
      std::vector<std::vector<std::string>> wiersze(40);
      for (auto& w : wiersze)
        for (int p = 0; p < K; ++p) {
          std::string s = slowo(los);
          if (los(8) == 0) s += std::string(20 + los(20), 'x');  // now and then a line too long to keep
          w.push_back(s);
        }
      we += "\n" + std::to_string(N) + " " + std::to_string(K) + "\n";
      for (int r = 0; r < N; ++r) {
        const auto& w = wiersze[los(unsigned(wiersze.size()))];
        for (int p = 0; p < K; ++p) we += (p ? (los(50) ? " " : " \t ") : "") + w[size_t(p)];
        we += "\n";
      }
    }
    zgodne_z_wzorem(we, A_BINARY, "seed " + std::to_string(z));
  }
}
}  // namespace

namespace {
// A line met in one test case and again, byte for byte, in the next, after so
// many words that their numbers start afresh: it must be read with the new
// numbers, not the ones it had.
TEST(Model, WierszPoNowejNumeracji) {
  std::string we = "2\n1100 3\np q r\n";
  for (int i = 1; i < 1100; ++i)
    we += i % 2 ? "a b c\n" : "w" + std::to_string(i) + " v" + std::to_string(i) + " u" + std::to_string(i) + "\n";
  // Numbered afresh, "d e f" takes the numbers "a b c" had.
  we += "4 3\na a a\nc b a\nd e f\na b c\n";
  zgodne_z_wzorem(we, A_BINARY, "");
}
}  // namespace

namespace {
// Words without commas from vocabularies about as large as a key of K words
// packed into 44 bits has room to number, so that test cases start in that
// form and many leave it part way: on a word numbered past the room, or on a
// late word with a comma, whose keys can spell keys already there.
std::string bez_przecinkow(losowe& los) {
  const unsigned T = 1 + los(4);
  std::string s = std::to_string(T);
  for (unsigned c = 0; c < T; ++c) {
    const int K = 1 + int(los(10));
    // The first records name every word once, in order, so that the last
    // is numbered 2^b - 4 to 2^b - 1: inside the room, at its edge
    // (2^b - 2), past it.
    const unsigned bity = unsigned(44 / K), miejsca = bity <= 14 ? (1u << bity) - 1 : 60;
    const unsigned V = miejsca - 2 + los(4), N = 2 * V / unsigned(K) + 5;
    const unsigned przecinek = los(3) ? UINT32_MAX : N / 2 + los(N / 2);  // the record with a comma, if any
    s += odstep(los) + std::to_string(N) + odstep(los) + std::to_string(K);
    std::vector<std::string> slowa;
    for (unsigned r = 0; r < N; ++r) {
      const size_t wzor = r && los(4) == 0 ? size_t(K) * los(r) : SIZE_MAX;  // an earlier record again
      for (int p = 0; p < K; ++p) {
        const size_t i = size_t(r) * size_t(K) + size_t(p);
        std::string w = i < V ? "w" + std::to_string(i)
                        : wzor != SIZE_MAX ? slowa[wzor + size_t(p)] : "w" + std::to_string(los(V));
        if (r == przecinek && p == 0) w += ",w" + std::to_string(los(V));
        slowa.push_back(w);
        s += odstep(los) + w;
      }
    }
  }
  return s;
}

TEST(Model, SlowaBezPrzecinkow) {
  for (unsigned z = 1; z <= 40; ++z) {
    losowe los(z + 13000);
    zgodne_z_wzorem(bez_przecinkow(los), A_BINARY, "seed " + std::to_string(z));
  }
}

// A table of K = 3 or 4 columns, comma-free, a new name a row and the
// other fields over few words: `wiersze` rows or up to twice as many, whose
// names pass the room of packed keys, so that its keys widen. Then one of
// four ends: `dwie` rows of two new names each, which pass the room of wide
// keys at K = 4 in the program, and the limit on packed keys in the build
// of small constants; a row with a comma, whose keys can spell keys there
// already; rows repeating earlier ones; or none. Each hands the wide keys
// over, or not, and the records found to hold them must name them all.
std::string szeroka_tabela(losowe& los, int K, unsigned wiersze, unsigned dwie) {
  const unsigned R = wiersze + los(wiersze), koniec = los(4);
  std::vector<std::string> tabela;
  unsigned nazwa = 0;
  auto pole = [&](const char* p, unsigned ile) { return std::string(" ") + p + std::to_string(los(ile)); };
  for (unsigned r = 0; r < R; ++r) {
    std::string w = " n" + std::to_string(nazwa++) + pole("f", 60) + pole("g", 5);
    if (K == 4) w += pole("h", 3);
    tabela.push_back(w);
  }
  if (koniec == 0)
    for (unsigned r = 0; r < dwie; ++r, nazwa += 2) {
      std::string w = " n" + std::to_string(nazwa) + " n" + std::to_string(nazwa + 1) + pole("f", 60);
      if (K == 4) w += pole("g", 5);
      tabela.push_back(w);
    }
  if (koniec == 1)  // "n7,f3 g1 f2": a name and a field, and the pair they make in rows before
    tabela.push_back(" n" + std::to_string(los(nazwa)) + ",f" + std::to_string(los(60)) + pole("g", 5) + (K == 4 ? pole("h", 3) : "") + pole("f", 60));
  if (koniec == 2)
    for (unsigned r = 0; r < R; ++r) tabela.push_back(tabela[los(R)]);
  std::string s = "1 " + std::to_string(tabela.size()) + " " + std::to_string(K);
  for (const auto& w : tabela) s += w;
  return s;
}

TEST(Model, SzerokieKlucze) {
  for (unsigned z = 1; z <= 12; ++z) {
    losowe los(z + 17000);
    const int K = 3 + int(z % 2);
    zgodne_z_wzorem(szeroka_tabela(los, K, K == 4 ? 2047 : 16383, K == 4 ? 32000 : 16383), A_BINARY,
                    "seed " + std::to_string(z));
    for (int i = 0; i < 10; ++i)
      zgodne_z_wzorem(szeroka_tabela(los, K, 6, 6), A_MALY, "small seed " + std::to_string(z));
  }
}

// In the build that holds 1000 keys at most, the keys outgrow their packed
// form at 1000 and must all reach the full set, which then finds the
// records that follow known.
TEST(Model, PrzejscieNaLimicie) {
  std::string we = "1 600 2";
  for (int i = 0; i < 500; ++i) we += " v" + std::to_string(i) + " v" + std::to_string(i);  // two keys each
  for (int i = 0; i < 100; ++i) we += " v" + std::to_string(i) + " v" + std::to_string(i);
  zgodne_z_wzorem(we, A_CIASNY, "");
}
}  // namespace

namespace {
// A build whose hash gives every text of as many bytes the same value: only
// comparing texts, or words where none has a comma, can tell its keys
// apart, so its counts must still be exact.
TEST(Model, SlabySkrotLiczyDokladnie) {
  for (unsigned z = 1; z <= 100; ++z) {
    losowe los(z + 9000);
    zgodne_z_wzorem(podzialy(los, 1 + int(los(4)), 12, 40), A_SLABY, "split seed " + std::to_string(z));
    zgodne_z_wzorem(wejscie(los), A_SLABY, "seed " + std::to_string(z));
    if (z <= 6) zgodne_z_wzorem(bez_przecinkow(los), A_SLABY, "packed seed " + std::to_string(z));
  }
}

// Records of four words or more, kept in `rekordy`'s list, in the build
// whose record hash is the first word alone: a record sharing that word
// with one seen to repeat, met a batch later, must be told apart by all K
// of its words, read from that record's own place in the list; and a
// record seen to repeat in one test case is unknown in the next.
TEST(Model, RekordyZListy) {
  struct przypadek {
    const char* opis;
    std::vector<std::string> znane;  // each given twice: kept in the list, in this order
    std::string pytanie;             // a batch later
  };
  const przypadek przypadki[] = {
      {"K 5, the last word differs", {"a b c d e"}, "a b c d f"},
      {"K 7, the last word differs", {"a b c d e f g"}, "a b c d e f h"},
      {"K 9, the last word differs", {"a b c d e f g h i"}, "a b c d e f g h j"},
      {"K 5, the second record's place one word early", {"p q r s b", "b c d e f"}, "b b c d e"},
      {"K 10, the second record's place one word early", {"p q r s t u v w x b", "b c d e f g h i j k"},
       "b b c d e f g h i j"},
  };
  for (const przypadek& p : przypadki) {
    const int K = int(std::count(p.pytanie.begin(), p.pytanie.end(), ' ')) + 1;
    std::string rekordy;
    int N = 0;
    for (const std::string& z : p.znane) rekordy += " " + z + " " + z, N += 2;
    for (int i = 0; i < 32; ++i) rekordy += " " + p.znane.back(), ++N;  // a batch in every build
    rekordy += " " + p.pytanie, ++N;
    // The same K again: the query alone, then the first known record alone.
    const std::string we = "2 " + std::to_string(N) + " " + std::to_string(K) + rekordy + " 2 " +
                           std::to_string(K) + " " + p.pytanie + " " + p.znane.front();
    for (const char* program : {A_SLABY, A_MALY, A_BINARY}) zgodne_z_wzorem(we, program, p.opis);
  }
}

// A record whose full key collides with the last record expanded, read
// into that one's place in a later batch (at some k, whatever a batch's
// size): the full-key test must compare its own words, not what was packed
// for the record before.
TEST(Model, SlabySkrotNaMiejscuPoprzedniego) {
  std::string we = "64";
  for (int k = 1; k <= 64; ++k) {
    we += "\n" + std::to_string(k + 1) + " 2";
    for (int i = 0; i < k; ++i) we += " a b";
    we += " c d";
  }
  zgodne_z_wzorem(we, A_SLABY, "");
}
}  // namespace

namespace {
// The build whose structural constants are small: the same shapes of input,
// a few hundred bytes to a few kilobytes each, grow the index many times,
// split its segments, widen its names and the records' words, and move
// packed keys to the full set part way through a batch of records.
TEST(Model, MaleStale) {
  for (unsigned z = 1; z <= 100; ++z) {
    losowe los(z + 15000);
    zgodne_z_wzorem(podzialy(los, 1 + int(los(4)), 60, 40), A_MALY, "split seed " + std::to_string(z));
    zgodne_z_wzorem(wejscie(los), A_MALY, "seed " + std::to_string(z));
    zgodne_z_wzorem(bez_przecinkow(los), A_MALY, "packed seed " + std::to_string(z));
  }
}
}  // namespace

namespace {
// Words of every length a word table treats apart: kept in its entry (up to
// 15 bytes), kept beside it (16 on), put off and looked up in a batch (up to
// 240 bytes, 24 in the build of small constants), looked up at once (past
// that); some with commas, some equal but for their last byte. Enough
// distinct ones that the table grows many times, and its runs of slots hold
// equal tags in the build whose hash is a text's length. Test cases of
// K = 1 to 3 follow each other, so that words kept, forgotten or given back
// between them must not change a count.
std::string dlugosci(losowe& los) {
  static const unsigned dlugosci_[] = {1, 7, 14, 15, 16, 17, 18, 23, 24, 25, 31, 64, 239, 240, 241, 300};
  std::vector<std::string> slownik(40 + los(3000));
  for (auto& w : slownik) {
    const unsigned n = los(4) ? dlugosci_[los(sizeof dlugosci_ / sizeof *dlugosci_)] : 1 + los(300);
    for (unsigned k = 0; k < n; ++k) w += "ab,x\xff"[los(5) ? 0 : 1 + los(4)];
    if (w.size() > 1) w.back() = char('a' + los(26));
  }
  const unsigned T = 1 + los(4);
  std::string s = std::to_string(T);
  for (unsigned c = 0; c < T; ++c) {
    const unsigned K = 1 + los(3), N = los(2) ? los(20) : los(unsigned(2 * slownik.size()));
    s += odstep(los) + std::to_string(N) + odstep(los) + std::to_string(K);
    for (unsigned i = 0; i < N * K; ++i) s += odstep(los) + slownik[los(unsigned(slownik.size()))];
  }
  return s;
}

TEST(Model, SlowaWszelkichDlugosci) {
  for (unsigned z = 1; z <= 60; ++z) {
    losowe los(z + 17000);
    const std::string we = dlugosci(los), opis = "seed " + std::to_string(z);
    zgodne_z_wzorem(we, A_BINARY, opis);
    zgodne_z_wzorem(we, A_MALY, opis + ", small constants");
    if (z % 4 == 0) zgodne_z_wzorem(we, A_SLABY, opis + ", hash by length");
  }
}
}  // namespace

namespace {
// Overlapping windows of one stream of words, as text is read K words at a
// time: each record holds all but a few words of the one before, in the
// same order, and words repeat within and across records. Now and then a
// record of its own breaks the run. Commas inside words make some of the
// selections shared with the record before spell other keys too.
std::string okna(losowe& los) {
  std::string s;
  const unsigned T = 1 + los(4);
  s += std::to_string(T);
  for (unsigned c = 0; c < T; ++c) {
    const int K = int(los(11)), krok = 1 + int(los(3));
    const int N = K == 10 ? 8 + int(los(12)) : int(los(40));
    std::vector<std::string> pula;  // a few words, so that they repeat
    for (unsigned i = 0, n = 2 + los(8); i < n; ++i) pula.push_back(slowo(los));
    std::vector<std::string> tok;
    for (int i = 0; i < N * krok + K; ++i) tok.push_back(los(3) ? pula[los(unsigned(pula.size()))] : slowo(los));
    s += odstep(los) + std::to_string(N) + odstep(los) + std::to_string(K);
    for (int r = 0; r < N; ++r)
      for (int p = 0; p < K; ++p) s += odstep(los) + (los(20) ? tok[size_t(r * krok + p)] : slowo(los));
  }
  return s;
}

TEST(Model, OknaTekstu) {
  for (unsigned z = 1; z <= 150; ++z) {
    losowe los(z + 19000);
    const std::string we = okna(los);
    zgodne_z_wzorem(we, A_BINARY, "seed " + std::to_string(z));
    zgodne_z_wzorem(we, A_MALY, "small seed " + std::to_string(z));
    zgodne_z_wzorem(we, A_SLABY, "weak seed " + std::to_string(z));
  }
}
}  // namespace

namespace {
// Records numbered past 2^19 in the packed form: their numbers fill the
// top bits of a packed slot, and the hand-over names each key by them. The
// records are every pair (a_i, b_j), i, j < A: A^2 pair keys and 2A words
// alone. The hand-over comes on a word with a comma, which adds its three
// keys, or on the packed keys' limit of 2^20; the records past 2^19 then
// come again and add nothing. Pairs find no keys, so a test case forecast
// past 2^20 keys would be handed over early: the limit is reached behind
// repeats of the first record, read and adding nothing, which keep the
// forecast at 2^20.
TEST(Model, RekordyPonad2Do19) {
  struct {
    unsigned A;
    bool przecinek;
    size_t przed;  // repeats before the pairs
  } const przypadki[] = {{750, true, 0}, {1030, false, 560000}};
  for (const auto& c : przypadki) {
    const size_t pary = size_t(c.A) * c.A, od = size_t(1) << 19;
    std::string we = "1 " + std::to_string(c.przed + pary + (c.przecinek ? 1 : 0) + (pary - od)) + " 2\n";
    for (size_t i = 0; i < c.przed; ++i) we += "a0 b0\n";
    for (unsigned i = 0; i < c.A; ++i)
      for (unsigned j = 0; j < c.A; ++j) we += "a" + std::to_string(i) + " b" + std::to_string(j) + "\n";
    if (c.przecinek) we += "x,y z\n";
    for (size_t r = od; r < pary; ++r) we += "a" + std::to_string(r / c.A) + " b" + std::to_string(r % c.A) + "\n";
    const size_t klucze = pary + 2 * c.A + (c.przecinek ? 3 : 0);
    wynik w = uruchom(we);
    EXPECT_EQ(w.wy, std::to_string(klucze) + "\n") << "A = " << c.A << ": " << w.bl;
    EXPECT_EQ(w.status, 0) << "A = " << c.A;
  }
}
}  // namespace
