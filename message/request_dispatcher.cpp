#include "message/request_dispatcher.h"

#include <algorithm>
#include <string_view>

#include "message/literals.h"
#include "message/log_entry_limit.h"
#include "message/query_value.h"
#include "message/response_head.h"
#include "text/byte_operations.h"
#include "text/text_operations.h"

namespace board {
namespace {

// Made once, as every request is searched for them.
struct Keywords {
  Text lineEnd{literals::kLineEnd};
  Text publish{literals::kPublishKeyword};
  Text clear{literals::kClearKeyword};
  Text query{literals::kQueryKeyword};
  Text querySeparator{literals::kQueryLogSeparator};
};

const Keywords& Words() {
  static const Keywords words;
  return words;
}

bool Contains(const Text& line, const Text& keyword) {
  return FindText(line, keyword, std::nullopt, false) != -1;
}

ByteSeq Rejected() { return TextToBytes(literals::kRejectedBody); }

// The first line of the request's head, or nothing when the request is empty
// or its head is (the request begins with the head's end). The first line
// end, a character start, comes no later than the head's end, so the line
// runs to it whether or not the head ends.
std::optional<Text> RequestLine(const Text& request) {
  if (request.IsEmpty() || request.View().starts_with(literals::kHeadEnd)) {
    return std::nullopt;
  }
  const int lineEnd = FindText(request, Words().lineEnd, std::nullopt, false);
  if (lineEnd == -1) return request;
  return Text(request.View().substr(0, static_cast<std::size_t>(lineEnd - 1)));
}

// Only the first three bytes count, in any letter case: GETX passes, GE does
// not. Bytes that match a letter are one-byte characters, so the letters are
// compared in place, byte by byte.
bool IsGet(const Text& requestLine) {
  const std::string_view method = literals::kGetMethod;
  const std::string_view start = requestLine.View().substr(0, method.size());
  return std::equal(
      start.begin(), start.end(), method.begin(), method.end(),
      [](char have, char want) {
        return (have >= 'A' && have <= 'Z' ? have + ('a' - 'A') : have) == want;
      });
}

}  // namespace

RequestDispatcher::RequestDispatcher(RequestServer& server, RequestLog& log,
                                     MessageStore& store)
    : server_(server), log_(log), store_(store) {}

void RequestDispatcher::OnServerDataArrival() {
  const Text client = server_.GetClient();
  const Text request = BytesToText(server_.GetData());
  Respond(client, Answer(client, request));
}

// Keywords are looked for in the request line only: a header such as the
// Referer a browser sends after a publish page must not publish again.
ByteSeq RequestDispatcher::Answer(const Text& client, const Text& request) {
  const std::optional<Text> line = RequestLine(request);
  if (!line || !IsGet(*line)) return Rejected();
  if (Contains(*line, Words().publish)) return Publish(client, *line);
  if (Contains(*line, Words().clear)) return Clear(client);
  if (Contains(*line, Words().query)) return Query(client);
  return {};
}

// The value runs from the first "fabu=" of the request line to the next
// space; without either it is empty and the empty message is stored.
ByteSeq RequestDispatcher::Publish(const Text& client, const Text& line) {
  const Text value = PercentDecode(
      ExtractBetween(line, literals::kValueStart, literals::kValueEnd), true);
  if (!store_.PublishMessage(TextToBytes(value))) {
    log_.AppendText(ConcatTexts({client, literals::kPublishFailedLog}));
    return TextToBytes(literals::kPublishFailedBody);
  }
  log_.AppendText(ConcatTexts({client, literals::kPublishedLog}));
  return TextToBytes(literals::kPublishedBody);
}

ByteSeq RequestDispatcher::Clear(const Text& client) {
  if (!store_.ClearMessage()) {
    log_.AppendText(ConcatTexts({client, literals::kClearFailedLog}));
    return TextToBytes(literals::kClearFailedBody);
  }
  log_.AppendText(ConcatTexts({client, literals::kClearedLog}));
  return TextToBytes(literals::kClearedBody);
}

// The body is every stored byte, zero bytes included; the log line can show
// the stored text only up to its first zero byte (as BytesToText gives it).
// The log shows no more than the first kMaxShownEntryBytes of a line, so no
// more of a long message than that (and one byte to tell that it goes on) is
// copied into the line.
ByteSeq RequestDispatcher::Query(const Text& client) {
  ByteSeq content = store_.ReadMessage();
  const std::string_view shown =
      content.View().substr(0, kMaxShownEntryBytes + 1);
  // Put together in place: the line is made on every query.
  Text line;
  line.Reserve(client.Length() + Words().querySeparator.Length() +
               static_cast<int>(shown.size()) + Words().lineEnd.Length());
  line.Append(client);
  line.Append(Words().querySeparator);
  line.Append(shown);  // up to its first zero byte
  line.Append(Words().lineEnd);
  log_.AppendText(line);
  return content;
}

// The response stays in pieces: a stored message of any length goes out from
// the one copy the store holds.
void RequestDispatcher::Respond(const Text& client, const ByteSeq& body) {
  server_.SendData(client, head_.Around(body));
  // The response says "Connection: close", so it is the last thing sent on
  // the connection; a client that reads until the server closes would
  // otherwise wait forever.
  server_.CloseAfterSend(client);
}

}  // namespace board
