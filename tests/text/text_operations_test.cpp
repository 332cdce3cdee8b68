/*
 * Tests the Text operations on code page 936 text, where a byte of 0x80 or above starts a two-byte
 * character. Cutting, lengths and character codes work on bytes. Find, replace and split match
 * only at character starts, and case folding touches only ASCII letters. Positions are 1-based and
 * not-found is -1. Table-driven cases pin edge cases such as out-of-range starts, empty search
 * text, trailing lead bytes and number overflow. A random test at the end compares find, replace
 * and split with simple models that try every character start in turn.
 */
#include "text/text_operations.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace board {
namespace {

using std::nullopt;

// Lists are indexed from 1 to ListCount, so the bound is inclusive; copying into std::string lets
// gtest compare and print whole vectors.
std::vector<std::string> Pieces(const TextList& list) {
  std::vector<std::string> pieces;
  for (int i = 1; i <= ListCount(list); ++i) {
    pieces.emplace_back(list[i].View());
  }
  return pieces;
}

// Starts are 1-based and counts are bytes. A start or count below 1 yields empty text, and a count
// past the end is clipped, so TextMid("abc", 3, 5) keeps only byte 3.
TEST(TextCuttingTest, LeftAndMidCountBytesAndClampToTheText) {
  EXPECT_EQ(TextLeft("GE", 3), Text("GE"));
  EXPECT_EQ(TextLeft("GET /", 3), Text("GET"));
  EXPECT_EQ(TextLeft("GE", 0), Text());
  EXPECT_EQ(TextLeft("GE", -4), Text());
  EXPECT_EQ(TextLeft(Text(), 2), Text());
  EXPECT_EQ(TextLeft("\xB7\xA2", 1), Text("\xB7"));  // cuts a character

  EXPECT_EQ(TextMid("abc", 3, 5), Text("c"));
  EXPECT_EQ(TextMid("abc", 2, 1), Text("b"));
  EXPECT_EQ(TextMid("abc", 1, INT_MAX), Text("abc"));
  EXPECT_EQ(TextMid("abc", 4, 1), Text());
  EXPECT_EQ(TextMid("abc", 0, 2), Text());
  EXPECT_EQ(TextMid("abc", -3, 2), Text());
  EXPECT_EQ(TextMid("abc", 1, 0), Text());
  // A start past the end stays empty even with INT_MAX for both arguments, where start plus length
  // would not fit an int.
  EXPECT_EQ(TextMid("abc", INT_MAX, INT_MAX), Text());
  EXPECT_EQ(TextLength(Text()), 0);
  // TextLength counts bytes: one two-byte character plus "x" gives 3.
  EXPECT_EQ(TextLength("\xB7\xA2x"), 3);
}

// Only code modulo 256 matters: 321 is 256 + 65 and gives "A", and -1 gives 0xFF. A low byte of 0
// gives empty text rather than a zero byte, as both 0 and 256 show.
TEST(TextCuttingTest, CharFromCodeKeepsOnlyTheLowByte) {
  EXPECT_EQ(CharFromCode(65), Text("A"));
  EXPECT_EQ(CharFromCode(321), Text("A"));
  EXPECT_EQ(CharFromCode(0xB7), Text("\xB7"));
  EXPECT_EQ(CharFromCode(-1), Text("\xFF"));
  EXPECT_TRUE(CharFromCode(0).IsEmpty());
  EXPECT_TRUE(CharFromCode(256).IsEmpty());
}

// A start of nullopt searches from the first byte; expected is a 1-based position or -1.
struct FindCase {
  const char* t;
  const char* sought;
  std::optional<int> start;
  bool ignoreCase;
  int expected;
};

class FindTextTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTextTest, FindsAtCharacterStartsOnly) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindText(c.t, c.sought, c.start, c.ignoreCase), c.expected);
}

