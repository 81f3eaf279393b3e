// Input in, standard output, standard error and exit status out: the
// described behaviour that can go wrong, and every fault of the input contract.
#include <gtest/gtest.h>

#include <string>

#include "uruchom.h"

namespace {
using namespace std::string_literals;

// One run of the program: the input to feed it and what must come back. The table fills this as an
// aggregate, by position, so the order of the fields is the order of values in each row.
struct przypadek {
  const char* nazwa;
  // These carry their length, so an input may hold a NUL byte. Such a literal needs the s suffix,
  // since a plain one would end at the first NUL.
  std::string we, wy, bl;
  // In the table, 0 goes with an empty error text and 1 with a message.
  int status;
};

// These three must stay above the table: its rows build their messages from them while they are
// initialised, and that runs from top to bottom.
const std::string T_ = "T, the number of test cases (a whole number from -2147483648 to 2147483647)";
const std::string N_ = "N, the number of records (a whole number from -2147483648 to 2147483647)";
// The same text is expected whether K is missing, malformed or out of range.
const std::string K_ = "K, the number of words per record (0 to 10)";

// The expected number counts distinct keys: the words of each non-empty selection from a record,
// in order, joined by commas. A record whose full key is already present adds nothing. So "a,b c"
// gives "a,b", "c" and "a,b,c", and then "a b" is skipped because its full key "a,b" exists: 3. In
// the other order "a b" gives 3 keys and "a,b c" adds "c" and "a,b,c": 5. On bad input, the
// answers of the cases completed before it are still expected.
const przypadek przypadki[] = {
    {"worked example", "2\n2 2\na b\nb a\n1 3\nx y z\n", "4\n7\n", "", 0},
    {"line breaks carry no meaning", "2\v2\f2\ra\tb b  a\n\n1\n3 x\ny\nz", "4\n7\n", "", 0},
    {"no test cases", "0 1 1 a", "", "", 0},
    {"negative T", "-5", "", "", 0},
    {"N zero reads nothing after K", "2 0 3 1 1 q", "0\n1\n", "", 0},
    {"N negative", "2 -3 2 1 1 q", "0\n1\n", "", 0},
    {"K zero consumes no words for any N", "2 2147483647 0 1 1 x", "0\n1\n", "", 0},
    {"K one", "1 3 1 a b a", "2\n", "", 0},
    // Words kept from an earlier test case count only once met again.
    {"K one after words met before", "3 3 1 a b c 3 1 d a d 1 2 a x", "3\n2\n3\n", "", 0},
    {"words of 15, 16 and 17 bytes", "1 6 1 aaaaaaaaaaaaaaa aaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaa aaaaaaaaaaaaaaa",
     "3\n", "", 0},
    {"a word twice in a record", "1 1 2 a a", "2\n", "", 0},
    {"order within a record counts", "1 2 2 a b b a", "4\n", "", 0},
    {"counts never carry over", "2 2 2 a b b a 2 2 a b b a", "4\n4\n", "", 0},
    {"a repeated record adds nothing", "1 3 3 x y z x y z x y z", "7\n", "", 0},
    {"all ten words distinct", "1 1 10 a b c d e f g h i j", "1023\n", "", 0},
    {"all ten words alike", "1 1 10 x x x x x x x x x x", "10\n", "", 0},
    {"a full key made by another selection skips the record", "1 2 2 a,b c a b", "3\n", "", 0},
    {"the other way round the record is expanded", "1 2 2 a b a,b c", "5\n", "", 0},
    {"another split of the same text is the same full key", "1 2 2 a,b c a b,c", "3\n", "", 0},
    {"splits of one text meet as one key", "1 2 3 a,b c d a b,c,d x", "13\n", "", 0},
    {"a key that is a prefix of another is still new", "1 2 1 a,b a", "2\n", "", 0},
    {"empty pieces", "1 3 1 , ,, ,", "2\n", "", 0},
    {"commas between words and inside them", "1 2 2 , a ,a b", "6\n", "", 0},
    {"NUL and high bytes are word bytes", "1 4 1 a\0 a \xff \xfe"s, "4\n", "", 0},
    {"signs and leading zeros", "+1 +002 -0 a b", "0\n", "", 0},
    {"input after the last test case is never read", "1 1 1 a 7 x !!", "1\n", "", 0},
    // The counts never set how long the program runs: the input does.
    {"largest T ends with the input", "2147483647 1 1 a 1 1 b 1 1 c", "1\n1\n1\n",
     "a: test case 4: expected " + N_ + ", found end of input\n", 1},
    {"largest N with K zero", "1 2147483647 0", "0\n", "", 0},
    {"largest N ends with the input", "1 2147483647 1 a b c d e f g h i j", "",
     "a: test case 1, record 11, word 1: expected a word, found end of input\n", 1},

    {"empty input", "", "", "a: expected " + T_ + ", found end of input\n", 1},
    {"blank input", " \n\t", "", "a: expected " + T_ + ", found end of input\n", 1},
    {"T not a number", "x", "", "a: expected " + T_ + ", found \"x\"\n", 1},
    {"T with trailing letters", "12abc", "", "a: expected " + T_ + ", found \"12abc\"\n", 1},
    {"T a lone sign", "+ 1", "", "a: expected " + T_ + ", found \"+\"\n", 1},
    {"T past int", "2147483648", "", "a: expected " + T_ + ", found \"2147483648\"\n", 1},
    {"T below int", "-2147483649", "", "a: expected " + T_ + ", found \"-2147483649\"\n", 1},
    {"T ten times below int", "-21474836480 1", "", "a: expected " + T_ + ", found \"-21474836480\"\n", 1},
    {"N far past int", "1 99999999999999999999999 1", "",
     "a: test case 1: expected " + N_ + ", found \"99999999999999999999999\"\n", 1},
    {"N missing after a complete case", "2 1 1 a", "1\n",
     "a: test case 2: expected " + N_ + ", found end of input\n", 1},
    {"K above ten", "1 1 11 a", "", "a: test case 1: expected " + K_ + ", found \"11\"\n", 1},
    {"K below zero", "1 1 -1 a", "", "a: test case 1: expected " + K_ + ", found \"-1\"\n", 1},
    {"K checked even when N is zero", "2 1 1 a 0 12", "1\n",
     "a: test case 2: expected " + K_ + ", found \"12\"\n", 1},
    {"K missing", "1 1", "", "a: test case 1: expected " + K_ + ", found end of input\n", 1},
    {"record cut short", "2 1 1 a 2 2 b c d", "1\n",
     "a: test case 2, record 2, word 2: expected a word, found end of input\n", 1},
    {"bytes escaped in the message", "1 1 x\x01\xff\"\\"s, "",
     "a: test case 1: expected " + K_ + ", found \"x\\x01\\xff\\x22\\x5c\"\n", 1},
    {"long token cut", "1 " + std::string(100, 'z'), "",
     "a: test case 1: expected " + N_ + ", found \"" + std::string(40, 'z') + "\"... (100 bytes)\n", 1},
};

// Found by argument-dependent lookup, so it must stay in the namespace of the struct. Without it
// GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const przypadek& p, std::ostream* os) { *os << p.nazwa; }

class Przypadki : public testing::TestWithParam<przypadek> {};

// Expectations rather than assertions, so that a wrong answer doesn't hide the message and status
// that came with it.
TEST_P(Przypadki, WyjscieBladIStatus) {
  const przypadek& p = GetParam();
  wynik w = uruchom(p.we);
  EXPECT_EQ(w.wy, p.wy);
  EXPECT_EQ(w.bl, p.bl);
  EXPECT_EQ(w.status, p.status);
}

// Names each test after its row. GoogleTest accepts only letters, digits and underscores here, and
// the names must be unique, so two rows may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Wejscie, Przypadki, testing::ValuesIn(przypadki), [](const auto& i) {
  std::string n;
  // The cast matters because isalnum is undefined for negative char values other than EOF. "K one"
  // becomes "K_one".
  for (char c : std::string(i.param.nazwa)) n += isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});
}  // namespace
