// Fills the dialog port of the update commands (shell/update_port.h) with the dialogs of the
// net and db windows, all over the main window.
#pragma once

class QWidget;

// Puts the dialogs over owner into the port; UnregisterUpdateFeatures empties it again.
void InstallUpdateDialogs(QWidget* owner);
