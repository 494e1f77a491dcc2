#pragma once
// Output: one write statement renders a format with its values into records appended to
// the unit's buffer; every record ends with CR LF. The buffer goes to the file when it
// grows large and when the unit is closed, so what was written before a fatal stop stays
// in the file, and its SHA-256 is formed as it goes out. A full buffer goes out behind
// the run, on a thread of the unit's own, while the next one is rendered. Every write and
// the close are checked: a failure is an OutputError naming the file with its directory
// and the system's reason (a failure behind the run is raised by the next hand-over or
// the close), and the file is cut back to the records written before the buffer that
// failed.
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "records/format.h"
#include "records/sha256.h"
#include "records/value.h"
#include "records/write_behind.h"
#include "records/write_context.h"

namespace kem::records {

// Renders one write statement into `out` (records ended with CR LF). The one place that
// knows the output editing rules.
// Returns the number of records it ended.
int render(const Format& format, std::span<const Value> values, std::string& out);
// The number of records a write statement of `value_count` values ends, as render ends
// them, without forming their text.
int count_records(const Format& format, std::size_t value_count);

class OutputUnit {
 public:
  OutputUnit() = default;
  ~OutputUnit();
  OutputUnit(const OutputUnit&) = delete;
  OutputUnit& operator=(const OutputUnit&) = delete;

  // Creates the file anew: whatever stands at the name (an old file, a link) is removed
  // first and never written through; a file that cannot be created is an OutputError.
  // `display_name` is kept for the unit's owners; messages name `path`.
  void open(const std::filesystem::path& path, std::string display_name);
  // Writes the buffer out and closes the file; closing a unit never opened does nothing.
  // An OutputError when the buffer or the close fails.
  void close();
  // Closes without writing what is still buffered (after another unit failed); never throws.
  void abandon();
  bool is_open() const { return fd_ >= 0; }
  // The file was created by the last open (it may have been closed or failed since).
  bool created() const { return inode_ != 0; }
  // After a failure elsewhere in the run: the file, open or closed, is cut so that it no
  // longer ends with the last record written (the results file's closing record, which
  // would tell a complete run). Best effort; never throws.
  void withdraw_tail();

  void write(const Format& format, std::initializer_list<Value> values) {
    write(format, std::span<const Value>(values.begin(), values.size()));
  }
  void write(const Format& format, std::span<const Value> values);

  // A run's units refuse a value that is not finite: the report (`report`, this unit or
  // another) gets "*** ERROR :***  NON-FINITE RESULT <what was being written>" and the run
  // makes a fatal stop; nothing of the refused write statement is written. A unit not
  // guarded writes such values the way Fortran does. Every unit guarded for one report
  // shares the report's context.
  void guard_against_non_finite(OutputUnit& report);
  // While the deck is echoed, before its checks have run: a refused statement is left out
  // and its error line written, and the run goes on so that the checks write their lines
  // (their stop comes first); `end_deferred_stop` then makes the stop of the first refusal.
  void defer_non_finite_stop() { deferring_ = true; }
  void end_deferred_stop();
  // What is being written; shared with the report when the unit is guarded.
  WriteContext& context() { return context_ != nullptr ? *context_ : own_context_; }
  // Records ended so far: the line number of the last record written (1-based).
  int lines_written() const { return lines_written_; }

  // A unit never opened whose records no one reads (the report of an in-memory run that
  // is not kept): each write statement's records are counted, not formed.
  void discard_records() { discarding_ = true; }

  // The SHA-256 of the bytes that went to the file the last open created (the file as it
  // stands after the close or a failure, never read back); empty when the unit was never
  // opened or the digest failed.
  std::string sha256() const;

  // Everything written so far and still buffered (tests and in-memory use).
  const std::string& buffer() const { return buffer_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  // Hands the full buffer over to be written behind the run (after the one before has
  // gone out) and goes on with an empty buffer.
  void flush();
  // Waits for the buffer in flight; an OutputError when it failed.
  void finish_pending();
  // Writes `bytes` at the file's end (again, once the files being freed are, when the
  // disk was full), adds them to the digest and counts them; 0, or the errno of the
  // failure. Runs behind the run or, with nothing in flight, on the run's thread.
  int put_out(const std::string& bytes);
  // Writes the error line and stops the run, unless the report defers the stop.
  void refuse_non_finite(std::span<const Value> values);
  [[noreturn]] void fail(const char* what, int error);
  // Waits for the file that stood at the name before to be closed.
  void end_freeing();
  int fd_ = -1;
  std::optional<Sha256> digest_;  // of the bytes that went to the file
  // Closes the file that stood at the name before the open: its pages are freed when its
  // last descriptor closes, which takes long for a large file and is done beside the run.
  std::thread freeing_;
  std::filesystem::path path_;
  std::string display_name_;
  std::string buffer_;
  std::string in_flight_;               // the buffer handed over to be written behind the run
  int in_flight_error_ = 0;             // the errno of its failure, 0 while none; read after a wait
  std::size_t written_ = 0;             // bytes in the file: whole buffers that went out
  std::size_t before_last_flush_ = 0;   // bytes in the file before the last buffer went out
  unsigned long long inode_ = 0;        // the file created, told from one put at its name later
  int lines_written_ = 0;               // records ended since the file was opened
  OutputUnit* guard_report_ = nullptr;  // the report that a refused value is told in
  WriteContext* context_ = nullptr;     // the shared context of a guarded unit
  WriteContext own_context_;
  bool discarding_ = false;      // records are counted and dropped
  bool deferring_ = false;       // the report: stops of refused values wait
  std::string deferred_reason_;  // the report: the first refusal while deferring
  int deferred_line_ = 0;        // and the line of its error line
  // Last, so that it is destroyed first: its thread ends before the buffers it writes go.
  WriteBehind behind_;
};

}  // namespace kem::records
