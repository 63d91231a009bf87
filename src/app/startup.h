// The program's entry: loads vsop.bin, reads the command line, allocates the event table,
// computes the window and hands over to the run. Returns the exit status.
#pragma once

int satphen_main(int argc, char** argv);
