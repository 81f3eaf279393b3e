// A peer that sends one test case, waits for its line, and only then sends
// the next: every answer must come out without the program waiting for more.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// One line from fd, or "" if none arrives within ten seconds.
std::string linia(int fd) {
  std::string s;
  char c;
  while (s.empty() || s.back() != '\n') {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1 || read(fd, &c, 1) != 1) return "";
    s += c;
  }
  return s;
}

// The program, started with pipes to its standard input and from its
// standard output.
struct rozmowa {
  int do_a[2], od_a[2];
  pid_t pid;
  rozmowa() {
    if (pipe(do_a) || pipe(od_a)) abort();
    pid = fork();
    if (pid == 0) {
      dup2(do_a[0], 0);
      dup2(od_a[1], 1);
      close(do_a[1]);
      close(od_a[0]);
      execl(A_BINARY, "a", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(do_a[0]);
    close(od_a[1]);
  }
  // Resident memory now and at its peak, in KiB, as the kernel tells them.
  void pamiec(long& teraz, long& szczyt) const {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string w; f >> w;) {
      if (w == "VmRSS:") f >> teraz;
      if (w == "VmHWM:") f >> szczyt;
    }
  }
};

TEST(Potok, OdpowiedzPrzedKolejnymPrzypadkiem) {
  rozmowa r;
  auto& do_a = r.do_a;
  auto& od_a = r.od_a;
  const pid_t pid = r.pid;
  auto wyslij = [&](const std::string& s) { ASSERT_EQ(write(do_a[1], s.data(), s.size()), ssize_t(s.size())); };
  // The count of test cases and each case's last word arrive in pieces.
  wyslij("4\n2 2\na b\nb");
  wyslij(" a\n");
  EXPECT_EQ(linia(od_a[0]), "4\n");
  wyslij("0 5\n");  // N = 0: its line is due at once, before K's record would be
  EXPECT_EQ(linia(od_a[0]), "0\n");
  wyslij("5 0\n");  // K = 0: due at once too, no words to wait for
  EXPECT_EQ(linia(od_a[0]), "0\n");
  wyslij("1 3 x y z\n");
  EXPECT_EQ(linia(od_a[0]), "7\n");
  close(do_a[1]);
  int st;
  waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  close(od_a[0]);
}

// A large test case leaves no high-water mark behind: while a one-record
// test case after it waits for the next, the program holds little more
// than at rest, whether the large one counted words alone (K = 1) or keys.
TEST(Potok, PamiecOddanaPoDuzymPrzypadku) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory stays resident";
#endif
  rozmowa r;
  auto wyslij = [&](const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      const ssize_t n = write(r.do_a[1], s.data() + i, s.size() - i);
      ASSERT_GT(n, 0);
      i += size_t(n);
    }
  };
  wyslij("5 1 1 a\n");
  ASSERT_EQ(linia(r.od_a[0]), "1\n");
  long spoczynek = 0, szczyt = 0;
  r.pamiec(spoczynek, szczyt);
  for (const int K : {1, 2}) {
    const int N = 700000 / K;
    std::string we = std::to_string(N) + " " + std::to_string(K) + "\n";
    for (int i = 0; i < N * K; ++i) we += "s" + std::to_string(i * 7919L % 10000000 + 10000000) + "\n";
    wyslij(we);
    EXPECT_EQ(linia(r.od_a[0]), std::to_string(K == 1 ? N : 3 * N) + "\n");
    wyslij("1 1 x\n");
    ASSERT_EQ(linia(r.od_a[0]), "1\n");
    long teraz = 0;
    r.pamiec(teraz, szczyt);
    EXPECT_GT(szczyt - spoczynek, 24 * 1024) << "K = " << K << ": the large test case was not large";
    EXPECT_LT(teraz - spoczynek, 16 * 1024) << "K = " << K << ": held after it, KiB";
  }
  close(r.do_a[1]);
  int st;
  waitpid(r.pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  close(r.od_a[0]);
}
}  // namespace
