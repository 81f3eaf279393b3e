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
#include "odmiany.h"
#include "pamiec.h"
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

// Every token that czytnik hands out, and every record, has at least this
// many readable bytes after its end, which may hold anything: whoever takes
// a text from it (a word's number in slownik, a record in powtorki, the
// commas in przecinek) loads 16 bytes at a time and masks off what is past
// the end, instead of checking how near the end it is.
constexpr size_t ZA_TOKENEM = 16;

inline bool bialy(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

class czytnik {
  static constexpr size_t POCZATKOWA = MALE ? 128 : size_t(1) << 16;  // bytes asked of each read()
  static constexpr size_t ZAPAS = 64;  // readable bytes past the end of buf: a whole window, so ZA_TOKENEM too
  static_assert(ZAPAS >= 64 && ZAPAS >= ZA_TOKENEM);
  int fd;
  char* buf = nullptr;                      // pojemnosc bytes and ZAPAS more, so that whitespace is
  size_t pojemnosc = 0, pocz = 0, kon = 0;  // found 64 bytes at a time; unread: buf[pocz..kon)
  bool koniec = false;                      // read() has reported end of input

  // Bit i of maska: buf[okno + i] is whitespace, or lies at or past kon,
  // where what has arrived ends. okno is a multiple of 64, or NIC once what
  // the mask describes has changed; maska is then all ones, all whitespace,
  // so that no token is ever found in it.
  static constexpr size_t NIC = SIZE_MAX;
  size_t okno = NIC;
  uint64_t maska = ~uint64_t(0);

  void zapomnij() {
    okno = NIC;
    maska = ~uint64_t(0);
  }

  uint64_t biale(size_t od) {
    if (od == okno) return maska;
    okno = od;
    maska = 0;
#ifdef __SSE2__
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + od + 16 * k));
      const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('\t'));  // '\t'..'\r' become 0..4
      const __m128i b = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(4)), t),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
      maska |= uint64_t(unsigned(_mm_movemask_epi8(b))) << (16 * k);
    }
#else
    for (size_t k = 0; k < 64; ++k) maska |= uint64_t(bialy(buf[od + k])) << k;
#endif
    if (kon - od < 64) maska |= ~0ULL << (kon - od);
    return maska;
  }

  // Room for poj bytes of input and the zapas after them, more than there
  // is; throws bad_alloc, with the buffer as it was, if there is no memory.
  // A long word's room comes from the kernel, on huge pages where it is
  // large, and grows without a copy.
  void przydziel(size_t poj) {
    buf = static_cast<char*>(buf ? powieksz(buf, pojemnosc + ZAPAS, poj + ZAPAS) : rezerwa(poj + ZAPAS));
    pojemnosc = poj;
  }

  // Once a long word is gone, gives its room back, if memory allows a
  // small buffer meanwhile.
  void zmniejsz() {
    if (pojemnosc <= POCZATKOWA || kon > POCZATKOWA / 2) return;
    char* nowy;
    try {
      nowy = static_cast<char*>(rezerwa(POCZATKOWA + ZAPAS));
    } catch (const std::bad_alloc&) {
      return;
    }
    memcpy(nowy, buf, kon);
    oddaj(buf, pojemnosc + ZAPAS);
    buf = nowy;
    pojemnosc = POCZATKOWA;
  }

  // Appends what read() gives to buf[kon..]; false at end of input.
  bool dolej() {
    zapomnij();
    if (koniec) return false;
    if (kon == pojemnosc) przydziel(pojemnosc ? 2 * pojemnosc : POCZATKOWA);  // only a long word gets here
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
  ~czytnik() {
    if (buf) oddaj(buf, pojemnosc + ZAPAS);
  }
  czytnik(const czytnik&) = delete;
  czytnik& operator=(const czytnik&) = delete;

  // The next whitespace-separated token, valid until the next call, with
  // ZA_TOKENEM readable bytes after it; false at end of input. Reads only as
  // far as the byte that ends the token.
  bool slowo(const char*& p, size_t& n) {
    // Most tokens start and end in the window whose mask is at hand. While
    // okno is NIC, pocz - okno may well be below 64, but maska is all
    // whitespace then and finds nothing.
    if (pocz - okno < 64) {
      const uint64_t nb = ~maska >> (pocz - okno);
      if (nb) {
        const size_t start = pocz + size_t(__builtin_ctzll(nb));
        const uint64_t m = maska >> (start - okno);
        const size_t end = start + size_t(__builtin_ctzll(m | (uint64_t(1) << 63)));
        if (m && end < kon) {
          p = buf + start;
          n = end - start;
          pocz = end;
          ZAWSZE(okno != NIC && p + n + ZA_TOKENEM <= buf + pojemnosc + ZAPAS);
          return true;
        }
      }
    }
    const bool jest = slowo_dalej(p, n);
    ZAWSZE(!jest || p + n + ZA_TOKENEM <= buf + pojemnosc + ZAPAS);
    return jest;
  }

  // The next K tokens, if they have all arrived, and the byte that ends the
  // last of them too, and they span at most `najwiecej` bytes: then p[0..n)
  // runs from the first one's first byte to the last one's last, with
  // ZA_TOKENEM readable bytes after it. Reads nothing and takes nothing: pomin does.
  bool rekord(int K, size_t najwiecej, const char*& p, size_t& n) {
    const size_t start = szukaj(pocz, false);  // the first token's first byte
    if (start >= kon) return false;
    // A token ends at a whitespace byte after one that is not; the ends are
    // counted a window at a time. Bytes before the first token count as
    // whitespace, and so do those past kon, where an end tells nothing.
    size_t okn = start & ~size_t(63);
    uint64_t m = biale(okn) | ((uint64_t(1) << (start - okn)) - 1), przeniesienie = 0;
    for (int zostalo = K;;) {
      const uint64_t slowne = ~m;
      uint64_t k = m & (slowne << 1 | przeniesienie);
      int c = 0;  // ends passed in this window
      for (; k && c < zostalo - 1; ++c) k &= k - 1;
      if (k) {
        const size_t koniec = okn + size_t(__builtin_ctzll(k));
        if (koniec >= kon || koniec - start > najwiecej) return false;
        p = buf + start;
        n = koniec - start;
        ZAWSZE(p + n + ZA_TOKENEM <= buf + pojemnosc + ZAPAS);
        return true;
      }
      zostalo -= c;
      przeniesienie = slowne >> 63;
      okn += 64;
      if (okn >= kon || okn - start > najwiecej) return false;
      m = biale(okn);
    }
  }

  // Takes the input up to e, the end of what rekord found.
  void pomin(const char* e) { pocz = size_t(e - buf); }

 private:
  // The first position from i on whose byte is whitespace (if biala) or is
  // not (if not); at or past kon if none comes before it.
  size_t szukaj(size_t i, bool biala) {
    for (; i < kon; i = (i | 63) + 1) {
      const uint64_t m = (biala ? biale(i & ~size_t(63)) : ~biale(i & ~size_t(63))) >> (i & 63);
      if (m) return i + size_t(__builtin_ctzll(m));
    }
    return i;
  }

  // The same, whatever the window.
  bool slowo_dalej(const char*& p, size_t& n) {
    for (;;) {
      pocz = szukaj(pocz, false);
      if (pocz < kon) break;
      pocz = kon = 0;
      zmniejsz();
      if (!dolej()) return false;
    }
    size_t i = pocz + 1;
    for (;;) {
      i = szukaj(i, true);
      if (i < kon) break;
      // The token runs to the end of what has arrived: keep it and read on.
      i = kon;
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
