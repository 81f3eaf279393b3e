// Which selections of a record the record kept before it holds, its words
// in the same order. Every selection of a kept record is a key, so such a
// selection spells a key already, exactly: it needs no look. Overlapping
// windows of text share all but a word with the window before, a sorted
// table many fields with the row above.
#pragma once
#include <cstdint>

struct poprzedni {
  // Past every word of a record, in four bits: a mask shifted by it is empty.
  static constexpr uint8_t BRAK = 15;

  // By word p of the record: where the record before holds the same word,
  // as a mask (bit j: its word j); all 0 where there is none before.
  unsigned gdzie[10] = {};
  bool wspolne = false;  // whether it holds any word of the record: else no selection is held

  // The end of a selection's words in the record before: one past where
  // its last word stands when each word is matched at the first place it
  // can be (which finds a match wherever there is one), or BRAK where
  // there is none. The empty selection ends at 0; a selection ending at
  // `za`, followed by word p, ends at dalej(za, p).
  uint8_t dalej(uint8_t za, int p) const {
    const unsigned za_nim = gdzie[p] >> za << za;
    return za_nim ? uint8_t(__builtin_ctz(za_nim) + 1) : BRAK;
  }
};
