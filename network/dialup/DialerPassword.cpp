/*
 * Creates, recognises and consumes the one-use password file that replaces the dial password on
 * the dialer's command line. The runner calls WriteDialerPasswordFile and passes the switch plus
 * the returned name. The dialer calls ParseDialerArguments, then TakeDialerPasswordFile when a
 * file name was found.
 */
#include "network/dialup/DialerPassword.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/core/Ascii.h"
#include "platform/sys/FileHandle.h"
#include "platform/sys/TempFile.h"

std::string WriteDialerPasswordFile(const std::string& password, std::string* error) {
  std::string name = plat::CreateTempFile("dialpw", error);
  if (name.empty()) {
    return {};
  }
  // The temporary file is reopened by name; O_NOFOLLOW makes the open fail if a symbolic link now
  // stands under that name.
  plat::FileHandle file = plat::FileHandle::Open(name, O_WRONLY | O_TRUNC | O_NOFOLLOW);
  // Holds an errno-style code, where 0 means success; a failed open reports the handle's own
  // error.
  int failure = file.Valid() ? plat::WriteAll(file.Get(), password) : file.Error();
  if (failure == 0) {
    failure = file.Close();
  }
  // On any failure the file is unlinked, so no partial password file is left behind.
  if (failure != 0) {
    ::unlink(name.c_str());
    if (error != nullptr) {
      *error = std::strerror(failure);
    }
    return {};
  }
  return name;
}

bool IsPasswordFileArgument(const std::string& argument, std::string* fileName) {
  const std::size_t length = std::strlen(kPasswordFileSwitch);
  // An argument that is exactly the switch gives an empty name, which main treats as no password
  // file.
  if (argument.size() < length || !plat::SameAscii(argument.substr(0, length), kPasswordFileSwitch)) {
    return false;
  }
  *fileName = argument.substr(length);
  return true;
}

std::string TakeDialerPasswordFile(const std::string& fileName, std::string& password) {
  // O_NONBLOCK keeps the open of a FIFO from hanging; fstat below then refuses it as not regular.
  plat::FileHandle file = plat::FileHandle::Open(fileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (!file.Valid()) {
    return "Cannot open the password file: " + std::string(std::strerror(file.Error()));
  }
  struct stat info {};
  // The checks run on the opened descriptor, so the file checked is the file read. A file of mode
  // 0640 gives 0640 & 077 = 040, so it is refused and left in place.
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0) {
    return "The password file is not a private file of this user";
  }
  password.clear();
  char buffer[1024];
  for (;;) {
    ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return "Cannot read the password file: " + std::string(std::strerror(errno));
    }
    if (n == 0) {
      break;
    }
    password.append(buffer, static_cast<std::size_t>(n));
    // The check runs after each read of up to 1024 bytes, so a file of 4097 bytes or more is
    // refused, cleared and removed.
    if (password.size() > kMaxDialPassword) {
      password.clear();
      ::unlink(fileName.c_str());
      return "The password file is too long";
    }
  }
  ::unlink(fileName.c_str());
  return {};
}

DialerArguments ParseDialerArguments(const std::vector<std::string>& arguments) {
  DialerArguments args;
  std::string* fields[] = {&args.entry, &args.user, &args.password};
  std::size_t next = 0;
  for (const std::string& arg : arguments) {
    if (plat::SameAscii(arg, "/nodlg")) {
      args.noDialog = true;
    } else if (next == 2 && IsPasswordFileArgument(arg, &args.passwordFile)) {
      ++next;
    } else if (next < 3) {
      *fields[next++] = arg;
    }
  }
  return args;
}
