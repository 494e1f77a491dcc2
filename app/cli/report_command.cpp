// Not yet available: registered so that the tool's help lists it.
#include "cli/commands.h"
#include "cli/tool_error.h"

namespace kem::app {

void add_report_command(CLI::App& app, int& status) {
  CLI::App* cmd = app.add_subcommand("report", "(not yet available)");
  cmd->callback([&status] {
    status = 1;
    throw ToolError("kem report: not yet available");
  });
}

}  // namespace kem::app
