/*
 * Gives each test process its own tree under the system's temporary directory, and reads, writes
 * and splits the files of its runs. Run directories come from make_run_directory, whose first call
 * sets up the tree; reference cases are copied into one, so a run works on copies. Files are
 * handled as raw bytes, so line ends reach the splitting functions unchanged.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace kem::test {

namespace fs = std::filesystem;

namespace {

// One tree per test process, so suites running at once never share a directory; it is
// removed when the process ends, unless KEM_KEEP_TEST_DIRS is set to look at the files.
class ProcessTree {
 public:
  ProcessTree() : root_(fs::temp_directory_path() / ("kem-tests-" + std::to_string(getpid()))) {}
  ~ProcessTree() {
    if (std::getenv("KEM_KEEP_TEST_DIRS") != nullptr) return;
    std::error_code ignored;
    // With the error code, a failed removal is not thrown; an exception leaving a destructor would
    // end the process.
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

}  // namespace

fs::path make_run_directory(std::string_view name) {
  static const ProcessTree tree;
  fs::path dir = tree.root() / std::string(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  // An empty file inserts nothing and sets the fail bit of s alone, so the result is an empty
  // string.
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

fs::path reference_case(std::string_view name) {
  return fs::path(KEM_TEST_DATA) / "reference-cases" / std::string(name);
}

fs::path prepare_reference_case(std::string_view name) {
  fs::path dir = make_run_directory("reference-" + std::string(name));
  for (const auto& entry : fs::directory_iterator(reference_case(name))) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  return dir;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // Steps past the LF, so a final line end adds no empty line: "a\r\n\nb\n" gives "a", "" and
    // "b".
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> records_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    // Only the pair CR LF ends a record; a lone LF stays inside it, where lines_of would split.
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    out.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

std::string command_output(const std::string& command, int* status) {
  std::string text;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return text;
  }
  char buf[4096];
  while (const std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
  const int closed = ::pclose(pipe);
  if (status != nullptr) *status = closed;
  return text;
}

std::string sha256sum(const fs::path& file) {
  // If the command prints nothing, substr from 0 is still valid on the empty text and gives ""
  // without throwing.
  return command_output("sha256sum '" + file.string() + "'").substr(0, 64);
}

}  // namespace kem::test
