// Hashing keyed afresh for every run, so that no input can be crafted in
// advance to pile its words or keys into one stretch of a table.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

// SipHash with C compression and D finalization rounds; the program uses 1-3.
template <int C, int D>
inline uint64_t sip(uint64_t k0, uint64_t k1, const unsigned char* p, size_t n) {
  uint64_t v0 = k0 ^ 0x736f6d6570736575ULL, v1 = k1 ^ 0x646f72616e646f6dULL,
           v2 = k0 ^ 0x6c7967656e657261ULL, v3 = k1 ^ 0x7465646279746573ULL;
  auto rotl = [](uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
  auto runda = [&]() __attribute__((always_inline)) {  // kept inline wherever sip is
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
  };
  const unsigned char* koniec = p + (n & ~size_t(7));
  for (; p != koniec; p += 8) {
    uint64_t m;
    memcpy(&m, p, 8);  // little-endian load, as the algorithm defines it on x86
    v3 ^= m;
    for (int i = 0; i < C; ++i) runda();
    v0 ^= m;
  }
  uint64_t b = uint64_t(n) << 56;
  for (size_t i = 0; i < (n & 7); ++i) b |= uint64_t(p[i]) << (8 * i);
  v3 ^= b;
  for (int i = 0; i < C; ++i) runda();
  v0 ^= b;
  v2 ^= 0xff;
  for (int i = 0; i < D; ++i) runda();
  return v0 ^ v1 ^ v2 ^ v3;
}

// Spreads a structured value (packed word numbers, a sum of their products)
// over all 64 bits, under two odd multipliers of this run. One multiply
// alone is not enough: for a few multipliers in a hundred, consecutive
// numbers land in long runs of a linearly probed table, and in rare runs
// thousands of slots deep.
inline uint64_t rozrzuc(uint64_t x, uint64_t m1, uint64_t m2) {
  x *= m1;
  return (x ^ (x >> 32)) * m2;
}

// splitmix64: stretches the run's seed into as many random words as needed.
inline uint64_t rozsiej(uint64_t& stan) {
  uint64_t z = (stan += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// A fresh seed for this run from the kernel; should that fail, time, pid and
// the randomized stack address still differ from run to run.
inline uint64_t ziarno() {
  uint64_t z;
  if (getrandom(&z, sizeof z, 0) == sizeof z) return z;
  uint64_t stan = uint64_t(time(nullptr)) ^ (uint64_t(getpid()) << 32) ^ uint64_t(uintptr_t(&z));
  return rozsiej(stan);
}

// Arithmetic modulo the Mersenne prime 2^61 - 1, for hashes of key texts
// that compose: H(xy) = H(x) * B^|y| + H(y), |y| counted in pieces.
constexpr uint64_t M61 = (uint64_t(1) << 61) - 1;

// x reduced below M61.
inline uint64_t m61(uint64_t x) {
  x = (x & M61) + (x >> 61);
  return x >= M61 ? x - M61 : x;
}

// a * b + c modulo M61, for a, b, c below M61.
inline uint64_t m61_mnoz_dodaj(uint64_t a, uint64_t b, uint64_t c) {
  unsigned __int128 p = (unsigned __int128)a * b + c;
  uint64_t x = (uint64_t(p) & M61) + uint64_t(p >> 61);  // below 2^62
  return x >= M61 ? x - M61 : x;
}

// MASKI[n]: the bits of the first n bytes, n up to 16, of 16 loaded as two words.
struct maska16 { uint64_t a, b; };
constexpr std::array<maska16, 17> MASKI = [] {
  std::array<maska16, 17> m{};
  for (int n = 0; n <= 16; ++n) {
    m[size_t(n)].a = n >= 8 ? ~0ULL : n ? ~0ULL >> (64 - 8 * n) : 0;
    m[size_t(n)].b = n >= 16 ? ~0ULL : n > 8 ? ~0ULL >> (128 - 8 * n) : 0;
  }
  return m;
}();
