/*
 * Defines the single port instance, which stays empty until the main window fills it.
 */
#include "shell/update_port.h"

UpdateDialogs UpdateDialogPort;
