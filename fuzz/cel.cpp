// libFuzzer target: arbitrary bytes through the program's own loop, in
// process, on real file descriptors. Well-formed input must give the model's
// lines; malformed input must give the lines of the test cases before the
// fault and then an error, never a crash.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../przebieg.h"
#include "../tests/wzor.h"

static int pamiec(const char* nazwa) {
  int fd = memfd_create(nazwa, 0);
  if (fd < 0) abort();
  return fd;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
  static klucze zbior(ziarno());
  const std::string we(reinterpret_cast<const char*>(dane), rozmiar);
  int fin = pamiec("we"), fout = pamiec("wy");
  if (write(fin, we.data(), we.size()) != ssize_t(we.size())) abort();
  lseek(fin, 0, SEEK_SET);

  bool zglosil = false;
  std::string tekst;
  try {
    przebieg(zbior, fin, fout);
  } catch (const blad& b) {
    zglosil = true;
    tekst = b.tekst;
  }
  std::string wy(size_t(lseek(fout, 0, SEEK_END)), '\0');
  if (pread(fout, wy.data(), wy.size(), 0) != ssize_t(wy.size())) abort();
  close(fin);
  close(fout);

  wzor::oczekiwane o = wzor::model(we);
  if (wy != o.wy || zglosil != o.blad || (zglosil && (tekst.empty() || tekst.find('\n') != std::string::npos))) {
    fprintf(stderr, "mismatch: output %zu bytes, model %zu bytes; error %d (%s), model %d\n", wy.size(),
            o.wy.size(), zglosil, tekst.c_str(), o.blad);
    abort();
  }
  return 0;
}
