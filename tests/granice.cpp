// The program at the edges of its resources: huge counts, huge words, many
// test cases, a memory limit, a full or closed standard output, and words
// crafted to collide in a hash table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../zbior.h"
#include "uruchom.h"
#include "wzor.h"

#if defined(__SANITIZE_ADDRESS__)
#define POD_SANITIZEREM 1  // its shadow memory makes resident sizes and address limits meaningless
#else
#define POD_SANITIZEREM 0
#endif

namespace {

const long MB = 1000 * 1000;

// Peak resident memory of a run that holds almost nothing, in KiB.
long spoczynek() { return uruchom("1 1 1 a").szczyt_kb; }

TEST(Granice, SlowoStuMegabajtow) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  std::string we = "2 1 1 " + std::string(100 * MB, 'x') + " 1 1 x";
  wynik w = uruchom(we);
  EXPECT_EQ(w.wy, "1\n1\n");
  EXPECT_EQ(w.status, 0);
  // The word in the input buffer and once more as a key; not a multiple of it.
  EXPECT_LT(w.szczyt_kb - spoczynek(), 2.2 * 100 * MB / 1024);
}

TEST(Granice, DziesiecSlowPoDziesiecMegabajtow) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  std::string we = "1 1 10";
  for (char c = 'a'; c < 'a' + 10; ++c) we += ' ' + std::string(10 * MB, c);
  wynik w = uruchom(we);
  EXPECT_EQ(w.wy, "1023\n");
  // The ten words stored once each, whatever the 1023 keys that share them.
  EXPECT_LT(w.szczyt_kb - spoczynek(), 1.4 * 100 * MB / 1024);
}

TEST(Granice, MilionPrzypadkow) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  std::string we = "1000000";
  for (int i = 0; i < 1000000; ++i) we += i % 2 ? " 1 2 a b" : " 2 1 x y";
  wynik w = uruchom(we);
  ASSERT_EQ(w.status, 0);
  ASSERT_EQ(w.wy.size(), 2000000u);
  EXPECT_EQ(w.wy.substr(0, 8), "2\n3\n2\n3\n");
  EXPECT_LT(w.szczyt_kb - spoczynek(), 1024);  // the input is 8 MB; nothing of it stays
}

