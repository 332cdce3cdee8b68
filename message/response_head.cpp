#include "message/response_head.h"

#include <string_view>

#include "message/byte_substitution.h"
#include "message/literals.h"
#include "text/byte_operations.h"
#include "text/text_operations.h"

namespace board {
namespace {

// Built once: every head is made from them.
const Text& ResponseTemplate() {
  static const Text response(literals::kResponseTemplate);
  return response;
}

const ByteSeq& BodyPlaceholder() {
  static const ByteSeq placeholder = TextToBytes(literals::kBodyPlaceholder);
  return placeholder;
}

}  // namespace

BytePieces ResponseHead::Around(const ByteSeq& body) {
  const int length = BytesLength(body);
  if (length != length_) MakeFor(length);
  BytePieces response;
  response.Reserve(2 * parts_.size() - 1);
  response.Append(parts_.front());
  for (std::size_t i = 1; i < parts_.size(); ++i) {
    response.Append(body);
    response.Append(parts_[i]);
  }
  return response;
}

// The length goes in as text first; the body goes in as bytes at the places
// found in that head, so zero bytes, "[len]" or "[data]" inside a body reach
// the client unchanged.
void ResponseHead::MakeFor(int length) {
  const ByteSeq head = TextToBytes(
      ReplaceText(ResponseTemplate(), literals::kLengthPlaceholder,
                  IntToText(length), std::nullopt, std::nullopt, true));
  std::vector<int> positions;
  FindAllBytes(head, BodyPlaceholder(), positions, 1);
  const std::string_view bytes = head.View();
  parts_.clear();
  std::size_t copied = 0;
  for (const int position : positions) {
    const auto at = static_cast<std::size_t>(position - 1);
    parts_.emplace_back(bytes.substr(copied, at - copied));
    copied = at + BodyPlaceholder().Size();
  }
  parts_.emplace_back(bytes.substr(copied));
  for (ByteSeq& part : parts_) part.Share();
  length_ = length;
}

}  // namespace board
