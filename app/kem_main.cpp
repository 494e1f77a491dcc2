// kem: the command-line tool. Everything but this entry point lives in kem_app.
#include "cli/cli.h"

int main(int argc, char** argv) {
  return kem::app::run_cli(argc, argv);
}
