#pragma once

struct Zelk;

// The start of the program, in its order (the main window's creation).
void RunStartProgram(Zelk& z);
// Creates the data files and directories that are missing; sets AppDir.
void CreateMissingFiles(Zelk& z);
// Asks about active channels and mailbox sessions; true when closing may go on.
bool CloseQuery(const Zelk& z);
// The orderly end: writes everything, closes the link. A failure to write
// the settings is shown in a box while the operator closes the program, and
// written to standard error on an end without him (a signal), which then
// also sets a failing exit status; so does a signal that closes the box.
void RunEndProgram(Zelk& z);
void RunCloseTerminal(Zelk& z);
// The main window's caption from the call signs in use.
void SetMainCaption(Zelk& z);
