#pragma once

// The program's entry: creates the application, the windows in their order,
// and runs the message loop until the main window has closed. A signal that
// ends the start ends the program there, without the message loop.
int MainBlock(int argc, char** argv);

// Gives the application its name; the windows' captions stay as the program
// sets them.
void NameApplication();