// Packed keys whose table grows toward a forecast that records, or their
// selections, repeating more and more never reach: three words over fifty,
// 10^6 records (7·10^5 keys forecast at 2^16, about 127,500 made); 200
// records of ten words over fifteen, then 1300 repeats; and random pairs
// over 529 words, 7·10^5 records (6·10^5 forecast, about 257,500 made). A
// jump to the forecast's 2^21 slots took 14 to 17 MB more than the keys
// needed; each bound is a few MB over the peak of a table that doubles.
// And a table whose every row is new, a name and three fields over few
// words, 20,000 rows (161,463 keys), then 80,000 repeats of its first: its
// rate holds, so it jumps, but by 4 at most (14.6 MB against 10.5 doubling;
// 22.7 by 16). And new triples whose rate falls from about 3 keys a record
// to 1 and rises again, then 150,000 repeats: a rate that rose is no rate
// that held (24.5 MB where it was taken for one, 16.3 doubling). And a
// table of 130,000 rows, a name a row, whose names will pass the room of
// keys widened at K = 4: widened, it was handed over at its 65,535th name,
// its packed table of 2^20 slots beside the full set (31.2 MB against
// 19.3).
TEST(Granice, PakowaneNieRosnaNaWyrost) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  unsigned x = 12345;
  auto losuj = [&](unsigned n) { return (x = x * 1103515245u + 12345u) / 65536 % n; };
  auto slowo = [](unsigned i) { return " w" + std::to_string(i); };
  std::string trojki = "1 1000000 3", dziesiatki = "1 1500 10", pary = "1 700000 2", tabela = "1 100000 4", rekord[200];
  for (int r = 0; r < 1000000; ++r)
    for (int p = 0; p < 3; ++p) trojki += slowo(losuj(50));
  for (auto& e : rekord)
    for (int p = 0; p < 10; ++p) e += slowo(losuj(15));
  for (int r = 0; r < 1500; ++r) dziesiatki += rekord[r < 200 ? r : 0];
  for (int r = 0; r < 700000; ++r) pary += slowo(losuj(529)) + slowo(losuj(529));
  std::string trojki2 = "1 289800 3";
  {
    std::set<std::string> byly;  // every record new
    auto dodaj = [&](int ile, unsigned v12, unsigned v3, const std::string& p) {
      for (int c = 0; c < ile;) {
        const std::string r = " " + p + std::to_string(losuj(v12)) + " " + p + std::to_string(losuj(v12)) + " " + p + "q" + std::to_string(losuj(v3));
        if (byly.insert(r).second) trojki2 += r, ++c;
      }
    };
    dodaj(21800, 30, 2000, "a");
    dodaj(66000, 45, 45, "v");
    dodaj(52000, 30, 8000, "c");
    const std::string pierwsza = *byly.begin();
    for (int r = 0; r < 150000; ++r) trojki2 += pierwsza;
  }
  std::string szeroka = "1 130000 4";
  for (int r = 0; r < 130000; ++r)
    szeroka += " n" + std::to_string(r) + " s" + std::to_string(losuj(60)) + " p" + std::to_string(losuj(5)) + " a" + std::to_string(losuj(3));
  std::string pierwszy;
  for (int r = 0; r < 20000; ++r) {
    const std::string w = " n" + std::to_string(r) + slowo(losuj(60)) + slowo(losuj(5)) + slowo(losuj(3));
    tabela += w;
    if (!r) pierwszy = w;
  }
  for (int r = 20000; r < 100000; ++r) tabela += pierwszy;
  const struct {
    const std::string& we;
    long kb;  // the most it may take over a run that holds nothing
  } przypadki[] = {{trojki, 12 * 1024}, {dziesiatki, 6 * 1024}, {pary, 20 * 1024}, {tabela, 14 * 1024}, {trojki2, 16 * 1024}, {szeroka, 22 * 1024}};
  for (const auto& p : przypadki) {
    const wynik w = uruchom(p.we);
    EXPECT_EQ(w.wy, wzor::model(p.we).wy) << p.we.substr(0, 12);
    EXPECT_LT(w.szczyt_kb - spoczynek(), p.kb) << p.we.substr(0, 12);
  }
}

// Every record new up to 2^16 packed keys, pairs over 400 words, then
// repeats of one: the packed table jumps toward 10^6 keys forecast, 16 MiB,
// where a system with little memory left has none of that size. The jump
// gives way to doubling, which fits, and the test case is counted.
TEST(Granice, SkokPakowanychBezMiejsca) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  std::string we = "1 1000000 2";
  for (int i = 0; i < 160000; ++i) we += " w" + std::to_string(i % 400) + " w" + std::to_string(i / 400);
  for (int i = 160000; i < 1000000; ++i) we += " w0 w0";
  const wynik pelny = uruchom(we);
  ASSERT_EQ(pelny.wy, wzor::model(we).wy);
  const wynik w = uruchom(we, [] {
    setenv("LD_PRELOAD", ZAWODNY, 1);
    setenv("ZAWODZ_PONAD", "8388608", 1);
  });
  EXPECT_EQ(w.wy, pelny.wy) << w.bl;
  EXPECT_EQ(w.status, 0);
  EXPECT_LT(w.szczyt_kb, pelny.szczyt_kb);  // it took the smaller tables
}

// Under an address-space limit below what the second test case needs: the
// first line, one error line naming the test case, status 1, no abort.
TEST(Granice, LimitPamieci) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  std::string we = "2 1 2 a b 20000 10";
  losowe los(7);
  for (int i = 0; i < 200000; ++i) we += " w" + std::to_string(los(1000000000));
  wynik w = uruchom(we, [] {
    rlimit r{128 * MB, 128 * MB};
    setrlimit(RLIMIT_AS, &r);
  });
  EXPECT_EQ(w.wy, "3\n");
  EXPECT_EQ(w.bl, "a: test case 2: out of memory\n");
  EXPECT_EQ(w.status, 1);
}

