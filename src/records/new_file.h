#pragma once
// Files created for output, never written through: whatever stands at the name (an old
// file, a link, a dangling link, a pipe, a device) is removed and a new regular file made
// in its place, so no output ever reaches a file outside its own directory. A directory
// at the name is refused. Failures carry the system's reason.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kem::records {

// The system's reason for an errno value: "No space left on device".
std::string system_reason(int error);

// Creates `path` as a new, empty regular file open for writing and returns its
// descriptor, or -1 with errno set (EISDIR for a directory at the name). With `previous`,
// a regular file that stood at the name is removed from it but kept open there (else -1):
// its pages are freed only when that descriptor closes, when the caller chooses.
int create_new_file(const std::filesystem::path& path, int* previous = nullptr);

// Writes all `size` bytes; false with errno set when the system refuses some of them.
bool write_all(int fd, const char* data, std::size_t size);

// Writes `bytes` to `path` as one whole file or not at all: under a temporary name in the
// same directory, then renamed over the name, which replaces a link of that name and never
// follows it. Returns empty on success, else the message "PATH: cannot write: REASON"; no
// partial file is left behind.
std::string write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// A fresh name for a temporary file beside `path` (".NAME.tmp-PID-N"), not yet taken.
std::filesystem::path temporary_name_beside(const std::filesystem::path& path);

// Renames `from` over `to` (never following a link at `to`); empty on success, else the
// message "TO: cannot write: REASON"; `from` is removed on failure.
std::string rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kem::records