// Starts below 1 count as 1, so -5 still finds position 3; a start past the end gives -1. Empty
// sought text gives 1 for non-empty text when the start is within it, and -1 otherwise. Where 0xB0
// leads a character, "AB" is not found from the start because its A is a second byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTest,
    testing::Values(FindCase{"abcabc", "c", nullopt, false, 3},
                    FindCase{"abcabc", "c", 4, false, 6},
                    FindCase{"abcabc", "c", 7, false, -1},
                    FindCase{"abcabc", "c", -5, false, 3},
                    FindCase{"abcabc", "abc", 2, false, 4},
                    FindCase{"abcabc", "abcd", nullopt, false, -1},
                    FindCase{"abc", "", nullopt, false, 1},
                    FindCase{"abc", "", 3, false,
                             1},  // the start does not shift the 1
                    FindCase{"abc", "", 4, false, -1},
                    FindCase{"", "", nullopt, false, -1},
                    FindCase{"", "a", nullopt, false, -1},
                    FindCase{"\xB0"
                             "AB",
                             "AB", nullopt, false, -1},
                    FindCase{"\xB0"
                             "AB",
                             "B", nullopt, false, 3},
                    // Starting on a second byte makes it a character start.
                    FindCase{"\xB0"
                             "AB",
                             "AB", 2, false, 2},
                    FindCase{"FABU", "fabu", nullopt, false, -1},
                    FindCase{"FABU", "fabu", nullopt, true, 1},
                    // Case is folded in second bytes too: B0 61 matches B0 41.
                    FindCase{"x\xB0"
                             "a",
                             "\xB0"
                             "A",
                             nullopt, true, 2},
                    // A lead byte before the end stops the search.
                    FindCase{"ab\xB0", "z", nullopt, false, -1},
                    FindCase{"ab\xB0", "\xB0", nullopt, false, 3},
                    FindCase{"\x80\xFF"
                             "a",
                             "a", nullopt, false, 3}));

// A replacement of nullopt deletes each match. A count of nullopt or a negative count replaces all
// matches, and 0 replaces none. When caseSensitive is false, ASCII letters are folded.
struct ReplaceCase {
  const char* t;
  const char* sought;
  std::optional<Text> replacement;
  std::optional<int> start;
  std::optional<int> count;
  bool caseSensitive;
  const char* expected;
};

class ReplaceTextTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTextTest, ReplacesLeftToRightWithoutOverlap) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceText(c.t, c.sought, c.replacement, c.start, c.count,
                        c.caseSensitive),
            Text(c.expected));
}

// Matching resumes after each replaced span, so "aaa" with "aa" gives "ba", and inserted text is
// never searched again ("aa" becomes "aaaa"). A start of 3 copies the earlier bytes unchanged.
// Empty sought text, or sought text longer than the text, leaves the text as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTextTest,
    testing::Values(
        ReplaceCase{"a[len]b[len]", "[len]", Text("7"), nullopt, nullopt, true,
                    "a7b7"},
        ReplaceCase{"a[len]b[len]", "[len]", Text("7"), nullopt, 1, true,
                    "a7b[len]"},
        ReplaceCase{"a[len]b[len]", "[len]", Text("7"), 3, nullopt, true,
                    "a[len]b7"},
        ReplaceCase{"a[len]b[len]", "[len]", nullopt, nullopt, nullopt, true,
                    "ab"},
        ReplaceCase{"a[len]b[len]", "[len]", Text("7"), nullopt, -1, true,
                    "a7b7"},
        ReplaceCase{"a[len]b[len]", "[len]", Text("7"), nullopt, 0, true,
                    "a[len]b[len]"},
        ReplaceCase{"aaa", "aa", Text("b"), nullopt, nullopt, true, "ba"},
        ReplaceCase{"aa", "a", Text("aa"), nullopt, nullopt, true, "aaaa"},
        ReplaceCase{"abc", "", Text("x"), nullopt, nullopt, true, "abc"},
        ReplaceCase{"", "a", Text("x"), nullopt, nullopt, true, ""},
        ReplaceCase{"abc", "c", Text("x"), 4, nullopt, true, "abc"},
        ReplaceCase{"abc", "abcd", Text("x"), nullopt, nullopt, true, "abc"},
        ReplaceCase{"%2B+", "+", Text(" "), nullopt, nullopt, true, "%2B "},
        ReplaceCase{"AbAB", "ab", Text("x"), nullopt, nullopt, false, "xx"},
        ReplaceCase{"AbAB", "ab", Text("x"), nullopt, nullopt, true, "AbAB"},
        // No match begins on the second byte of B0 41.
        ReplaceCase{"\xB0"
                    "AA",
                    "A", Text("x"), nullopt, nullopt, true,
                    "\xB0"
                    "Ax"},
        // A lead byte that ends the text is kept.
        ReplaceCase{"aa\xB0", "a", Text("x"), nullopt, nullopt, true, "xx\xB0"},
        ReplaceCase{"a\xB0", "\xB0", Text("x"), nullopt, nullopt, true, "ax"},
        // The bytes before the start are copied even mid-character.
        ReplaceCase{"\xB0"
                    "AA",
                    "A", Text("x"), 2, nullopt, true, "\xB0xx"}));

