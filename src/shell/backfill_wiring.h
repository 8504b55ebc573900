// Connects the download state to the settings file: the access throttle's count and the
// back-fill's resume positions are written as they change (net/download_settings.h).
#pragma once

// Joins DownloadStateChanged once, however often it is called.
void RegisterBackfill();
// The section the download state lives in, written at once when it changes.
void SaveDownloadState();
