// Exact file input and output: every read and write of the data files goes through these
// helpers, which loop over short transfers and interrupted calls, so that no caller has to.
// The steps that change files (writes, size changes, renames, links) also pass a test hook
// through which tests fail or end the process at any chosen step.
#pragma once

#include "platform/file_step_port.h"

#include <cstddef>
#include <cstdint>

// As the offset: read or write at the file's current position instead of a fixed offset.
constexpr int64_t FILE_AT_POSITION = -1;

// Reads size bytes at offset. Returns the number of bytes read: size, or fewer when the file
// ends first. *err is 0, or the errno of a failed read (the count then says how far it got).
size_t ReadFully(int fd, void* buf, size_t size, int64_t offset, int* err);
// Writes all size bytes at offset. Returns 0, or the errno of the failure (ENOSPC when the
// disk takes no more bytes).
int WriteFully(int fd, const void* data, size_t size, int64_t offset);
// Sets the file's size (a longer file reads as zero bytes beyond the old end). 0 or errno.
int ResizeFile(int fd, int64_t size);
// Renames from over to, and links from as to (to must not exist). 0 or errno.
int RenameFile(const char* from, const char* to);
int LinkFile(const char* from, const char* to);
// Syncs the folder holding path, so that a rename or link in it is durable.
void SyncFolderOf(const char* path);

