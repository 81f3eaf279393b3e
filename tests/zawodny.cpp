// An allocator that fails when asked: preloaded into the program by the
// tests, it fails the calls to malloc, calloc, realloc, mmap and mremap
// whose numbers, counted from 1, are listed in ZAWODZ ("1,5,7"), and every
// call from number ZAWODZ_OD on, so that every allocation's failure can be
// reached; and every call for more than ZAWODZ_PONAD bytes, as a system
// with little memory left would. With ZLICZ set it writes the
// number of calls to standard error at exit. It acts only in a process
// named a, not in mierz, which starts it.
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {
long wywolan = 0;

bool zawiedz(size_t bajtow) {
  if (strcmp(program_invocation_short_name, "a") != 0) return false;
  ++wywolan;
  if (const char* ponad = getenv("ZAWODZ_PONAD"); ponad && bajtow > size_t(atol(ponad))) return true;
  if (const char* od = getenv("ZAWODZ_OD"); od && wywolan >= atol(od)) return true;
  for (const char* e = getenv("ZAWODZ"); e && *e;) {
    char* k;
    const long n = strtol(e, &k, 10);
    if (k == e) break;
    if (n == wywolan) return true;
    e = *k == ',' ? k + 1 : k;
  }
  return false;
}

__attribute__((destructor)) void zlicz() {
  if (!getenv("ZLICZ") || strcmp(program_invocation_short_name, "a") != 0) return;
  char b[24];
  int i = sizeof b;
  b[--i] = '\n';
  long n = wywolan;
  do b[--i] = char('0' + n % 10); while (n /= 10);
  if (write(2, b + i, sizeof b - size_t(i))) {}
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
  if (zawiedz(n)) return errno = ENOMEM, nullptr;
  return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
  if (zawiedz(a * b)) return errno = ENOMEM, nullptr;
  return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
  if (zawiedz(n)) return errno = ENOMEM, nullptr;
  return __libc_realloc(p, n);
}
void* mmap(void* a, size_t n, int ochrona, int flagi, int fd, off_t od) {
  if (zawiedz(n)) return errno = ENOMEM, MAP_FAILED;
  return reinterpret_cast<void*>(syscall(SYS_mmap, a, n, ochrona, flagi, fd, od));
}
void* mremap(void* a, size_t stare, size_t nowe, int flagi, ...) {
  va_list v;
  va_start(v, flagi);
  void* gdzie = va_arg(v, void*);
  va_end(v);
  if (zawiedz(nowe)) return errno = ENOMEM, MAP_FAILED;
  return reinterpret_cast<void*>(syscall(SYS_mremap, a, stare, nowe, flagi, gdzie));
}
}
