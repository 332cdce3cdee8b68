// Writes two long messages in turn, for ever, through one writer, as the
// message store does; the tests kill it at moments of their choosing.
// Argument: the file's path, in ASCII.

#include <string>

#include "text/byte_seq.h"
#include "text/whole_file_writer.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  board::WholeFileWriter writer{board::Text(argv[1])};
  const board::ByteSeq messages[] = {
      board::ByteSeq(std::string(1 << 16, 'a')),
      board::ByteSeq(std::string((1 << 16) + 123, 'b'))};
  for (int i = 0;; i = 1 - i) writer.Write({&messages[i], 1});
}
