// a: reads test cases from standard input and writes, for each, how many
// distinct keys the sub-selections of its records' words produce.
#include <cxxabi.h>
#include <exception>
#include <typeinfo>
#include "przebieg.h"

int main() {
  // Throwing takes memory as well. Where too little is left even for that,
  // the runtime gives up through terminate, with no exception in flight or
  // with the bad_alloc whose report could not be made: that is memory
  // running out, and is said so. Any other exception that got away is a
  // fault of the program, and aborts as it would anyway.
  std::set_terminate([] {
    const std::type_info* t = abi::__cxa_current_exception_type();
    if (t && *t != typeid(std::bad_alloc)) abort();
    if (w_toku)
      dprintf(2, "a: test case %d: out of memory\n", w_toku);
    else
      dprintf(2, "a: out of memory\n");
    _exit(1);
  });
  try {
    // The key set: distinct keys of the current test case, emptied as each
    // starts. Made here, not before main, so that running out of memory
    // making it is reported like any other fault.
    static klucze zbior(ziarno());
    przebieg(zbior, 0, 1);
    return 0;
  } catch (const blad& b) {
    dprintf(2, "a: %s\n", b.tekst);
  } catch (const std::bad_alloc&) {
    dprintf(2, "a: out of memory\n");
  }
  return 1;
}
