/*
 * Finds, replaces and splits byte spans within a Text, walking it a character at a time so that a
 * match never starts on the second byte of a two-byte character. Each operation takes its matches
 * from NextMatch and moves past a whole match before looking again, so matches never overlap.
 * Optional limits share LimitReached, and 1-based start positions come from StartOffset.
 */
#include "text/text_operations.h"
#include "text/text_walk.h"

namespace board {
namespace {

using text_walk::NextMatch;

// A limit that was not given, or was given as a negative number, never stops.
bool LimitReached(std::optional<int> limit, int done) {
  return limit.has_value() && *limit >= 0 && done >= *limit;
}

}  // namespace

int FindText(const Text& t, const Text& sought, std::optional<int> start,
             bool ignoreCase) {
  const int s = text_walk::StartOffset(start);
  // An empty sought gives 1 whenever the start lies inside t, so FindText("ab", "", 3) gives -1.
  if (sought.IsEmpty()) return s < t.Length() ? 1 : -1;
  const int found = NextMatch(t, s, sought, ignoreCase);
  return found < 0 ? -1 : found + 1;
}

Text ReplaceText(const Text& t, const Text& sought,
                 std::optional<Text> replacement, std::optional<int> start,
                 std::optional<int> count, bool caseSensitive) {
  const int len = t.Length();
  const int m = sought.Length();
  int s = text_walk::StartOffset(start);
  if (len == 0 || m == 0 || s >= len || (count.has_value() && *count == 0)) {
    return t;
  }
  const Text inserted = replacement.value_or(Text());
  Text out;
  out.Reserve(len);
  text_walk::AppendSpan(out, t, 0, s);
  int replaced = 0;
  // Bytes that matched nothing are copied a run at a time, not per character.
  int unmatchedFrom = s;
  // A count of zero returned earlier; a negative or missing count replaces every match.
  while (!LimitReached(count, replaced)) {
    s = NextMatch(t, s, sought, !caseSensitive);
    if (s < 0) break;
    text_walk::AppendSpan(out, t, unmatchedFrom, s - unmatchedFrom);
    out.Append(inserted);
    // Searching resumes after the whole match, so in "aaa" with "aa" only the first two bytes are
    // replaced.
    s += m;
    unmatchedFrom = s;
    ++replaced;
  }
  text_walk::AppendSpan(out, t, unmatchedFrom, len - unmatchedFrom);
  return out;
}

TextList SplitText(const Text& t, std::optional<Text> delimiter,
                   std::optional<int> maxPieces) {
  const Text separator = delimiter.value_or(Text(","));
  // A negative maxPieces becomes 0, which returns no pieces at all.
  const std::optional<int> limit = maxPieces.has_value() && *maxPieces < 0
                                       ? std::optional<int>(0)
                                       : maxPieces;
  const int len = t.Length();
  const int d = separator.Length();
  TextList pieces;
  if (len == 0 || LimitReached(limit, 0)) return pieces;
  if (d == 0) {
    pieces.Add(t);
    return pieces;
  }
  int pieceStart = 0;
  for (int s = NextMatch(t, 0, separator, false); s >= 0;
       s = NextMatch(t, pieceStart, separator, false)) {
    pieces.Add(Text(t.View().substr(static_cast<std::size_t>(pieceStart),
                                    static_cast<std::size_t>(s - pieceStart))));
    pieceStart = s + d;
    // Once the limit is reached the rest of t is dropped: "a,b,c" with 2 gives "a" and "b".
    if (LimitReached(limit, pieces.Count())) return pieces;
  }
  // A trailing delimiter adds no empty last piece, so "a," gives only "a".
  if (pieceStart < len) {
    pieces.Add(Text(t.View().substr(static_cast<std::size_t>(pieceStart))));
  }
  return pieces;
}

}  // namespace board