// Under every address-space limit, from just above what the loader needs to
// past what the input needs, the program answers in full, or writes the
// lines it finished and one error line and exits 1: never an abort. Memory
// runs out while it sets up, while it reads a 50 MB T, and inside test cases.
TEST(Granice, KazdyLimitPamieci) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  std::string szeroki = "3 1 2 a b 3000 10";
  losowe los(9);
  for (int i = 0; i < 30000; ++i) szeroki += " w" + std::to_string(los(100000));
  szeroki += " 1 1 c";
  struct proba { std::string we; long od_kb, do_kb, krok_kb; };
  const proba proby[] = {
      {"2\n2 2\na b\nb a\n1 3\nx y z\n", 4096, 9216, 128},
      {std::string(50 * MB, '0') + "1 1 1 a", 9216, 150 * 1024, 8 * 1024},
      {szeroki, 9216, 120 * 1024, 4 * 1024},
  };
  for (const proba& p : proby) {
    const wynik pelny = uruchom(p.we);
    ASSERT_EQ(pelny.status, 0) << pelny.bl;
    int calych = 0, przed = 0, w_przypadku = 0;
    for (long kb = p.od_kb; kb <= p.do_kb; kb += p.krok_kb) {
      wynik w = uruchom(p.we, [kb] {
        rlimit r{rlim_t(kb) * 1024, rlim_t(kb) * 1024};
        setrlimit(RLIMIT_AS, &r);
      });
      const std::string gdzie = std::to_string(kb) + " KiB: " + w.bl;
      if (w.status == 127 && w.wy.empty() && w.bl.find("error while loading shared libraries") != std::string::npos)
        continue;  // too little for the loader to start any program
      if (w.status == 0) {
        EXPECT_EQ(w.wy, pelny.wy) << gdzie;
        EXPECT_EQ(w.bl, "") << gdzie;
        ++calych;
        continue;
      }
      ASSERT_EQ(w.status, 1) << gdzie;
      ASSERT_EQ(pelny.wy.compare(0, w.wy.size(), w.wy), 0) << gdzie;  // the finished lines, whole
      ASSERT_TRUE(w.wy.empty() || w.wy.back() == '\n') << gdzie;
      const size_t linie = size_t(std::count(w.wy.begin(), w.wy.end(), '\n'));
      if (w.bl == "a: out of memory\n") {
        EXPECT_EQ(linie, 0u) << gdzie;
        ++przed;
      } else {
        EXPECT_EQ(w.bl, "a: test case " + std::to_string(linie + 1) + ": out of memory\n") << gdzie;
        ++w_przypadku;
      }
    }
    // Each sweep reaches both ends: a fault, and a full answer.
    EXPECT_GT(przed + w_przypadku, 0) << p.we.substr(0, 40);
    EXPECT_GT(calych, 0) << p.we.substr(0, 40);
    if (&p != &proby[2]) EXPECT_GT(przed, 0) << p.we.substr(0, 40);  // setting up, or reading T
    else EXPECT_GT(w_przypadku, 0);
  }
}

// Under an address-space limit a quarter over what it holds at its peak,
// a test case of about ten million keys is counted: its tables take
// address space as they fill, and a growth that moves one counts only what
// it adds.
TEST(Granice, LimitAdresowPonadSzczyt) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  std::string we = "1 10000 10";
  losowe los(13);
  for (int i = 0; i < 100000; ++i) we += " w" + std::to_string(los(50000));
  const wynik pelny = uruchom(we);
  ASSERT_EQ(pelny.status, 0) << pelny.bl;
  ASSERT_GT(std::stol(pelny.wy), 9000000);
  const rlim_t granica = rlim_t(pelny.szczyt_kb) * 1024 * 5 / 4;
  const wynik w = uruchom(we, [granica] {
    rlimit r{granica, granica};
    setrlimit(RLIMIT_AS, &r);
  });
  EXPECT_EQ(w.wy, pelny.wy) << pelny.szczyt_kb << " KiB at the peak; " << w.bl;
  EXPECT_EQ(w.status, 0);
}