// A delimiter of nullopt splits at commas; maxPieces caps how many pieces come back.
struct SplitCase {
  const char* t;
  std::optional<Text> delimiter;
  std::optional<int> maxPieces;
  std::vector<std::string> expected;
};

class SplitTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, SplitsAtDelimitersAtCharacterStarts) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(Pieces(SplitText(c.t, c.delimiter, c.maxPieces)), c.expected);
}

// Empty pieces before and between delimiters are kept, but a trailing delimiter adds none, so ","
// gives one empty piece and empty text gives none. A maxPieces of 2 on "a,b,c" drops the rest
// rather than keeping "b,c", and 0 or less gives nothing. An empty delimiter returns the whole
// text. Matching is case-sensitive, so only the lowercase a splits "A,a".
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextTest,
    testing::Values(SplitCase{"a,,b", nullopt, nullopt, {"a", "", "b"}},
                    SplitCase{",a", nullopt, nullopt, {"", "a"}},
                    SplitCase{"a,", nullopt, nullopt, {"a"}},
                    SplitCase{",", nullopt, nullopt, {""}},
                    SplitCase{"ab", nullopt, nullopt, {"ab"}},
                    SplitCase{"", nullopt, nullopt, {}},
                    SplitCase{"a,b,c", nullopt, 2, {"a", "b"}},
                    SplitCase{"a,b,c", nullopt, 3, {"a", "b", "c"}},
                    SplitCase{"a,b", nullopt, 1, {"a"}},
                    SplitCase{"a,b,c", nullopt, 0, {}},
                    SplitCase{"a,b,c", nullopt, -2, {}},
                    SplitCase{"a,b", Text(""), nullopt, {"a,b"}},
                    SplitCase{"ab", Text("abc"), nullopt, {"ab"}},
                    SplitCase{"GET /fabu=x HTTP/1.1",
                              Text(" "),
                              nullopt,
                              {"GET", "/fabu=x", "HTTP/1.1"}},
                    SplitCase{
                        "a\r\n\r\nb", Text("\r\n"), nullopt, {"a", "", "b"}},
                    // The comma inside B0 2C is a second byte, not a delimiter.
                    SplitCase{"x\xB0,y,z", nullopt, nullopt, {"x\xB0,y", "z"}},
                    // A lead byte that ends the text stays in the last piece.
                    SplitCase{"a,b\xB0", nullopt, nullopt, {"a", "b\xB0"}},
                    SplitCase{"A,a", Text("a"), nullopt, {"A,"}}));

// Only single-byte A–Z and a–z change. Full-width letters stay, and so does a letter that is the
// second byte of a character. Neighbours of the letter ranges such as @, [, ` and { are untouched.
TEST(TextCaseTest, FoldsOnlyOneByteAsciiLetters) {
  EXPECT_EQ(ToLowerAscii("GET"), Text("get"));
  EXPECT_EQ(ToLowerAscii("\xA3\xC7\xA3\xC5\xA3\xD4"),
            Text("\xA3\xC7\xA3\xC5\xA3\xD4"));  // ＧＥＴ
  EXPECT_EQ(ToLowerAscii("\xC1"
                         "A"),
            Text("\xC1"
                 "A"));
  EXPECT_EQ(ToLowerAscii("Az@[\xC1"), Text("az@[\xC1"));
  EXPECT_EQ(ToUpperAscii("e"), Text("E"));
  EXPECT_EQ(ToUpperAscii("9"), Text("9"));
  EXPECT_EQ(ToUpperAscii("%2f`{\xB0"
                         "a"),
            Text("%2F`{\xB0"
                 "a"));
  EXPECT_EQ(ToUpperAscii(Text()), Text());
}

