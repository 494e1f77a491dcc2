/*
 * Records what a sweep puts into its output directory and, before a later sweep, removes those
 * files again. write_manifest turns the result files and sample directories into JSON lists of
 * paths relative to the output directory. clear_earlier_sweep reads these lists back in a later
 * process, passes each entry through is_inside and only then deletes it. The two functions share
 * nothing but the file on disk, so a change to the keys "files" or "directories", or to the order
 * of the directories, must be made on both sides.
 */
#include "sweep/sweep_manifest.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "cli/tool_error.h"
#include "kem/kem.h"
#include "records/new_file.h"
#include "records/sha256.h"
#include "sweep/climate_supply.h"
#include "sweep/sample_runner.h"
#include "sweep/sweep_analysis.h"
#include "sweep/sweep_part.h"
#include "sweep/time_series.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;

constexpr const char* kResultNames[] = {"summary.csv", "samples.csv", "sensitivity.csv",
                                        "sweep.html"};

// A file that cannot be opened gives an empty string, which the JSON parser rejects, so an
// unreadable manifest ends in the same error as a malformed one.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A path the manifest may name: relative, inside `out`, without "." or "..".
bool is_inside(const std::string& relative) {
  const fs::path path(relative);
  if (relative.empty() || path.is_absolute()) return false;
  // The test is on the text alone: "a/../b" is refused although it stays inside. An empty part
  // comes from a trailing slash, as in "samples/".
  for (const fs::path& part : path)
    if (part == ".." || part == "." || part.empty()) return false;
  return true;
}

}  // namespace

void clear_earlier_sweep(const fs::path& out, bool force) {
  std::error_code ec;
  const fs::path manifest_path = out / kManifestName;
  // symlink_status does not follow the link, so a dangling link under one of these names still
  // counts as present.
  if (!fs::exists(fs::symlink_status(manifest_path, ec))) {
    bool earlier = fs::exists(fs::symlink_status(out / "samples", ec));
    for (const char* name : kResultNames)
      earlier = earlier || fs::exists(fs::symlink_status(out / name, ec));
    for (const char* name : kAnalysisFileNames)
      earlier = earlier || fs::exists(fs::symlink_status(out / name, ec));
    earlier = earlier || fs::exists(fs::symlink_status(out / kPartFileName, ec)) ||
              fs::exists(fs::symlink_status(out / kTimeSeriesName, ec));
    if (earlier)
      throw app::ToolError("kem sweep: " + out.string() +
                               " holds the files of a sweep without a manifest (" + kManifestName +
                               "), which --force cannot tell from other files: remove them or "
                               "choose another --out",
                           2);
    return;
  }
  if (!force)
    throw app::ToolError("kem sweep: " + out.string() + " holds the files of an earlier sweep (" +
                             (manifest_path).string() + "); --force replaces them",
                         2);
  nlohmann::json manifest;
  try {
    manifest = nlohmann::json::parse(read_bytes(manifest_path));
  } catch (const nlohmann::json::exception&) {
    // A null value fails the is_object test below, so text that does not parse and JSON of the
    // wrong shape share one message. That test has to come first, as looking up a key in an array
    // would throw.
    manifest = nullptr;
  }
  if (!manifest.is_object() || !manifest["files"].is_array() || !manifest["directories"].is_array())
    throw app::ToolError("kem sweep: " + manifest_path.string() +
                             ": not the manifest a sweep writes; remove the earlier sweep's "
                             "files yourself",
                         2);
  for (const auto& file : manifest["files"]) {
    if (!file.is_string() || !is_inside(file.get<std::string>())) continue;
    const fs::path path = out / file.get<std::string>();
    // A directory on the way that is a link is not the sweep's own: nothing beyond it.
    if (fs::is_symlink(path.parent_path(), ec)) continue;
    // Directories are left to the rmdir loop below. A link listed as a file is itself unlinked and
    // its target stays.
    if (fs::symlink_status(path, ec).type() == fs::file_type::directory) continue;
    ::unlink(path.c_str());
  }
  // The order of the list matters: write_manifest puts "samples" after the directories in it, so
  // it can be empty by its turn. The manifest goes last, so a removal cut short still has its
  // list.
  for (const auto& dir : manifest["directories"]) {
    if (!dir.is_string() || !is_inside(dir.get<std::string>())) continue;
    ::rmdir((out / dir.get<std::string>()).c_str());  // only when empty
  }
  ::unlink(manifest_path.c_str());
}

std::vector<std::string> sweep_result_names(const SweepFile& file) {
  std::vector<std::string> names(std::begin(kResultNames), std::end(kResultNames));
  // One request over the years is enough to add the name, and the break keeps it from being listed
  // twice.
  for (const OutputRequest& o : file.outputs) {
    if (o.over == OutputRequest::Over::years) {
      names.emplace_back(kTimeSeriesName);
      break;
    }
  }
  return names;
}

void write_manifest(const fs::path& out, const fs::path& sweep_file, const SweepPlan& plan,
                    bool complete, const SweepWrites& writes) {
  std::vector<std::string> files = writes.files;
  // The analyses' files, by the design and whether the inputs are correlated.
  for (std::string& name : analysis_file_names(plan.file)) files.push_back(std::move(name));
  std::vector<std::string> directories;
  // The climate file a sample gets is the one the base deck names.
  std::string climate_name;
  if (const std::optional<SiteSummary> site = read_site(plan.deck_text(0)); site)
    climate_name = site->climate_file;
  for (int i : writes.samples) {
    const fs::path dir = sample_directory(out, i, plan.samples());
    const std::string relative = fs::path(dir).lexically_relative(out).string();
    directories.push_back(relative);
    // The names are listed without a look at the disk. One that was never written does no harm
    // later, since clear_earlier_sweep ignores a failed unlink.
    for (const char* name : {"KEM.INP", "KEM.OUT", "KEM.GRP", "KEM.RUN.json", "KEM.EFFECTS.csv"})
      files.push_back(relative + "/" + name);
    if (!climate_name.empty() && sample_needs_climate(plan, i))
      files.push_back(relative + "/" + climate_name);
  }
  if (!writes.samples.empty()) directories.push_back("samples");
  nlohmann::json manifest = {
      {"kem_version", KEM_VERSION},
      {"sweep_file", sweep_file.string()},
      {"sweep_file_sha256", records::sha256_of_file(sweep_file).value_or("")},
      {"seed", plan.file.seed},
      {"samples", plan.samples()},
      {"complete", complete},
      {"files", files},
      {"directories", directories},
  };
  // With the replace handler, bytes that are not valid UTF-8, as a path may hold, do not make dump
  // throw.
  const std::string text =
      manifest.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (std::string error = records::write_whole_file(out / kManifestName, text); !error.empty())
    throw app::ToolError("kem sweep: " + error);
}

}  // namespace kem::sweep