// Where N overstates the records that add keys, the index grows toward
// keys that never come; where that growth does not fit, it grows by as
// little as keeps it working. Under an address-space limit half over the
// peak of the same records with N exact, they are counted with N 3, 10
// and 25 times theirs, the rest repeats of them.
TEST(Granice, LimitAdresowNZawyzone) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  losowe los(19);
  std::vector<std::string> rekordy(10000);
  for (std::string& r : rekordy)
    for (int p = 0; p < 10; ++p) r += " w" + std::to_string(los(50000));
  auto przypadek = [&](unsigned razy) {
    std::string we = "1 " + std::to_string(razy * rekordy.size()) + " 10";
    for (const std::string& r : rekordy) we += r;
    for (size_t i = rekordy.size(); i < razy * rekordy.size(); ++i) we += rekordy[los(10000)];
    return we;
  };
  const wynik dokladny = uruchom(przypadek(1));
  ASSERT_EQ(dokladny.status, 0) << dokladny.bl;
  const rlim_t granica = rlim_t(dokladny.szczyt_kb) * 1024 * 3 / 2;
  for (unsigned razy : {3, 10, 25}) {
    const wynik w = uruchom(przypadek(razy), [granica] {
      rlimit r{granica, granica};
      setrlimit(RLIMIT_AS, &r);
    });
    EXPECT_EQ(w.wy, dokladny.wy) << razy << " times over, " << dokladny.szczyt_kb << " KiB at the exact peak; " << w.bl;
    EXPECT_EQ(w.status, 0) << razy << " times over";
  }
}

// A file of the kernel's as a run is shown it: its path and its text.
struct plik { std::string sciezka, tekst; };

// In the child, before exec: a mount namespace of its own, where /proc and
// /sys/fs/cgroup hold `pliki` and nothing else. Exits 125 where it cannot
// be made.
void pokaz(const std::vector<plik>& pliki) {
  if (unshare(CLONE_NEWNS) || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
      mount("a", "/proc", "tmpfs", 0, nullptr) || mount("a", "/sys/fs/cgroup", "tmpfs", 0, nullptr))
    _exit(125);
  for (const plik& p : pliki) {
    for (size_t i = p.sciezka.find('/', 1); i != std::string::npos; i = p.sciezka.find('/', i + 1))
      mkdir(p.sciezka.substr(0, i).c_str(), 0755);
    const int fd = open(p.sciezka.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, p.tekst.data(), p.tekst.size()) != ssize_t(p.tekst.size())) _exit(125);
    close(fd);
  }
}

