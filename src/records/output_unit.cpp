#include "records/output_unit.h"

#include "run/errors.h"

namespace kem::records {
namespace {
// The buffer goes to the file once it holds this much.
constexpr std::size_t kFlushSize = 1 << 16;
}  // namespace

OutputUnit::~OutputUnit() {
  if (file_ != nullptr) {
    flush();
    std::fclose(file_);
  }
}

void OutputUnit::open(const std::filesystem::path& path, std::string display_name) {
  close();
  display_name_ = std::move(display_name);
  buffer_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw InputError(display_name_ + ": cannot create the file");
  buffer_.reserve(kFlushSize + 4096);
}

void OutputUnit::close() {
  if (file_ == nullptr) return;
  flush();
  std::fclose(file_);
  file_ = nullptr;
}

void OutputUnit::write(const Format& format, std::span<const Value> values) {
  render(format, values, buffer_);
  if (file_ != nullptr && buffer_.size() >= kFlushSize) flush();
}

void OutputUnit::flush() {
  if (file_ == nullptr || buffer_.empty()) return;
  // A failing disk cannot be reported from a destructor; the run's outcome stands.
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  std::fflush(file_);
  buffer_.clear();
}

}  // namespace kem::records
