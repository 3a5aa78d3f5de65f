#pragma once

struct Zelk;

// The start of the program, in its order (the main window's creation).
void RunFormCreate(Zelk& z);
// Creates the data files and directories that are missing; sets AppDir.
void CreateMissingFiles(Zelk& z);
// Asks about active channels and mailbox sessions; true when closing may go on.
bool CloseQuery(const Zelk& z);
// The orderly end: writes everything, closes the link.
void RunFormClose(Zelk& z);
void RunCloseTerminal(Zelk& z);
// The main window's caption from the call signs in use.
void SetMainCaption(Zelk& z);
