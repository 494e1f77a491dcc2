#pragma once
// The command-line tool run in-process, as a user runs it: `kem` and its arguments, with
// what it writes on standard output and standard error captured.
#include <string>
#include <vector>

namespace kem::test {

struct ToolRun {
  int status = 0;
  std::string out;
  std::string err;
};

ToolRun run_tool(std::vector<std::string> args);

}  // namespace kem::test
