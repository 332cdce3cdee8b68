// Searching, replacing and splitting jump from candidate to candidate instead
// of trying every character start; checked here against the plain walk that
// tries each character start in turn, on random texts full of lead bytes,
// near-matches and delimiters at every position.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "text/text_operations.h"

namespace board {
namespace {

// The character starts of t: a byte of 0x80 or above leads two bytes.
std::vector<int> CharacterStarts(const std::string& t, int from) {
  std::vector<int> starts;
  for (int s = from; s < static_cast<int>(t.size());
       s += static_cast<unsigned char>(t[s]) >= 0x80 ? 2 : 1) {
    starts.push_back(s);
  }
  return starts;
}

bool MatchesAt(const std::string& t, int s, const std::string& sought) {
  return t.compare(s, sought.size(), sought) == 0 &&
         s + sought.size() <= t.size();
}

// Gives the 1-based position of the first match at or after the character start from, or -1; the
// test passes from + 1 to FindText. Starts are counted from from itself, so "\xB0ab" with from 1
// tries 1 and 2 and finds "a" at 2.
int ModelFind(const std::string& t, const std::string& sought, int from) {
  for (int s : CharacterStarts(t, from)) {
    if (MatchesAt(t, s, sought)) return s + 1;
  }
  return -1;
}

// Replaces left to right without overlap, stepping over a whole match before looking again: "aaa"
// with "aa" gives "<>a".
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

// Keeps a leading empty piece and empty pieces between separators, but drops an empty last piece.
// For "ba" split by "b", the match at 0 pushes "" and the piece from 1 gives "a"; "ab" gives only
// "a".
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

std::string RandomText(std::mt19937& random, int maxLength) {
  // The two bytes of 0x80 or above are lead bytes, so a random text pairs them with any byte, with
  // each other, or leaves one last with nothing after it.
  static const char kAlphabet[] = {'a', 'b', '\r', '\n', '\xB0', '\xA1'};
  std::uniform_int_distribution<int> length(0, maxLength);
  std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 1);
  std::string text(static_cast<std::size_t>(length(random)), 'a');
  for (char& byte : text) byte = kAlphabet[pick(random)];
  return text;
}

std::vector<std::string> Pieces(const TextList& list) {
  std::vector<std::string> pieces;
  // TextList is indexed from 1 through ListCount inclusive.
  for (int i = 1; i <= ListCount(list); ++i) {
    pieces.emplace_back(list[i].View());
  }
  return pieces;
}

TEST(TextSearchModelTest, AgreesWithTryingEveryCharacterStart) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 20000; ++round) {
    const std::string t = RandomText(random, 24);
    std::string sought = RandomText(random, 3);
    // An empty sought string is replaced, so each round searches for at least one byte.
    if (sought.empty()) sought = "a";
    // from may equal the text's length, which checks that nothing is found past the end.
    const int from = std::uniform_int_distribution<int>(
        0, static_cast<int>(t.size()))(random);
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
