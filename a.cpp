// a: reads test cases from standard input and writes, for each, how many
// distinct keys the sub-selections of its records' words produce.
#include "przebieg.h"

// The key set: distinct keys of the current test case. Emptied as each test case starts.
static klucze zbior(ziarno());

int main() {
  try {
    przebieg(zbior, 0, 1);
    return 0;
  } catch (const blad& b) {
    dprintf(2, "a: %s\n", b.tekst);
    return 1;
  }
}
