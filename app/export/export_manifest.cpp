/*
 * Keeps a JSON record of the files that exports wrote to a directory and decides from it what may
 * be overwritten or deleted. An export has two phases: constructing ExportManifest checks the
 * directory and records the intended files with "complete" false; the caller writes them and then
 * calls complete(), which deletes superseded files and records the final state. complete() moves
 * the entries out of earlier_, so it is meant to be called once per object.
 */
#include "export/export_manifest.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/tool_error.h"
#include "records/new_file.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool listed(const std::vector<ExportEntry>& entries, const std::string& name) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const ExportEntry& e) { return contains(e.files, name); });
}

// A name the manifest may list: a plain file name in the export directory.
bool is_plain_name(const std::string& name) {
  // Listed names are later joined to the export directory and unlinked. A slash or ".." could lead
  // outside it, and the manifest's own name would make complete() delete the record it relies on.
  return !name.empty() && name != "." && name != ".." && name != kExportManifestName &&
         name.find('/') == std::string::npos;
}

// A file that cannot be opened gives an empty string, which fails to parse and so is reported as
// not a manifest.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string not_a_manifest(const fs::path& path) {
  return path.string() +
         ": not the manifest an export writes; remove the earlier export's files yourself, "
         "or name another directory with --out";
}

std::string text_or_empty(const nlohmann::json& value) {
  return value.is_string() ? value.get<std::string>() : std::string();
}

// The earlier exports the manifest at `path` lists; a ToolError when it is not a manifest.
std::vector<ExportEntry> read_entries(const fs::path& path) {
  std::error_code ec;
  // The link itself is examined, so a symbolic link is refused even when it points to a valid
  // manifest.
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) throw ToolError(not_a_manifest(path));
  nlohmann::json manifest;
  try {
    manifest = nlohmann::json::parse(read_bytes(path));
  } catch (const nlohmann::json::exception&) {
    // Null is not an object, so a text that does not parse meets the same refusal as JSON of the
    // wrong shape.
    manifest = nullptr;
  }
  // Every key is looked for before it is read: a const object's operator[] on a missing
  // key is undefined.
  const auto array_at = [](const nlohmann::json& object, const char* key) {
    return object.is_object() && object.contains(key) && object.at(key).is_array();
  };
  const auto text_at = [](const nlohmann::json& object, const char* key) {
    return object.contains(key) ? text_or_empty(object.at(key)) : std::string();
  };
  if (!array_at(manifest, "exports")) throw ToolError(not_a_manifest(path));
  std::vector<ExportEntry> entries;
  for (const auto& e : manifest.at("exports")) {
    if (!array_at(e, "files")) throw ToolError(not_a_manifest(path));
    ExportEntry entry{text_at(e, "format"), text_at(e, "run"), {}};
    // An entry that is not a string or not a plain name is dropped without refusing the manifest;
    // being unlisted, it is never deleted.
    for (const auto& file : e.at("files"))
      if (file.is_string() && is_plain_name(file.get<std::string>()))
        entry.files.push_back(file.get<std::string>());
    entries.push_back(std::move(entry));
  }
  return entries;
}

void write_manifest(const fs::path& out, const std::vector<ExportEntry>& entries, bool complete,
                    const fs::path& run_directory) {
  nlohmann::json exports = nlohmann::json::array();
  // A flat list beside the per-export ones: a name in several entries appears once, where it is
  // first met.
  std::vector<std::string> files;
  for (const ExportEntry& e : entries) {
    exports.push_back({{"format", e.format},
                       {"run", e.run.empty() ? nlohmann::json(nullptr) : nlohmann::json(e.run)},
                       {"files", e.files}});
    for (const std::string& name : e.files)
      if (!contains(files, name)) files.push_back(name);
  }
  nlohmann::json manifest = {
      {"kem_version", KEM_VERSION},
      {"complete", complete},
      {"run_directory",
       run_directory.empty() ? nlohmann::json(nullptr) : nlohmann::json(run_directory.string())},
      {"exports", exports},
      {"files", files},
  };
  // Paths need not be valid UTF-8, and dump would throw on such bytes by default; here they are
  // replaced and the manifest is still written.
  const std::string text =
      manifest.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (std::string error = records::write_whole_file(out / kExportManifestName, text);
      !error.empty())
    throw ToolError(error);
}

}  // namespace

ExportManifest::ExportManifest(const fs::path& out, ExportEntry entry, bool force)
    : out_(out), entry_(std::move(entry)) {
  std::error_code ec;
  const fs::path manifest_path = out_ / kExportManifestName;
  // Without a manifest earlier_ stays empty. A damaged one throws even with `force`, which lifts
  // only the name check below.
  if (fs::exists(fs::symlink_status(manifest_path, ec))) earlier_ = read_entries(manifest_path);
  if (!force) {
    for (const std::string& name : entry_.files) {
      // A name an earlier export lists may be overwritten, and a free name is no obstacle. This
      // check comes before any write, so a refusal leaves the directory as it was.
      if (listed(earlier_, name) || !fs::exists(fs::symlink_status(out_ / name, ec))) continue;
      throw ToolError((out_ / name).string() + ": not a file of an earlier export (no " +
                      kExportManifestName +
                      " lists it); --force replaces it, or name another directory with --out");
    }
  }
  // Earlier entries stay in full, even one of the same format, because their files are still on
  // disk until complete() removes them.
  std::vector<ExportEntry> all = earlier_;
  all.push_back(entry_);
  write_manifest(out_, all, false, fs::path());
}

void ExportManifest::complete(const fs::path& run_directory) {
  // Another format's export of this same run stays; every other earlier export goes.
  std::vector<ExportEntry> kept;
  std::vector<ExportEntry> replaced;
  for (ExportEntry& e : earlier_) {
    // Two unknown runs are not taken for the same one. With csv and json of run R present, a new
    // csv of R keeps the json and replaces the csv entry; a csv of another run replaces both.
    const bool same_run = !entry_.run.empty() && e.run == entry_.run;
    (e.format != entry_.format && same_run ? kept : replaced).push_back(std::move(e));
  }
  // The new entry joins before the deletions, so a file just written again under an old name is
  // found in `kept` and spared.
  kept.push_back(entry_);
  std::error_code ec;
  for (const ExportEntry& e : replaced) {
    for (const std::string& name : e.files) {
      if (listed(kept, name)) continue;
      // unlink removes a symbolic link itself and leaves its target alone.
      const fs::path path = out_ / name;
      // A directory made there since is not the export's file.
      if (fs::symlink_status(path, ec).type() == fs::file_type::directory) continue;
      ::unlink(path.c_str());
    }
  }
  // Written last: if the deletions are cut short, the manifest on disk still lists the old files,
  // and a later export can remove them.
  write_manifest(out_, kept, true, run_directory);
}

}  // namespace kem::app
