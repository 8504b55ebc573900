// The seam every step of the file writers passes: the kill tests stop a run at any step, and
// the data tools' test stop points raise their signal there. One watcher at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// One step that changes a file, as the test hook sees it.
enum class FileStepKind { kWrite, kCopy, kResize, kRename, kLink };
struct FileStep {
  FileStepKind kind;
  int fd;              // kWrite, kCopy, kResize: the file written
  const void* data;    // kWrite: the bytes
  size_t size;         // kWrite, kCopy: the byte count
  int64_t offset;      // kWrite, kCopy: the offset (FILE_AT_POSITION of file_io.h); kResize: the new size
  const char* from;    // kRename, kLink
  const char* to;
};
// Called before each step; a non-zero result fails the step with that errno. A hook may also
// end the process, which is how the kill tests stop a run at any step.
using FileStepHook = int (*)(const FileStep& step);
void SetFileStepHook(FileStepHook hook);
// Passes a step that the helpers of platform/file_io.h do not make (a copy within the kernel) to the hook.
int CheckFileStep(const FileStep& step);
