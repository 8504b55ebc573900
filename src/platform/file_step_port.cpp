/*
 * Holds the one installed step hook; with none, every step passes with 0.
 */
#include "platform/file_step_port.h"

namespace {

FileStepHook g_hook = nullptr;

}  // namespace

int CheckFileStep(const FileStep& step) { return g_hook ? g_hook(step) : 0; }

void SetFileStepHook(FileStepHook hook) { g_hook = hook; }
