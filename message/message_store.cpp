#include "message/message_store.h"

#include <span>

#include "message/literals.h"
#include "text/run_directory.h"
#include "text/text_operations.h"

namespace board {
namespace {

// No separator is put between the two: installations already keep their
// message under exactly this name, beside the program's directory.
Text StorePathIn(const Text& directory) {
  return ConcatTexts({directory, literals::kStoreFileName});
}

}  // namespace

MessageStore::MessageStore() : MessageStore(RunDirectory()) {}

MessageStore::MessageStore(Text directory)
    : path_(StorePathIn(directory)), file_(path_), writer_(path_) {}

Text MessageStore::StorePath() const { return path_; }

// Marked before the write: the next query reads the file whatever the write
// did, and no notices of the write itself are queued.
bool MessageStore::PublishMessage(const ByteSeq& content) {
  file_.MarkChanged();
  return writer_.Write(std::span(&content, 1));
}

// The file is emptied, not deleted: an empty file and a missing one both mean
// that there is no message.
bool MessageStore::ClearMessage() {
  const ByteSeq empty;
  return PublishMessage(empty);
}

ByteSeq MessageStore::ReadMessage() const { return file_.Read(); }

}  // namespace board
