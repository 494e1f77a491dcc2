/*
 * Calls the tool's entry point inside the test process, with both output streams captured around
 * the call and flushed before their text is collected.
 */
#include "app/tool_run.h"

#include <gtest/gtest.h>

#include <iostream>

#include "cli/cli.h"

namespace kem::test {

ToolRun run_tool(std::vector<std::string> args) {
  args.insert(args.begin(), "kem");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // C++ programs expect argv[argc] to be null; the count passed leaves it out.
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ToolRun run;
  run.status = app::run_cli(static_cast<int>(args.size()), argv.data());
  std::cout.flush();
  std::cerr.flush();
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

}  // namespace kem::test
