#include "uruchom.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {
int pamiec(const char* nazwa) {
  int fd = memfd_create(nazwa, 0);
  if (fd < 0) throw std::runtime_error("memfd_create");
  return fd;
}

std::string przeczytaj(int fd) {
  std::string s;
  char b[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t r; (r = read(fd, b, sizeof b)) > 0;) s.append(b, size_t(r));
  close(fd);
  return s;
}
}  // namespace

wynik uruchom(const std::string& we, const std::function<void()>& w_dziecku, const char* program) {
  int fin = pamiec("we"), fout = pamiec("wy"), ferr = pamiec("bl"), fszczyt = pamiec("szczyt");
  for (size_t i = 0; i < we.size();) {
    ssize_t r = write(fin, we.data() + i, we.size() - i);
    if (r <= 0) throw std::runtime_error("write to memfd");
    i += size_t(r);
  }
  lseek(fin, 0, SEEK_SET);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fin, 0);
    dup2(fout, 1);
    dup2(ferr, 2);
    dup2(fszczyt, 3);
#if !defined(__SANITIZE_ADDRESS__)
    // An address-space limit far over what any test's input needs, so that
    // a fault that eats memory fails its test instead of taking the machine.
    // (A sanitizer reserves terabytes of shadow: no limit there.) The hard
    // limit stays, so that a test may set its own.
    const rlimit r{rlim_t(4) << 30, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &r);
#endif
    if (w_dziecku) w_dziecku();
    execl(MIERZ, "mierz", program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fin);
  int st = 0;
  waitpid(pid, &st, 0);
  // mierz's report starts with the peak, in KiB.
  wynik w{przeczytaj(fout), przeczytaj(ferr), 0, std::stol("0" + przeczytaj(fszczyt))};
  w.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return w;
}

std::string odstep(losowe& los) {
  static const char biale[] = " \t\n\v\f\r";
  std::string s(1, biale[los(6)]);
  while (los(4) == 0) s += biale[los(6)];
  return s;
}