// Where the system says it has less memory left than a test case takes, in
// /proc/meminfo or in the memory limits of the process's cgroups, v2 or
// v1, that test case ends out of memory, in one line, the lines before it
// kept. Where the figures leave room, or cannot be read, it is counted.
// A cgroup's file cache is room, but not its shared memory and tmpfs, nor
// its files mapped. Small fills are checked as large ones are.
// Each run is shown the figures of a small machine or a full container in
// a mount namespace of its own, which takes root.
TEST(Granice, PamiecDostepna) {
  if (POD_SANITIZEREM) GTEST_SKIP() << "the sanitizer reads /proc itself";
  if (uruchom("1 1 1 a", [] { pokaz({}); }).status == 125)
    GTEST_SKIP() << "cannot mount in a namespace of its own: that takes root";
  std::string we = "2 1 2 a b 2000 10";
  losowe los(17);
  for (int i = 0; i < 20000; ++i) we += " w" + std::to_string(los(1000000000));
  // A test case whose every fill is under 4 MiB, its largest up to 2.7 MB.
  std::string maly = "2 1 2 a b 500 10";
  for (int i = 0; i < 5000; ++i) maly += " w" + std::to_string(los(1000000000));
  const std::string meminfo = "/proc/meminfo", cgroup = "/proc/self/cgroup",
                    v2 = "/sys/fs/cgroup/a/b/", v1 = "/sys/fs/cgroup/memory/c/";
  const plik duzo{meminfo, "MemTotal: 1073741824 kB\nMemAvailable: 1073741824 kB\nSwapFree: 0 kB\n"};
  struct przypadek { const char* nazwa; std::vector<plik> pliki; bool starczy; const std::string* wejscie = nullptr; };
  const przypadek przypadki[] = {
      {"1.5 MiB available, fills each under 4 MiB",
       {{meminfo, "MemTotal: 16777216 kB\nMemAvailable: 1536 kB\nSwapFree: 0 kB\n"}}, false, &maly},
      {"1 GiB available, fills each under 4 MiB", {duzo}, true, &maly},
      {"2 MiB available, no swap", {{meminfo, "MemTotal: 16777216 kB\nMemAvailable: 2048 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n"}}, false},
      {"2 MiB available, swap free", {{meminfo, "MemTotal: 16777216 kB\nMemAvailable: 2048 kB\nSwapFree: 16777216 kB\n"}}, true},
      {"no MemAvailable, as before Linux 3.14", {{meminfo, "MemTotal: 2048 kB\nMemFree: 2048 kB\n"}}, true},
      {"no figures at all", {}, true},
      {"cgroup v2, 2 MiB under its limit",
       {duzo, {cgroup, "0::/a/b\n"}, {v2 + "memory.max", "20971520\n"}, {v2 + "memory.current", "18874368\n"},
        {v2 + "memory.stat", "anon 18874368\nfile 0\nfile_mapped 0\n"}},
       false},
      {"cgroup v2, 2 MiB under its limit and 1 GiB of file cache",
       {duzo, {cgroup, "0::/a/b\n"}, {v2 + "memory.max", "1094713344\n"}, {v2 + "memory.current", "1092616192\n"},
        {v2 + "memory.stat", "anon 18874368\nfile 1073741824\n"}},
       true},
      {"cgroup v2, 2 MiB under its limit and 1 GiB of file cache, all of it tmpfs",
       {duzo, {cgroup, "0::/a/b\n"}, {v2 + "memory.max", "1094713344\n"}, {v2 + "memory.current", "1092616192\n"},
        {v2 + "memory.stat", "anon 18874368\nfile 1073741824\nshmem 1073741824\nshmem_thp 0\n"}},
       false},
      {"cgroup v2, 2 MiB under its limit and 1 GiB of file cache, all of it mapped",
       {duzo, {cgroup, "0::/a/b\n"}, {v2 + "memory.max", "1094713344\n"}, {v2 + "memory.current", "1092616192\n"},
        {v2 + "memory.stat", "anon 18874368\nfile 1073741824\nfile_mapped 1073741824\nshmem 0\n"}},
       false},
      {"cgroup v2, the limit a level up",
       {duzo, {cgroup, "0::/a/b\n"}, {v2 + "memory.max", "max\n"}, {"/sys/fs/cgroup/a/memory.max", "20971520\n"},
        {"/sys/fs/cgroup/a/memory.current", "18874368\n"}, {"/sys/fs/cgroup/a/memory.stat", "file 0\n"}},
       false},
      {"cgroup v2, no limit", {duzo, {cgroup, "0::/a/b\n"}, {v2 + "memory.max", "max\n"}, {"/sys/fs/cgroup/a/memory.max", "max\n"}}, true},
      {"cgroup v1, 2 MiB under its limit",
       {duzo, {cgroup, "5:cpu,cpuacct:/\n4:memory:/c\n0::/\n"}, {v1 + "memory.limit_in_bytes", "20971520\n"},
        {v1 + "memory.usage_in_bytes", "18874368\n"}, {v1 + "memory.stat", "cache 0\ntotal_cache 0\n"}},
       false},
      {"cgroup v1, 2 MiB under its limit and 1 GiB of file cache, half of it shared memory",
       {duzo, {cgroup, "4:memory:/c\n"}, {v1 + "memory.limit_in_bytes", "1094713344\n"},
        {v1 + "memory.usage_in_bytes", "1092616192\n"},
        {v1 + "memory.stat", "cache 0\nshmem 0\ntotal_cache 1073741824\ntotal_shmem 536870912\ntotal_mapped_file 0\n"}},
       true},
      {"cgroup v1, 2 MiB under its limit and 1 GiB of file cache, all of it shared memory",
       {duzo, {cgroup, "4:memory:/c\n"}, {v1 + "memory.limit_in_bytes", "1094713344\n"},
        {v1 + "memory.usage_in_bytes", "1092616192\n"},
        {v1 + "memory.stat", "cache 0\nshmem 0\ntotal_cache 1073741824\ntotal_shmem 1073741824\n"}},
       false},
  };
  const wynik pelny = uruchom(we), pelny_maly = uruchom(maly);
  ASSERT_EQ(pelny.status, 0) << pelny.bl;
  ASSERT_EQ(pelny_maly.status, 0) << pelny_maly.bl;
  for (const przypadek& p : przypadki) {
    const wynik w = uruchom(p.wejscie ? *p.wejscie : we, [&p] { pokaz(p.pliki); });
    if (p.starczy) {
      EXPECT_EQ(w.wy, p.wejscie ? pelny_maly.wy : pelny.wy) << p.nazwa;
      EXPECT_EQ(w.bl, "") << p.nazwa;
      EXPECT_EQ(w.status, 0) << p.nazwa;
    } else {
      EXPECT_EQ(w.wy, "3\n") << p.nazwa;
      EXPECT_EQ(w.bl, "a: test case 2: out of memory\n") << p.nazwa;
      EXPECT_EQ(w.status, 1) << p.nazwa;
    }
  }
}

