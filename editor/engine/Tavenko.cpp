// The engine of stand-alone programs and Send-To items ("Tavenko.bin"). The editor copies this program
// and writes two quoted paths into the copy: the script's into the field that begins with the script
// marker, the runner's into the one that begins with the runner marker, each followed by a zero byte.
// Started, the copy runs the runner on its script with its own arguments:
//
//   runner script [arguments...]
//
// A copy whose fields were never written exits with status 2 and a message on standard error; when the
// runner cannot be started it exits with 127. A runner path that names this program itself is refused
// the same way (127): started, it would start itself again without end.
//
// Both fields lie in one initialised block behind a padding of kPadding bytes, so that they begin after
// file offset 100,000 where the editor looks for them, and each marker is in the file once.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kFieldSize = 8192;
constexpr std::size_t kPadding = 100000;
constexpr int kUnpatched = 2;
constexpr int kCannotStart = 127;

struct Fields {
  char padding[kPadding];
  char script[kFieldSize];
  char runner[kFieldSize];
};

// The markers are written as characters so that no other copy of them lands in the program.
__attribute__((used)) Fields gFields = {{}, {'Z', 'X', 'P', 'a', 't', 'h'}, {'Z', 'R', 'P', 'a', 't', 'h'}};

// Copies a field's value, read through a volatile pointer: the compiler must not take the value the
// program was built with, since the editor changes it in the file. False for a field never written
// (the editor's values begin with a double quote) or one without its zero byte.
bool ReadPath(const char* field, char* out) {
  const volatile char* source = field;
  std::size_t length = 0;
  while (length < kFieldSize && source[length] != '\0') {
    out[length] = source[length];
    ++length;
  }
  if (length == kFieldSize || length < 2 || out[0] != '"' || out[length - 1] != '"') {
    return false;
  }
  std::memmove(out, out + 1, length - 2);
  out[length - 2] = '\0';
  return true;
}

// Whether the path names the running program's own file (the same file, through any link or copy of
// its path).
bool IsThisProgram(const char* path) {
  struct stat self {};
  struct stat other {};
  return stat("/proc/self/exe", &self) == 0 && stat(path, &other) == 0 && self.st_dev == other.st_dev &&
         self.st_ino == other.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  static char script[kFieldSize];
  static char runner[kFieldSize];
  if (!ReadPath(gFields.script, script) || !ReadPath(gFields.runner, runner)) {
    std::fprintf(stderr, "%s: this program was not made for a script; create it from the editor\n",
                 argc > 0 ? argv[0] : "Tavenko.bin");
    return kUnpatched;
  }
  if (IsThisProgram(runner)) {
    std::fprintf(stderr, "%s: the runner %s is this program itself; it is not started\n",
                 argc > 0 ? argv[0] : "Tavenko.bin", runner);
    return kCannotStart;
  }
  // runner, script, then this program's own arguments, then the terminating null.
  char** args = new char*[static_cast<std::size_t>(argc) + 2];
  args[0] = runner;
  args[1] = script;
  for (int i = 1; i < argc; ++i) {
    args[i + 1] = argv[i];
  }
  args[argc + 1] = nullptr;
  execv(runner, args);
  std::fprintf(stderr, "%s: cannot start %s: %s\n", argc > 0 ? argv[0] : "Tavenko.bin", runner,
               std::strerror(errno));
  return kCannotStart;
}
