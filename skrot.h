// Hashing keyed afresh for every run, so that no input can be crafted in
// advance to pile its words or keys into one stretch of a table.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
// that compose: H(xy) = H(x) * B^|y| + H(y), |y| counted in bytes.
constexpr uint64_t M61 = (uint64_t(1) << 61) - 1;

// x reduced below M61.
inline uint64_t m61(uint64_t x) {
  x = (x & M61) + (x >> 61);
  return x >= M61 ? x - M61 : x;
}

// x reduced below M61, for x below 2^122.
inline uint64_t m61(unsigned __int128 x) { return m61((uint64_t(x) & M61) + uint64_t(x >> 61)); }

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

// The hash of a text: a polynomial over its bytes modulo M61 in a base B
// drawn for the run, H = sum of d_i * B^(n-1-i), with digit d_i = byte i + 1.
// A digit is never 0, so a text and the same text with a NUL before it
// differ as polynomials. It composes over any split, H(xy) = H(x) * B^|y| +
// H(y), and two different texts of at most L bytes share it with
// probability at most L / 2^61 over B.
//
// A text is cut into blocks of S bytes from its end, so that only the first
// block is short. A block's value is a sum of independent products of its
// bytes by a table of powers of B, taken 16 bytes at a time, reduced once;
// blocks are joined by Horner's rule with B^S, the one step that waits for
// the one before. The 1 of every digit adds B^0 + ... + B^(r-1) to a block
// of r bytes, taken from a table too.
class wielomian {
 public:
  static constexpr size_t S = 128;  // bytes of a block

  explicit wielomian(uint64_t B) {
    pot[S] = 1;
    for (size_t k = S; k-- > 0;) pot[k] = m61_mnoz_dodaj(pot[k + 1], B, 0);
    suma[0] = 0;
    for (size_t r = 0; r < S; ++r) suma[r + 1] = m61(suma[r] + pot[S - r]);
#ifdef __SSE2__
    for (size_t k = 0; k < S; ++k) {
      int64_t x = int64_t(pot[k + 1]);  // B^(S-1-k)
      for (size_t l = 0; l < 4; ++l) {
        int16_t& c = cyfry[k / 16][l][k % 16];
        c = int16_t(uint16_t(x & 0xffff));  // from -2^15 to 2^15 - 1
        x = (x - c) / 65536;
      }
    }
#endif
  }

  // H(p[0..n)); p[0..n+16) must be readable.
  uint64_t operator()(const char* p, size_t n) const {
    const unsigned char* q = reinterpret_cast<const unsigned char*>(p);
    const size_t r = n % S;
    uint64_t h = r ? blok(q, r) : 0;
    for (q += r, n -= r; n; q += S, n -= S) h = m61_mnoz_dodaj(h, pot[0], blok(q, S));
    return h;
  }

  // H(x c) from h = H(x): the text x followed by byte c.
  uint64_t dalej(uint64_t h, unsigned char c) const { return m61_mnoz_dodaj(h, pot[S - 1], uint64_t(c & BAJT) + 1); }

  // B^n.
  uint64_t potega(uint64_t n) const {
    uint64_t m = pot[S - n % S], b = pot[0];
    for (uint64_t q = n / S; q; q >>= 1, b = m61_mnoz_dodaj(b, b, 0))
      if (q & 1) m = m61_mnoz_dodaj(m, b, 0);
    return m;
  }

 private:
  uint64_t pot[S + 1];   // pot[k] = B^(S-k)
  uint64_t suma[S + 1];  // suma[r] = B^0 + ... + B^(r-1)

#ifdef SLABY_SKROT
  // A test build: every digit is 1 and B is 1 (see slownik), so a text's
  // hash is its length, and only comparing texts tells keys apart.
  static constexpr unsigned BAJT = 0;
#else
  static constexpr unsigned BAJT = 0xff;
#endif

#ifdef __SSE2__
  // cyfry[k / 16][l][k % 16]: bits 16l to 16l+15 of B^(S-1-k), as signed
  // numbers whose sum, each times 2^(16l), is that power; by 16 bytes, so
  // that those 16 bytes' four parts lie together. A product of a byte by one
  // is below 2^23 in size, so a block's sums fit in 32 bits.
  alignas(16) int16_t cyfry[S / 16][4][16];