// Every allocation the program makes fails in turn: alone; with no reserve
// left for exceptions (the first call, the runtime's own reserve, failed
// too) and the allocation after next failing, which is where the report of
// the first failure is made; and with every later call failing too. The
// program answers in full, or writes the lines it finished and one error
// line naming the test case, and exits 1: never an abort, even where
// reporting needs memory.
TEST(Granice, KazdaAlokacjaZawodzi) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  std::string we = "5 2 2 a b b a";
  losowe los(11);
  // Words with commas, whose keys do not pack: the index takes them, and grows.
  we += " 2400 3";
  for (int i = 0; i < 7200; ++i) we += " c" + std::to_string(los(200)) + "," + std::to_string(los(10));
  we += " 400 3";
  for (int i = 0; i < 1200; ++i) we += " w" + std::to_string(los(1000));
  we += " 1 2 " + std::string(200000, 'x') + " y";  // a word longer than the reader's buffer
  we += " 1 1 z";  // after a small test case, the packed keys' table shrinks
  const wynik pelny = uruchom(we);
  ASSERT_EQ(pelny.status, 0);
  const wynik licz = uruchom(we, [] {
    setenv("LD_PRELOAD", ZAWODNY, 1);
    setenv("ZLICZ", "1", 1);
  });
  ASSERT_EQ(licz.wy, pelny.wy);
  const long wywolan = std::stol("0" + licz.bl);
  ASSERT_GT(wywolan, 20) << "the allocator was not preloaded: " << licz.bl;
  int bledow = 0;
  for (long n = 1; n <= wywolan; ++n)
    for (int sposob = 0; sposob < 3; ++sposob) {
      const std::string zawodz = sposob == 0 ? std::to_string(n) : "1," + std::to_string(n) + "," + std::to_string(n + 2);
      const wynik w = uruchom(we, [&] {
        setenv("LD_PRELOAD", ZAWODNY, 1);
        setenv("ZAWODZ", sposob < 2 ? zawodz.c_str() : "1", 1);
        if (sposob == 2) setenv("ZAWODZ_OD", std::to_string(n).c_str(), 1);
      });
      const std::string gdzie = "failing " + (sposob < 2 ? zawodz : "1 and from " + std::to_string(n)) + ": " + w.bl;
      if (w.status == 0) {
        EXPECT_EQ(w.wy, pelny.wy) << gdzie;
        EXPECT_EQ(w.bl, "") << gdzie;
        continue;
      }
      ++bledow;
      ASSERT_EQ(w.status, 1) << gdzie;
      ASSERT_EQ(pelny.wy.compare(0, w.wy.size(), w.wy), 0) << gdzie;
      const size_t linie = size_t(std::count(w.wy.begin(), w.wy.end(), '\n'));
      if (w.bl == "a: out of memory\n")
        EXPECT_EQ(linie, 0u) << gdzie;  // only before the first test case
      else
        EXPECT_EQ(w.bl, "a: test case " + std::to_string(linie + 1) + ": out of memory\n") << gdzie;
    }
  EXPECT_GT(bledow, wywolan);  // most failures must really be reached
}

