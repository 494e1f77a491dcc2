#pragma once
// Helpers shared by the test suites: scratch run directories and file access.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kem::test {

// A fresh, empty directory for one test's run (removed and made anew on every call).
std::filesystem::path make_run_directory(std::string_view name);
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view text);
// The lines of a text, without their line ends (LF or CR LF).
std::vector<std::string> lines_of(std::string_view text);
// The records of a report or results file (each ends with CR LF), without their ends.
std::vector<std::string> records_of(std::string_view text);
// What a shell command prints on its standard output; `status`, when given, receives the
// status pclose gives (-1 when the command could not be started).
std::string command_output(const std::string& command, int* status = nullptr);
// The SHA-256 of a file as the sha256sum tool gives it (64 hex digits), or "".
std::string sha256sum(const std::filesystem::path& file);
// A reference case folder (KEM.INP, INFIL.INP where needed, expected/).
std::filesystem::path reference_case(std::string_view name);
// Copies the input files of a reference case into a fresh run directory.
std::filesystem::path prepare_reference_case(std::string_view name);

}  // namespace kem::test
