#include "ProgramEntry.h"

int main() { return runProgram(); }