// The packed keys handed over to the index at once, the index sized for
// them first, while every allocation from some call on fails: the growth
// toward them is refused, and so is each smaller one. The test case ends
// out of memory, or is counted; it never waits for room that will not
// come. A limit on processor time ends a run that would.
TEST(Granice, PrzekazanieBezPamieci) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  std::string we = "1 401 2";
  for (int i = 0; i < 400; ++i) we += " w" + std::to_string(i) + " v" + std::to_string(i);
  we += " a,b c";  // a comma: the keys leave their packed form, 1200 of them
  const wynik pelny = uruchom(we);
  ASSERT_EQ(pelny.wy, "1203\n");
  const wynik licz = uruchom(we, [] {
    setenv("LD_PRELOAD", ZAWODNY, 1);
    setenv("ZLICZ", "1", 1);
  });
  ASSERT_EQ(licz.wy, pelny.wy);
  const long wywolan = std::stol("0" + licz.bl);
  ASSERT_GT(wywolan, 20) << "the allocator was not preloaded: " << licz.bl;
  for (long n = 1; n <= wywolan; ++n) {
    const wynik w = uruchom(we, [n] {
      setenv("LD_PRELOAD", ZAWODNY, 1);
      setenv("ZAWODZ_OD", std::to_string(n).c_str(), 1);
      const rlimit r{10, 10};
      setrlimit(RLIMIT_CPU, &r);
    });
    const std::string gdzie = "failing from " + std::to_string(n) + ": status " + std::to_string(w.status);
    if (w.status == 0) {
      EXPECT_EQ(w.wy, pelny.wy) << gdzie;
      continue;
    }
    EXPECT_EQ(w.status, 1) << gdzie;
    EXPECT_EQ(w.wy, "") << gdzie;
    EXPECT_TRUE(w.bl == "a: out of memory\n" || w.bl == "a: test case 1: out of memory\n") << gdzie << ": " << w.bl;
  }
}

TEST(Granice, PelneWyjscie) {
  wynik w = uruchom("2 1 1 a 1 1 b", [] {
    int fd = open("/dev/full", O_WRONLY);
    dup2(fd, 1);
  });
  EXPECT_EQ(w.bl, "a: write error: No space left on device\n");
  EXPECT_EQ(w.status, 1);
}

TEST(Granice, ZamknieteWyjscie) {
  wynik w = uruchom("2 1 1 a 1 1 b", [] { close(1); });
  EXPECT_EQ(w.bl, "a: write error: Bad file descriptor\n");
  EXPECT_EQ(w.status, 1);
}

// Instructions executed by the program on `we`, counted by callgrind: the
// same on a busy machine as on an idle one.
long long instrukcje(const std::string& we) {
  char plik[] = "/tmp/a-we-XXXXXX";
  int fd = mkstemp(plik);
  if (fd < 0 || write(fd, we.data(), we.size()) != ssize_t(we.size())) return -1;
  close(fd);
  std::string polecenie = std::string("valgrind --tool=callgrind --callgrind-out-file=/dev/null ") + A_BINARY +
                          " < " + plik + " 2>&1 >/dev/null | sed -n 's/.*Collected : //p'";
  FILE* p = popen(polecenie.c_str(), "r");
  long long n = -1;
  if (p && fscanf(p, "%lld", &n) != 1) n = -1;
  if (p) pclose(p);
  unlink(plik);
  return n;
}

