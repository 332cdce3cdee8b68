#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/message_server.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

constexpr std::string_view kHead = "head\r\n";

ByteSeq Pattern(std::size_t size, unsigned seed) {
  ByteSeq bytes;
  bytes.Resize(size);
  unsigned char* data = bytes.MutableData();
  for (std::size_t i = 0; i < size; ++i) {
    data[i] = static_cast<unsigned char>((i * 7 + i / 4096 + seed) & 0xFF);
  }
  return bytes;
}

BytePieces AnswerWith(const ByteSeq& body) {
  BytePieces answer;
  answer.Append(ByteSeq(kHead));
  answer.Append(body);
  answer.Append(ByteSeq(std::string_view("\r\n")));
  return answer;
}

std::string Expected(const ByteSeq& body) {
  return std::string(kHead) + std::string(body.View()) + "\r\n";
}

// Every arrival is answered with the body that body() gives at that moment,
// in pieces, and the connection is closed after it.
class SharedAnswers : public LoopbackTest {
 protected:
  explicit SharedAnswers(std::size_t budget = OutputBudget::kDefaultLimit)
      : LoopbackTest(budget) {}

  void AnswerWith(std::function<ByteSeq()> body) {
    server_.Bind(MessageServer::DataArrival, [this, body] {
      sent_.push_back(
          server_.SendData(server_.GetClient(), testing::AnswerWith(body())));
      server_.CloseAfterSend(server_.GetClient());
    });
  }

  // Asks and waits until the answer is handed to the server's queue.
  void Ask(const Socket& client) {
    const std::size_t before = sent_.size();
    Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(RunUntil(server_, [&] { return sent_.size() > before; }));
  }

  std::vector<bool> sent_;
};

// A reader that takes the first bytes one recv at a time, then the rest in
// large reads, on a thread of its own.
class ByteAtATimeReader {
 public:
  explicit ByteAtATimeReader(const Socket& client)
      : thread_([this, &client] {
          char byte = 0;
          while (received_.size() < 64 * 1024 &&
                 ReceiveSome(client, std::span(&byte, 1), true) == 1) {
            received_.push_back(byte);
          }
          std::vector<char> chunk(64 * 1024);
          for (;;) {
            const std::size_t got = ReceiveSome(client, chunk, true);
            if (got == 0) break;
            received_.append(chunk.data(), got);
          }
          done_ = true;
        }) {}
  ~ByteAtATimeReader() { thread_.join(); }

  bool Done() const { return done_; }
  const std::string& Received() const { return received_; }

