// Runs PROGRAM with everything it inherited and writes its peak resident
// memory in KiB and its wall time in seconds to descriptor 3. A child's peak
// counts what it held before exec, so the program is started from a
// process as small as this one rather than straight from a test or a shell
// that may hold much more.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: mierz PROGRAM [ARG...] 3>REPORT\n");
    return 127;
  }
  timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = fork();
  if (pid == 0) {
    close(3);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int st = 0;
  rusage ru{};
  if (pid < 0 || wait4(pid, &st, 0, &ru) != pid) return 127;
  clock_gettime(CLOCK_MONOTONIC, &t1);
  dprintf(3, "%ld %.3f\n", ru.ru_maxrss, double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) / 1e9);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}