// Words whose hash, under the key of a run whose seed is 0, puts them in
// the first 64 of 2^16 slots of the word table (or as few of a smaller one)
// would pile into one run of it and make it quadratic. Keyed afresh per
// run, they cost what as many ordinary words cost; a build whose seed were
// always 0 fails here.
TEST(Granice, SlowaZderzajaceSie) {
  if (POD_SANITIZEREM || system("valgrind --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs valgrind";
  const int n = 20000;
  const klucze staly(0);  // the program's words under that key
  std::string zle = "1 " + std::to_string(n) + " 1", zwykle = zle;
  for (long i = 0, z = 0; z < n; ++i) {
    std::string s = "w" + std::to_string(i);
    char b[48] = {};  // the word with the 16 readable bytes after it that the hash may load
    memcpy(b, s.data(), s.size());
    if (staly.slowa.miejsce(staly.slowa.skrot(b, s.size())) >> 48 < 64) {
      zle += ' ' + s;
      ++z;
    }
  }
  for (int i = 0; i < n; ++i) zwykle += " v" + std::to_string(i * 7919L % 100000000 + 100000000);
  long long a = instrukcje(zle), b = instrukcje(zwykle);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_LT(double(a), 1.5 * double(b)) << a << " vs " << b;
}
}  // namespace

namespace {
// Past the most keys that can be numbered, the test case ends with an error
// that names the limit, and the lines before it stay written. The limit is
// 2^32 - 1 keys; a build whose limit is 1000 reaches it.
TEST(Granice, NajwiecejKluczy) {
  auto slowa = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " w" + std::to_string(i);
    return s;
  };
  wynik w = uruchom("3 1 3 a b c 1000 1" + slowa(1000) + " 1001 1" + slowa(1001) + " 1 1 x", {}, A_CIASNY);
  EXPECT_EQ(w.wy, "7\n1000\n");
  EXPECT_EQ(w.bl, "a: test case 3: more than 1000 distinct keys\n");
  EXPECT_EQ(w.status, 1);
}

// Faults are reported in input order, as one record at a time would meet
// them, though records are read in batches: the limit passed in one record
// is reported, not the end of input met in a later record of its batch.
TEST(Granice, PierwszaUsterkaWKolejnosci) {
  auto slowa = [](int n, int K) {
    std::string s;
    for (int i = 0; i < n * K; ++i) s += " w" + std::to_string(i);
    return s;
  };
  const std::string limit = "a: test case 2: more than 1000 distinct keys\n";
  const struct { std::string we, bl; } proby[] = {
      {"2 1 1 a 1005 1" + slowa(1001, 1), limit},  // the 1001st word, then the end
      {"2 1 1 a 400 2" + slowa(334, 2), limit},     // 1002 keys at record 334
      {"2 1 1 a 400 2" + slowa(333, 2), "a: test case 2, record 334, word 1: expected a word, found end of input\n"},
      {"2 1 1 a 400 2" + slowa(333, 2) + " x", "a: test case 2, record 334, word 2: expected a word, found end of input\n"},
  };
  for (const auto& p : proby) {
    const wynik w = uruchom(p.we, {}, A_CIASNY);
    EXPECT_EQ(w.wy, "1\n") << p.we.substr(0, 20);
    EXPECT_EQ(w.bl, p.bl) << p.we.substr(0, 20);
    EXPECT_EQ(w.status, 1);
  }
}
}  // namespace

namespace {
// Memory that runs out reading a record is a fault of that record too: a
// key limit passed by a record before it, in the same batch, comes first
// in the input, and is the error reported. The word that does not fit is
// one of 40 MB under an address-space limit of 24 MiB; alone, it is out of
// memory.
TEST(Granice, LimitPrzedBrakiemPamieciWPaczce) {
  if (POD_SANITIZEREM) GTEST_SKIP();
  auto slowa = [](int od, int n) {
    std::string s;
    for (int i = od; i < od + n; ++i) s += " w" + std::to_string(i);
    return s;
  };
  const std::string ogromne = " " + std::string(40 * MB, 'x') + "\n";
  const std::string limit = "a: test case 2: more than 1000 distinct keys\n",
                    brak = "a: test case 2: out of memory\n";
  const struct { const char* opis; std::string we, bl; } proby[] = {
      {"K = 10: the word alone", "2 1 1 a 2 10" + slowa(0, 9) + ogromne, brak},
      {"K = 10: 1023 keys in record 1, the word in record 2", "2 1 1 a 2 10" + slowa(0, 19) + ogromne, limit},
      {"K = 1: the word alone", "2 1 1 a 3 1 w0" + ogromne, brak},
      {"K = 1: 1001 words, then the word", "2 1 1 a 1003 1" + slowa(0, 1001) + ogromne, limit},
  };
  for (const auto& p : proby) {
    const wynik w = uruchom(
        p.we,
        [] {
          rlimit r{rlim_t(24) << 20, rlim_t(24) << 20};
          setrlimit(RLIMIT_AS, &r);
        },
        A_CIASNY);
    EXPECT_EQ(w.wy, "1\n") << p.opis;
    EXPECT_EQ(w.bl, p.bl) << p.opis;
    EXPECT_EQ(w.status, 1) << p.opis;
  }
}
}  // namespace
