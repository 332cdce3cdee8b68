#include "text/whole_file_writer.h"

#include "text/files.h"
#include "text/path_encoding.h"
// The platform's own, from text/linux or text/windows: the build puts the
// platform's folder on the include path of text/ alone.
#include "whole_file_writer_state.h"

namespace board {

WholeFileWriter::WholeFileWriter(const Text& path)
    : state_(std::make_unique<State>(path.IsEmpty() ? NativePath()
                                                    : PathToNative(path))) {}

WholeFileWriter::~WholeFileWriter() = default;
WholeFileWriter::WholeFileWriter(WholeFileWriter&&) noexcept = default;
WholeFileWriter& WholeFileWriter::operator=(WholeFileWriter&&) noexcept =
    default;

// A moved-from writer has no state and writes nothing.
bool WholeFileWriter::Write(std::span<const ByteSeq> parts) {
  return state_ && state_->Write(parts);
}

// A writer of its own for each call: what a writer keeps between writes is
// made afresh and let go when the write is done.
bool WriteWholeFile(const Text& path, std::initializer_list<ByteSeq> parts) {
  return WholeFileWriter(path).Write({parts.begin(), parts.size()});
}

}  // namespace board
