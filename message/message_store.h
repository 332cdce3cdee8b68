#pragma once

#include "text/byte_seq.h"
#include "text/cached_file.h"
#include "text/text.h"
#include "text/whole_file_writer.h"

namespace board {

// The one stored message: a file named "存储文本.txt" joined directly (with no
// separator) to a directory text, by default the run directory. The message
// is read from memory where the platform can tell that the file is unchanged
// (text/cached_file.h), and written through one writer, which keeps what it
// can reuse between writes.
class MessageStore {
 public:
  MessageStore();
  explicit MessageStore(Text directory);

  Text StorePath() const;
  bool PublishMessage(const ByteSeq& content);
  bool ClearMessage();
  // Const as it leaves the message as it is; only what is kept in memory
  // changes.
  ByteSeq ReadMessage() const;

 private:
  Text path_;
  mutable CachedFile file_;
  WholeFileWriter writer_;
};

}  // namespace board
