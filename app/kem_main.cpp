// kem [DIR]: one assessment in DIR (default: the current directory).
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "kem/kem.h"

int main(int argc, char** argv) {
  std::filesystem::path directory = ".";
  if (argc > 2) {
    std::fprintf(stderr, "usage: kem [DIR]\n");
    return 2;
  }
  if (argc == 2) directory = argv[1];
  return kem::report_outcome(kem::run_assessment(directory));
}
