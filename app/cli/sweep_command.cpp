// Not yet available: registered so that the tool's help lists it.
#include "cli/commands.h"
#include "cli/tool_error.h"

namespace kem::app {

void add_sweep_command(CLI::App& app, int& status) {
  CLI::App* cmd = app.add_subcommand("sweep", "(not yet available)");
  cmd->callback([&status] {
    status = 1;
    throw ToolError("kem sweep: not yet available");
  });
}

}  // namespace kem::app
