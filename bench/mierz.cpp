// Runs a command with standard input and output on files and prints its
// wall time in seconds and its peak resident memory in KiB.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: mierz INPUT OUTPUT COMMAND...\n");
    return 2;
  }
  timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = fork();
  if (pid == 0) {
    int we = open(argv[1], O_RDONLY), wy = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (we < 0 || wy < 0) _exit(126);
    dup2(we, 0);
    dup2(wy, 1);
    execv(argv[3], argv + 3);
    _exit(127);
  }
  int st;
  rusage ru{};
  wait4(pid, &st, 0, &ru);
  clock_gettime(CLOCK_MONOTONIC, &t1);
  printf("%.3f %ld\n", double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) / 1e9, ru.ru_maxrss);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 1;
}
