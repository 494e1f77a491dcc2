#pragma once
// A file written whole or not at all, piece by piece: the pieces go out through a buffer
// to a temporary file beside the name, with their SHA-256 formed as they go, and only
// commit() puts the file in place (renamed over the name, which replaces a link of that
// name and never follows it). So a long text need not be held whole in memory to be
// written as write_whole_file writes it. A full buffer goes out (and into the digest)
// behind the writer, on a thread of its own, while the next is filled.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "records/sha256.h"
#include "records/write_behind.h"

namespace kem::records {

class WholeFileWriter {
 public:
  // Creates the temporary file; a failure is kept and reported by commit().
  explicit WholeFileWriter(std::filesystem::path path);
  // A writer not committed removes its temporary file.
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  void append(std::string_view piece);
  // Writes what is buffered, closes the file and renames it into place. Returns empty on
  // success, else "PATH: cannot write: REASON" (and no partial file is left behind).
  std::string commit();
  // The digest of every piece appended (64 hexadecimal digits).
  std::string sha256() const;

 private:
  // Adds `bytes` to the digest and writes them unless a failure came before; keeps the
  // first failure's errno.
  void put_out(std::string_view bytes);
  // Hands the full buffer over to be written behind and goes on with an empty one.
  void hand_over();

  std::filesystem::path path_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  int error_ = 0;  // the first failure's errno; 0 while none; read after a wait
  std::string buffer_;
  std::string in_flight_;  // the buffer being written behind
  Sha256 digest_;
  // Last, so that it is destroyed first: its thread ends before the buffers it writes go.
  WriteBehind behind_;
};

}  // namespace kem::records
