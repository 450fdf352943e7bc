// Makes the library's application object, prints "prev=1" when another copy of this program holds the
// instance lock (else "prev=0"), then keeps the object until standard input ends.
#include <cstdio>
#include <iostream>
#include <string>

#include "components/fills/flxclass.h"
#include "framework/rtl/System.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  TFlxApplication* app = CreateFlxApplication();
  std::printf("prev=%d\n", app->PrevInstanceRunning() ? 1 : 0);
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  FreeFlxApplication();
  return 0;
}
