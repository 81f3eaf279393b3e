// Input and output on raw file descriptors: standard input is read in large
// blocks and cut into words in place; every answer is one write.
#pragma once
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// A fault to report: the text of one line of standard error, after "a: ".
// Kept in a fixed array so that it can be made even when memory has run out.
struct blad {
  char tekst[512];
};

[[noreturn]] __attribute__((format(printf, 1, 2))) inline void zglos(const char* fmt, ...) {
  blad b;
  va_list a;
  va_start(a, fmt);
  vsnprintf(b.tekst, sizeof b.tekst, fmt, a);
  va_end(a);
  throw b;
}

// A token as it may be shown on a terminal: quoted, cut to 40 bytes, every
// byte outside printable ASCII (and the quote and backslash) as \xHH.
struct pokaz {
  char tekst[200];
  pokaz(const char* p, size_t n) {
    char* o = tekst;
    *o++ = '"';
    for (size_t i = 0; i < n && i < 40; ++i) {
      unsigned char c = p[i];
      if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
        *o++ = char(c);
      else
        o += snprintf(o, 5, "\\x%02x", c);
    }
    *o++ = '"';
    if (n > 40)
      snprintf(o, tekst + sizeof tekst - o, "... (%zu bytes)", n);
    else
      *o = 0;
  }
};

inline bool bialy(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

class czytnik {
  static constexpr size_t POCZATKOWA = size_t(1) << 16;  // bytes asked of each read()
  int fd;
  char* buf = nullptr;                     // pojemnosc bytes and 16 more, so that any token
  size_t pojemnosc = 0, pocz = 0, kon = 0;  // can be loaded 16 bytes at a time; unread: buf[pocz..kon)
  bool koniec = false;                     // read() has reported end of input

  // Once a long word is gone, gives its room back.
  void zmniejsz() {
    if (pojemnosc <= POCZATKOWA || kon > POCZATKOWA / 2) return;
    if (char* mniejszy = static_cast<char*>(realloc(buf, POCZATKOWA + 16))) {
      buf = mniejszy;
      pojemnosc = POCZATKOWA;
    }
  }

  // Appends what read() gives to buf[kon..]; false at end of input.
  bool dolej() {
    if (koniec) return false;
    if (kon == pojemnosc) {  // only a word longer than the buffer gets here
      size_t poj = pojemnosc ? 2 * pojemnosc : POCZATKOWA;
      char* nowy = static_cast<char*>(realloc(buf, poj + 16));
      if (!nowy) throw std::bad_alloc();
      buf = nowy;
      pojemnosc = poj;
    }
    for (;;) {
      ssize_t r = read(fd, buf + kon, pojemnosc - kon);
      if (r > 0) {
        kon += size_t(r);
        return true;
      }
      if (r == 0) {
        koniec = true;
        return false;
      }
      if (errno != EINTR) zglos("read error: %s", strerror(errno));
    }
  }

 public:
  explicit czytnik(int fd) : fd(fd) {}
  ~czytnik() { free(buf); }
  czytnik(const czytnik&) = delete;
  czytnik& operator=(const czytnik&) = delete;

  // The next whitespace-separated token, valid until the next call, with 16
  // readable bytes after it; false at end of input. Reads only as far as the
  // byte that ends the token.
  bool slowo(const char*& p, size_t& n) {
    for (;;) {
      while (pocz < kon && bialy(buf[pocz])) ++pocz;
      if (pocz < kon) break;
      pocz = kon = 0;
      zmniejsz();
      if (!dolej()) return false;
    }
#ifdef __SSE2__
    // Most tokens end within 16 bytes: find the end with one load and compare
    // (the buffer has room for it), walking byte by byte only past that.
    const size_t zostalo = kon - pocz;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + pocz));
    const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('\t'));  // '\t'..'\r' become 0..4
    unsigned biale = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(4)), t),
                                                             _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))));
    if (zostalo < 16) biale &= (1u << zostalo) - 1;  // bytes past kon are not input
    size_t i = biale ? pocz + unsigned(__builtin_ctz(biale)) : pocz + (zostalo < 16 ? zostalo : 16);
#else
    size_t i = pocz + 1;
#endif
    for (;;) {
      while (i < kon && !bialy(buf[i])) ++i;
      if (i < kon) break;
      // The token runs to the end of what has arrived: keep it and read on.
      if (pocz) {
        memmove(buf, buf + pocz, kon - pocz);
        i -= pocz;
        kon -= pocz;
        pocz = 0;
        zmniejsz();
      }
      if (!dolej()) break;
    }
    p = buf + pocz;
    n = i - pocz;
    pocz = i;
    return true;
  }
};

// Writes the count and a newline, all of it, at once.
inline void wypisz(int fd, uint64_t x) {
  char b[24];
  char* const e = b + sizeof b;
  char* p = e;
  *--p = '\n';
  do *--p = char('0' + x % 10); while (x /= 10);
  while (p < e) {
    ssize_t r = write(fd, p, size_t(e - p));
    if (r < 0) {
      if (errno == EINTR) continue;
      zglos("write error: %s", strerror(errno));
    }
    p += r;
  }
}
