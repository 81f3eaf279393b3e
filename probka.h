// A step that pays only on some inputs, taken by a sample: after every
// PROBY steps taken, if under a quarter paid, the next PRZERWA are not.
// Steps not taken tell nothing, so the sample waits for the break to end.
#pragma once
#include <cstdint>

template <uint32_t PROBY, uint32_t PRZERWA>
class probka {
  uint32_t proby = 0, trafienia = 0, przerwa = 0;  // steps taken, those that paid, steps left to skip

 public:
  // Whether to take the next step.
  bool warto() {
    if (!przerwa) return true;
    --przerwa;
    return false;
  }

  // Notes whether a step taken paid.
  void odnotuj(bool oplacil) {
    trafienia += oplacil;
    if (++proby == PROBY) {
      if (4 * trafienia < proby) przerwa = PRZERWA;
      proby = trafienia = 0;
    }
  }
};
