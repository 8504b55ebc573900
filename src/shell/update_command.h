// The common steps around the commands that change prices (today's download, the update
// from day files, the back-fill, the deletion): tool windows closed, refused in the sample
// mode, run with fBusy set, then the shown stock reloaded, the bar caches reset, the chart
// repainted and, where asked, scrolled to its newest bar.
#pragma once

using UpdateFeature = void (*)();

// Runs one update command; false when it was refused.
bool RunUpdateCommand(UpdateFeature feature, bool end_key);

// Registers the update commands 40082, 40015, 40104 and 40134 and the regular database's
// build 40133 with their features; their dialogs come through shell/update_port.h. The
// commands that fetch from the portal ask the access throttle first (net/access_throttle.h).
void RegisterUpdateCommands();
// Takes the features of the update commands away with the window that registered them (it
// empties the dialog port too): a command run afterwards does nothing instead of opening a
// dialog without an owner or fetching unattended.
void UnregisterUpdateFeatures();
// The back-fill as command 40104 runs it inside the common steps: its dialog, or without one
// the shown stock with the last choice. The deletion dialog offers it after a deletion.
void OpenBackfill();
