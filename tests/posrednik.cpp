// Runs PROGRAM with everything it inherited and writes its peak resident
// memory, in KiB, to descriptor 3. A child's peak counts what it held
// before exec, so `a` has to be started from a process as small as this one
// rather than straight from the test, which holds the test's inputs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 127;
  pid_t pid = fork();
  if (pid == 0) {
    close(3);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int st = 0;
  rusage ru{};
  if (pid < 0 || wait4(pid, &st, 0, &ru) != pid) return 127;
  dprintf(3, "%ld", ru.ru_maxrss);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}
