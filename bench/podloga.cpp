// The floor: reads the same input as a, token by token, and writes one line
// per test case at once, but counts nothing. How far a is from it is what
// its counting costs.
#include <unistd.h>

#include <cstdlib>

static char buf[1 << 16];
static ssize_t pocz = 0, kon = 0;

static int bajt() {
  if (pocz == kon) {
    kon = read(0, buf, sizeof buf);
    pocz = 0;
    if (kon <= 0) return -1;
  }
  return static_cast<unsigned char>(buf[pocz++]);
}

static bool bialy(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Skips one token; its value if it is a number.
static long token() {
  int c;
  while ((c = bajt()) >= 0 && bialy(c)) {}
  long x = 0;
  for (; c >= 0 && !bialy(c); c = bajt()) x = 10 * x + (c - '0');
  return x;
}

int main() {
  long T = token();
  for (long t = 0; t < T; ++t) {
    long N = token(), K = token();
    for (long i = 0; i < N * K; ++i) token();
    if (write(1, "0\n", 2) != 2) return 1;
  }
  return 0;
}
