/*
 * Passes the command line to MainBlock and returns its exit code.
 */
#include "app/main_block.h"

int main(int argc, char** argv) { return MainBlock(argc, argv); }
