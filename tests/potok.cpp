// A peer that sends one test case, waits for its line, and only then sends
// the next: every answer must come out without the program waiting for more.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(Potok, OdpowiedzPrzedKolejnymPrzypadkiem) {
  int do_a[2], od_a[2];
  ASSERT_EQ(pipe(do_a), 0);
  ASSERT_EQ(pipe(od_a), 0);
  pid_t pid = fork();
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
}  // namespace
