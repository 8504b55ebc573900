/*
 * Wraps read, write, pread, pwrite, ftruncate, rename and link in loops that retry EINTR and
 * continue after short transfers. Each step that changes a file first calls CheckFileStep, and a
 * nonzero result is returned as the error before the system call is made. With FILE_AT_POSITION,
 * read and write move the file position; any other offset uses pread or pwrite at offset plus the
 * bytes already done and leaves the position alone.
 */
#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

size_t ReadFully(int fd, void* buf, size_t size, int64_t offset, int* err) {
  size_t done = 0;
  *err = 0;
  while (done < size) {
    char* at = static_cast<char*>(buf) + done;
    ssize_t n = offset == FILE_AT_POSITION ? ::read(fd, at, size - done)
                                           : ::pread(fd, at, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      break;
    }
    // 0 is end of file: the short count is returned with *err still 0.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

int WriteFully(int fd, const void* data, size_t size, int64_t offset) {
  // A nonzero hook result is returned as the error, and nothing is written.
  if (int e = CheckFileStep(FileStep{FileStepKind::kWrite, fd, data, size, offset, nullptr, nullptr})) return e;
  size_t done = 0;
  while (done < size) {
    const char* at = static_cast<const char*>(data) + done;
    ssize_t n = offset == FILE_AT_POSITION ? ::write(fd, at, size - done)
                                           : ::pwrite(fd, at, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // An errno of 0 is reported as EIO, so a failure never reads as success.
      return errno ? errno : EIO;
    }
    // A write that takes zero bytes is reported as a full disk.
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int ResizeFile(int fd, int64_t size) {
  if (int e = CheckFileStep(FileStep{FileStepKind::kResize, fd, nullptr, 0, size, nullptr, nullptr})) return e;
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int RenameFile(const char* from, const char* to) {
  if (int e = CheckFileStep(FileStep{FileStepKind::kRename, -1, nullptr, 0, 0, from, to})) return e;
  return std::rename(from, to) == 0 ? 0 : errno;
}

int LinkFile(const char* from, const char* to) {
  if (int e = CheckFileStep(FileStep{FileStepKind::kLink, -1, nullptr, 0, 0, from, to})) return e;
  return ::link(from, to) == 0 ? 0 : errno;
}

void SyncFolderOf(const char* path) {
  std::string_view p(path);
  const size_t slash = p.rfind('/');
  // "data/x.db" gives "data/"; a bare name gives ".".
  const std::string dir = slash == std::string_view::npos ? std::string(".") : std::string(p.substr(0, slash + 1));
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failing fsync is ignored here.
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