struct NumberCase {
  const char* t;
  int expected;
};

class TextToIntTest : public testing::TestWithParam<NumberCase> {};

TEST_P(TextToIntTest, ReadsTheLeadingNumber) {
  EXPECT_EQ(TextToInt(GetParam().t), GetParam().expected);
}

// Leading whitespace is skipped, \r\n\v\f included, then one sign, then digits up to the first
// non-digit; no digits gives 0. The full-width digits and sign in the table are read like ASCII
// ones. Values wrap modulo 2^32: 4294967297 is 2^32 + 1 and gives 1, and 2147483648 gives INT_MIN.
// A trailing lead byte ends the number. Of the two leading two-byte characters, the one before
// "42" is skipped, while 0xB0 0xB1 before "5" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToIntTest,
    testing::Values(NumberCase{"9988", 9988}, NumberCase{" \t-12abc", -12},
                    NumberCase{"+7", 7}, NumberCase{"abc", 0},
                    NumberCase{"", 0}, NumberCase{"- 5", 0},
                    NumberCase{"--5", 0}, NumberCase{"\r\n\v\f42", 42},
                    NumberCase{"\xA3\xB9\xA3\xB9\xA3\xB8\xA3\xB8", 9988},
                    NumberCase{"\xA1\xA1"
                               "42",
                               42},
                    NumberCase{"\xA3\xAD\xA3\xB3", -3},  // －３
                    NumberCase{"4294967297", 1},
                    NumberCase{"2147483648", INT_MIN},
                    NumberCase{"-2147483648", INT_MIN},
                    NumberCase{"12\xB0", 12}, NumberCase{"\xB0", 0},
                    NumberCase{"\xB0\xB1"
                               "5",
                               0}));

// BlankText gives n spaces, or nothing when n is 0 or less. CompareText returns -1, 0 or 1,
// compares bytes unsigned and puts a prefix first, so lowercase sorts after uppercase. ConcatTexts
// skips empty parts.
TEST(TextJoiningTest, BlankCompareConcatAndCount) {
  EXPECT_EQ(BlankText(3), Text("   "));
  EXPECT_EQ(BlankText(40).Length(), 40);
  EXPECT_EQ(BlankText(40).View().find_first_not_of(' '),
            std::string_view::npos);
  EXPECT_TRUE(BlankText(0).IsEmpty());
  EXPECT_TRUE(BlankText(-1).IsEmpty());

  EXPECT_EQ(CompareText(Text(""), Text()), 0);
  EXPECT_EQ(CompareText("get", "GET"), 1);
  EXPECT_EQ(CompareText("GET", "get"), -1);
  EXPECT_EQ(CompareText("ab", "abc"), -1);
  EXPECT_EQ(CompareText("abc", "ab"), 1);
  EXPECT_EQ(CompareText("\xB0", "a"), 1);  // bytes compare unsigned

  EXPECT_TRUE(ConcatTexts({Text(), Text(""), Text()}).IsEmpty());
  EXPECT_EQ(ConcatTexts({"a", Text(), "\xB7\xA2", "c"}), Text("a\xB7\xA2"
                                                              "c"));
  EXPECT_EQ(ConcatTexts({"only"}), Text("only"));

  EXPECT_EQ(ListCount(TextList()), 0);
  EXPECT_EQ(ListCount(SplitText("a,b,c")), 3);
}

// Searching, replacing and splitting jump from candidate to candidate instead
// of trying every character start; checked here against the plain walk that
// tries each character start in turn, on random texts full of lead bytes,
// near-matches and delimiters at every position.

// The character starts of t: a byte of 0x80 or above leads two bytes.
std::vector<int> CharacterStarts(const std::string& t, int from) {
  std::vector<int> starts;
  // The loop runs from a 0-based byte. A lead byte in the last position still counts as a start;
  // its step of 2 passes the end and stops the loop.
  for (int s = from; s < static_cast<int>(t.size());
       s += static_cast<unsigned char>(t[s]) >= 0x80 ? 2 : 1) {
    starts.push_back(s);
  }
  return starts;
}

