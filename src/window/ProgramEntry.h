#pragma once

// The program's whole life: initialises the application object, creates
// Form1 (its OnCreate runs the first computation before the window is
// shown) and runs the event loop until the window is closed. Returns what
// the program exits with. main is runProgram(argc, argv) alone, so that
// tests can run the program's start and end in-process.
int runProgram();

// The same with main's arguments: those of the command line (CommandLine.h)
// are handled without a window; only the toolkit's own options (-platform,
// -style ...) start the window, with them applied.
int runProgram(int& argc, char** argv);
