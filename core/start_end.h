#pragma once

struct Core;

// The start of the program, in its order (the main window's creation).
void RunStartProgram(Core& z);
// Creates the data files and directories that are missing; sets AppDir.
void CreateMissingFiles(Core& z);
// Asks about active channels and mailbox sessions; true when closing may go on.
bool CloseQuery(const Core& z);
// The orderly end: writes everything, closes the link. A failure to write
// the settings is shown in a box while the operator closes the program, and
// written to standard error on an end without him (a signal), which then
// also sets a failing exit status; so does a signal that closes the box.
void RunEndProgram(Core& z);
void RunCloseTerminal(Core& z);
// The main window's caption from the call signs in use.
void SetMainCaption(Core& z);