 private:
  std::string received_;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

TEST_F(SharedAnswers, OneMessageReachesEveryReaderWholeAndIsKeptOnce) {
  ByteSeq body = Pattern(8 * 1024 * 1024, 1);
  body.Share();
  AnswerWith([&] { return body; });
  std::vector<Socket> stalled;
  for (int i = 0; i < 8; ++i) {
    stalled.push_back(ConnectNarrow(port_));
    Ask(stalled.back());
  }
  // What waits for the eight is one copy of the message and their heads.
  EXPECT_GE(server_.KeptOutput().Held(), body.Size());
  EXPECT_LE(server_.KeptOutput().Held(), body.Size() + 8 * 64);

  Socket slow = Connect(port_);
  ByteAtATimeReader slowReader(slow);
  Ask(slow);
  std::vector<Socket> readers;
  std::vector<Received> received(4);
  for (int i = 0; i < 4; ++i) {
    readers.push_back(Connect(port_));
    Ask(readers.back());
  }
  ASSERT_TRUE(RunUntil(
      server_,
      [&] {
        bool all = slowReader.Done();
        for (std::size_t i = 0; i < readers.size(); ++i) {
          ReadAvailable(readers[i], received[i]);
          all = all && received[i].ended;
        }
        return all;
      },
      milliseconds(30000)));
  for (const Received& one : received) {
    EXPECT_FALSE(one.reset);
    EXPECT_TRUE(one.bytes == Expected(body)) << one.bytes.size();
  }
  EXPECT_TRUE(slowReader.Received() == Expected(body))
      << slowReader.Received().size();

  // The stalled ones read at last, and get the same bytes.
  for (const Socket& client : stalled) {
    const Received late = ReadToEnd(server_, client, milliseconds(20000));
    EXPECT_TRUE(late.bytes == Expected(body)) << late.bytes.size();
  }
  EXPECT_EQ(server_.KeptOutput().Held(), 0u);
}

// Readers that keep taking their answers, a piece at a time, on a thread of
// their own, so that their sockets keep turning writable.
class SteadyReaders {
 public:
  explicit SteadyReaders(const std::vector<Socket>& clients)
      : thread_([this, &clients] {
          std::vector<char> chunk(256 * 1024);
          while (!stop_) {
            for (const Socket& client : clients) {
              ReceiveSome(client, chunk, false);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }) {}
  ~SteadyReaders() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// However many kept answers can go on, a client that arrives is accepted,
// read and answered in the very next turn.
TEST_F(SharedAnswers, AFreshClientIsAnsweredInTheTurnItArrives) {
  const ByteSeq body = Pattern(4 * 1024 * 1024, 3);
  AnswerWith([&] { return body; });
  std::vector<Socket> readers;
  for (int i = 0; i < 300; ++i) {
    readers.push_back(Connect(port_));
    Ask(readers.back());
  }
  SteadyReaders trickling(readers);
  RunFor(server_, milliseconds(50));

  Socket fresh = Connect(port_);
  Write(fresh, "GET /chaxun HTTP/1.1\r\n\r\n");
  WaitUntilTaken(fresh);
  const std::size_t answered = sent_.size();
  server_.HandleReadiness();
  EXPECT_EQ(sent_.size(), answered + 1);
  Received first;
  ReadAvailable(fresh, first);
  EXPECT_EQ(first.bytes.substr(0, kHead.size()), kHead);
}

// Each answer a message of its own, as when the message changes between
// queries: only the budget bounds what waits.
class SheddingAnswers : public SharedAnswers {
 protected:
  static constexpr std::size_t kBudget = 24 * 1024 * 1024;
  SheddingAnswers() : SharedAnswers(kBudget) {}
};

TEST_F(SheddingAnswers, TheLongestStalledGoFirstAndTheServerKeepsAnswering) {
  unsigned seed = 0;
  AnswerWith([&] { return Pattern(16 * 1024 * 1024, ++seed); });
  std::vector<Socket> stalled;
  std::vector<Text> addresses;
  for (int i = 0; i < 4; ++i) {
    stalled.push_back(ConnectNarrow(port_));
    addresses.push_back(AddressOf(stalled.back()));
    Ask(stalled.back());
    EXPECT_LE(server_.KeptOutput().Held(), kBudget);
  }
  EXPECT_EQ(sent_, std::vector<bool>(4, true));
  RunFor(server_, milliseconds(50));

  // Those shed are the first asked, oldest first; the last one asked stays.
  std::vector<bool> shed;
  for (const Text& address : addresses) {
    shed.push_back(server_.Clients().FindByAddress(address) == nullptr);
  }
  EXPECT_TRUE(shed.front());
  EXPECT_FALSE(shed.back());
  EXPECT_TRUE(std::is_partitioned(shed.begin(), shed.end(),
                                  [](bool gone) { return gone; }));

  // A fresh client is answered whole, and with the room made for it.
  Socket fresh = Connect(port_);
  Ask(fresh);
  const Received answer = ReadToEnd(server_, fresh, milliseconds(20000));
  EXPECT_TRUE(answer.ended);
  EXPECT_EQ(answer.bytes.size(), kHead.size() + 16 * 1024 * 1024 + 2);
  for (std::size_t i = 0; i < stalled.size(); ++i) {
    if (!shed[i]) continue;
    EXPECT_TRUE(ReadToEnd(server_, stalled[i], milliseconds(20000)).ended);
  }
}

}  // namespace
}  // namespace board::testing
