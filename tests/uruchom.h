// Runs the built program as a child process, the way a user's shell would.
#pragma once
#include <functional>
#include <string>

struct wynik {
  std::string wy, bl;  // standard output and standard error
  int status;          // exit status, or 128 + the signal that ended it
  long szczyt_kb;      // its peak resident memory, its own alone
};

// Runs `a` (or another build of it) on input `we`, under an address-space
// limit of 4 GiB. `w_dziecku`, if given, runs in the child just before exec
// (to change its limits or descriptors).
wynik uruchom(const std::string& we, const std::function<void()>& w_dziecku = {}, const char* program = A_BINARY);

// Random tokens, cases and layout, reproducible from the seed.
struct losowe {
  unsigned long long s;
  explicit losowe(unsigned long long ziarno) : s(ziarno * 0x9e3779b97f4a7c15ULL + 1) {}
  unsigned operator()(unsigned n) {  // uniform enough in [0, n)
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    return unsigned(s % n);
  }
};

// Whitespace as the program must take it: any run of the six space bytes.
std::string odstep(losowe& los);
