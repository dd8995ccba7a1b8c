#include "ProgramEntry.h"

#include "Unit1.h"
#include "qtlayer/TApplication.h"

int runProgram() {
  Application->Initialize();
  Application->CreateForm(Form1);
  return Application->Run();
}