  // H(q[0..r)) for r from 1 to S; q[0..16) must be readable. Byte i is
  // multiplied by B^(r-1-i), entry S-r+i of the table: the bytes are taken
  // 16 at a time from the end, and a first piece of r % 16 bytes is moved to
  // the end of its 16.
  uint64_t blok(const unsigned char* q, size_t r) const {
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
    const int16_t(*c)[4][16] = cyfry + (S - r) / 16;
    auto dodaj = [&](__m128i x) __attribute__((always_inline)) {
#ifdef SLABY_SKROT
      x = zero;  // digits of 1 only, which suma adds
#endif
      const __m128i lo = _mm_unpacklo_epi8(x, zero), hi = _mm_unpackhi_epi8(x, zero);
      const __m128i* t = reinterpret_cast<const __m128i*>(*c++);
      a0 = _mm_add_epi32(a0, _mm_add_epi32(_mm_madd_epi16(lo, t[0]), _mm_madd_epi16(hi, t[1])));
      a1 = _mm_add_epi32(a1, _mm_add_epi32(_mm_madd_epi16(lo, t[2]), _mm_madd_epi16(hi, t[3])));
      a2 = _mm_add_epi32(a2, _mm_add_epi32(_mm_madd_epi16(lo, t[4]), _mm_madd_epi16(hi, t[5])));
      a3 = _mm_add_epi32(a3, _mm_add_epi32(_mm_madd_epi16(lo, t[6]), _mm_madd_epi16(hi, t[7])));
    };
    size_t i = r % 16;
    if (i) {
      alignas(16) unsigned char b[32] = {};
      memcpy(b + 16, q, 16);
      dodaj(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
    }
    for (; i < r; i += 16) dodaj(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i)));
    // The four sums, each of its four lanes: [T0, T1, T2, T3].
    const __m128i t01 = _mm_add_epi32(_mm_unpacklo_epi32(a0, a1), _mm_unpackhi_epi32(a0, a1));
    const __m128i t23 = _mm_add_epi32(_mm_unpacklo_epi32(a2, a3), _mm_unpackhi_epi32(a2, a3));
    const __m128i t = _mm_add_epi32(_mm_unpacklo_epi64(t01, t23), _mm_unpackhi_epi64(t01, t23));
    const uint64_t x01 = uint64_t(_mm_cvtsi128_si64(t)), x23 = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(t, t)));
    // T0 + T1 2^16 + T2 2^32 + T3 2^48 is below 2^80 in size: a multiple of M61 past that makes it positive.
    const int64_t lo = int64_t(int32_t(x01)) + int64_t(int32_t(x01 >> 32)) * 65536;
    const int64_t hi = int64_t(int32_t(x23)) + int64_t(int32_t(x23 >> 32)) * 65536;
    const __int128 v = (__int128)hi * (int64_t(1) << 32) + lo + ((__int128)M61 << 20) + suma[r];
    return m61((unsigned __int128)v);
  }
#else
  // H(q[0..r)) for r from 1 to S: r products below 2^69, summed below 2^76.
  uint64_t blok(const unsigned char* q, size_t r) const {
    const uint64_t* w = pot + (S + 1 - r);  // w[i] = B^(r-1-i)
    unsigned __int128 a = suma[r], b = 0;  // two sums, so that the additions don't wait on one carry chain
    size_t i = 0;
    for (; i + 2 <= r; i += 2) {
      a += (unsigned __int128)(q[i] & BAJT) * w[i];
      b += (unsigned __int128)(q[i + 1] & BAJT) * w[i + 1];
    }
    if (i < r) a += (unsigned __int128)(q[i] & BAJT) * w[i];
    return m61(a + b);
  }
#endif
};
