#include "io/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "io/file_replacement_host.h"
#include "io/folder_links.h"
#include "io/native_name.h"
#include "io/system_errors.h"

namespace trackdice {
namespace {

namespace fs = std::filesystem;

struct replacement_target {
  std::string name;  // the file itself, links followed
  file_kind kind = file_kind::absent;
};

// Where name's new content goes, or why it cannot go there.
result<replacement_target> find_target(const std::string& name) {
  file_kind kind = TRY(kind_of(name));
  if (kind == file_kind::directory) return errno_code(EISDIR);
  // Refused here too, not only by the dialogue before its questions, so that no caller
  // writes through such a link.
  if (TRY(link_out_of_folder(name))) return make_error_code(tool_error::link_out_of_folder);
  if (kind == file_kind::other) return {replacement_target{name, kind}};
  fs::path target = TRY(follow_links(native_path(name)));
  if (kind == file_kind::regular) TRY(check_file_writable(target));
  return {replacement_target{name_of(target), kind}};
}

}  // namespace

result<> check_replaceable(const std::string& name) {
  replacement_target target = TRY(find_target(name));
  if (target.kind == file_kind::other) return {};
  return check_directory_writable(native_path(target.name).parent_path());
}

result<std::vector<left_file>> left_unfinished_files(const std::string& folder) {
  std::vector<left_file> left;
  std::error_code error;
  fs::directory_iterator entry(folder.empty() ? fs::path(".") : native_path(folder), error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::string name = name_of(entry->path().filename());
    if (!name.starts_with(kUnfinishedPrefix)) continue;
    std::error_code unseen;
    if (entry->symlink_status(unseen).type() != fs::file_type::regular) continue;
    if (being_written(entry->path())) continue;
    std::uintmax_t size = fs::file_size(entry->path(), unseen);
    if (unseen) continue;  // removed meanwhile, by its own run or by the user
    left.push_back({name, size});
  }
  if (error) return reported_error(error);
  std::ranges::sort(left, {}, &left_file::name);
  return {left};
}

file_replacement::file_replacement(std::unique_ptr<file_sink> sink, std::string unfinished,
                                   std::string target)
    : sink_(std::move(sink)), unfinished_(std::move(unfinished)), target_(std::move(target)) {}

result<std::unique_ptr<file_replacement>> file_replacement::begin(const std::string& name) {
  replacement_target target = TRY(find_target(name));
  if (target.kind == file_kind::other) {
    std::unique_ptr<file_sink> device = TRY(open_sink(name));
    return {std::unique_ptr<file_replacement>(new file_replacement(std::move(device), "", name))};
  }
  fs::path directory = native_path(target.name).parent_path();
  std::string unfinished = name_of(directory / (std::string(kUnfinishedPrefix) + "XXXXXX"));
  std::FILE* file = TRY(create_unfinished(unfinished, target.name));
  std::setvbuf(file, nullptr, _IONBF, 0);
  return {std::unique_ptr<file_replacement>(
      new file_replacement(std::make_unique<file_sink>(file), unfinished, target.name))};
}

file_replacement::~file_replacement() {
  if (unfinished_.empty()) return;
  sink_.reset();
  remove_unfinished(unfinished_);
}

result<> file_replacement::commit() {
  if (unfinished_.empty()) {  // a device, written in place
    result<> closed = sink_->close();
    sink_.reset();
    return closed;
  }
  // Flushed before the rename: a power cut after it must find the new content, not an
  // empty file under the old name (file systems other than ext4 reorder the two).
  if (result<> flushed = sink_->flush_to_disk(); !flushed.ok()) return flushed;
  result<> replaced = put_in_place(*sink_, unfinished_, target_);
  if (!replaced.ok()) return replaced;  // the destructor removes what is left
  // On disk and in place: a close can lose nothing more.
  (void)sink_->close();
  sink_.reset();
  unfinished_.clear();
  return {};
}

}  // namespace trackdice
