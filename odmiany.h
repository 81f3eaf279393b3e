// Switches of the test builds, and the checks of invariants that the debug
// and sanitizer builds make.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

// A build with -DMALE_STALE shrinks every structural constant: the index's
// segments and first size, the packed keys' limit, the input blocks, the
// record batch, the caches. Inputs of a few hundred bytes then grow, split,
// widen and switch every table, so the model tests and the fuzzer reach
// what otherwise only inputs of megabytes do. Counts must not change.
#ifdef MALE_STALE
constexpr bool MALE = true;
#else
constexpr bool MALE = false;
#endif

// ZAWSZE(w): w holds here. Checked, with a message and an abort, where
// NDEBUG is off or AddressSanitizer is on; elsewhere it costs nothing.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define ZAWSZE(w) ((w) ? (void)0 : naruszone(#w, __FILE__, __LINE__))
[[noreturn]] inline void naruszone(const char* w, const char* plik, int wiersz) {
  fprintf(stderr, "a: %s:%d: invariant broken: %s\n", plik, wiersz, w);
  abort();
}
#else
#define ZAWSZE(w) ((void)sizeof(!(w)))  // names w, evaluates nothing
#endif

// The most distinct keys a test case may have: what the output's count
// holds. A test build lowers the limit to reach it.
#ifdef CIASNE_LIMITY
constexpr size_t NAJWIECEJ_KLUCZY = 1000;
#else
constexpr size_t NAJWIECEJ_KLUCZY = UINT32_MAX;
#endif

[[noreturn]] __attribute__((noinline, cold)) inline void za_wiele_kluczy() {
  throw std::length_error("more than " + std::to_string(NAJWIECEJ_KLUCZY) + " distinct keys");
}