// True when sought occurs in full at byte s; callers pass only s below t.size(), which compare
// requires.
bool MatchesAt(const std::string& t, int s, const std::string& sought) {
  return t.compare(s, sought.size(), sought) == 0 &&
         s + sought.size() <= t.size();
}

// from is 0-based while the result is 1-based like FindText's, hence s + 1; the test passes from +
// 1 to FindText.
int ModelFind(const std::string& t, const std::string& sought, int from) {
  for (int s : CharacterStarts(t, from)) {
    if (MatchesAt(t, s, sought)) return s + 1;
  }
  return -1;
}

// Replaces each match left to right and jumps past it; otherwise it copies one whole character.
// The two-byte append is clipped to one byte when a lead byte ends t.
std::string ModelReplace(const std::string& t, const std::string& sought,
                         const std::string& with) {
  std::string out;
  int s = 0;
  while (s < static_cast<int>(t.size())) {
    if (MatchesAt(t, s, sought)) {
      out += with;
      s += static_cast<int>(sought.size());
      continue;
    }
    const int width = static_cast<unsigned char>(t[s]) >= 0x80 ? 2 : 1;
    out.append(t, static_cast<std::size_t>(s), static_cast<std::size_t>(width));
    s += width;
  }
  return out;
}

// Emits the bytes before each separator, even when empty, and a last piece only when bytes follow
// the last separator.
std::vector<std::string> ModelSplit(const std::string& t,
                                    const std::string& separator) {
  std::vector<std::string> pieces;
  int pieceStart = 0;
  int s = 0;
  while (s < static_cast<int>(t.size())) {
    if (MatchesAt(t, s, separator)) {
      pieces.push_back(t.substr(pieceStart, s - pieceStart));
      s += static_cast<int>(separator.size());
      pieceStart = s;
      continue;
    }
    s += static_cast<unsigned char>(t[s]) >= 0x80 ? 2 : 1;
  }
  if (pieceStart < static_cast<int>(t.size())) {
    pieces.push_back(t.substr(pieceStart));
  }
  return pieces;
}

// The six-byte alphabet of two letters, CR, LF and two lead bytes makes lead bytes, CRLF pairs and
// near-matches frequent; the length is drawn first, then each byte by index.
std::string RandomText(std::mt19937& random, int maxLength) {
  static const char kAlphabet[] = {'a', 'b', '\r', '\n', '\xB0', '\xA1'};
  std::uniform_int_distribution<int> length(0, maxLength);
  std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 1);
  std::string text(static_cast<std::size_t>(length(random)), 'a');
  for (char& byte : text) byte = kAlphabet[pick(random)];
  return text;
}

TEST(TextSearchModelTest, AgreesWithTryingEveryCharacterStart) {
  // A fixed seed draws the same texts on every run, so any failure repeats.
  std::mt19937 random(20261212);
  for (int round = 0; round < 20000; ++round) {
    const std::string t = RandomText(random, 24);
    std::string sought = RandomText(random, 3);
    // Empty sought text follows the special rules in the tables above, which the models do not
    // copy, so "a" is used instead.
    if (sought.empty()) sought = "a";
    // from may equal t.size(), which yields no character starts and an expected -1.
    const int from = std::uniform_int_distribution<int>(
        0, static_cast<int>(t.size()))(random);
    // Each failing check reports the text, the sought text and the start of its round.
    SCOPED_TRACE(testing::PrintToString(t) + " / " +
                 testing::PrintToString(sought) + " from " +
                 std::to_string(from));
    EXPECT_EQ(FindText(Text(t), Text(sought), from + 1, false),
              ModelFind(t, sought, from));
    EXPECT_EQ(ReplaceText(Text(t), Text(sought), Text("<>"), std::nullopt,
                          std::nullopt, true),
              Text(ModelReplace(t, sought, "<>")));
    EXPECT_EQ(Pieces(SplitText(Text(t), Text(sought), std::nullopt)),
              ModelSplit(t, sought));
  }
}

}  // namespace
}  // namespace board
