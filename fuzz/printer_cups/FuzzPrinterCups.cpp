// What the printing layer takes from CUPS: a printer's attributes as the scheduler answers them (an IPP
// message, parsed by libcups) read for the default media, and a list of queues in the form of lpoptions
// lines ("Dest name/instance options", "Default name options", parsed with libcups's option parser) read
// for the destinations. Whatever they hold:
// - a media that is taken is a paper of positive size whose printable area lies on it and is at least one
//   unit wide and high;
// - the destinations are the queues without their instances, in the list's order and under their names,
//   then "Print to file (PDF)", each with such a media.
//
// Input: the IPP message's bytes, a line "--", then the queue lines.
#include <cups/cups.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/Printers.h"
#include "tests/support/TempDir.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

struct Source {
  const std::string* bytes;
  std::size_t at = 0;
};

ssize_t ReadBytes(void* context, ipp_uchar_t* buffer, size_t wanted) {
  auto* source = static_cast<Source*>(context);
  const std::size_t count = std::min(wanted, source->bytes->size() - source->at);
  std::memcpy(buffer, source->bytes->data() + source->at, count);
  source->at += count;
  return static_cast<ssize_t>(count);
}

// The attributes of the message, or null when it is no whole IPP message.
ipp_t* Attributes(const std::string& bytes) {
  Source source{&bytes};
  ipp_t* ipp = ippNew();
  ipp_state_t state;
  do {
    state = ippReadIO(&source, ReadBytes, 1, nullptr, ipp);
  } while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR && source.at < bytes.size());
  if (state != IPP_STATE_DATA) {
    ippDelete(ipp);
    return nullptr;
  }
  return ipp;
}

// The queues of lpoptions lines, as libcups keeps them.
int Queues(const std::string& text, cups_dest_t** dests) {
  int count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end;
    std::string line = text.substr(start, end - start);
    start = end + 1;
    const bool isDefault = line.rfind("Default ", 0) == 0;
    if (!isDefault && line.rfind("Dest ", 0) != 0) {
      continue;
    }
    line.erase(0, line.find(' ') + 1);
    const std::size_t blank = line.find(' ');
    std::string name = line.substr(0, blank);
    const std::string options = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    std::string instance;
    if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
      instance = name.substr(slash + 1);
      name.resize(slash);
    }
    count = cupsAddDest(name.c_str(), instance.empty() ? nullptr : instance.c_str(), count, dests);
    cups_dest_t* dest =
        cupsGetDest(name.c_str(), instance.empty() ? nullptr : instance.c_str(), count, *dests);
    if (dest != nullptr) {
      dest->num_options = cupsParseOptions(options.c_str(), dest->num_options, &dest->options);
      dest->is_default = isDefault ? 1 : dest->is_default;
    }
  }
  return count;
}

void CheckMedia(const plat::PrintDestination& p) {
  Check(p.paperWidth > 0 && p.paperHeight > 0);
  Check(p.printableLeft >= 0 && p.printableTop >= 0);
  Check(p.printableWidth >= 1 && p.printableHeight >= 1);
  Check(p.printableWidth <= p.paperWidth - p.printableLeft);
  Check(p.printableHeight <= p.paperHeight - p.printableTop);
}

struct Room {
  Room() {
    unsetenv("PAPERSIZE");
    setenv("PAPERCONF", dir.Write("papersize", "a4\n").c_str(), 1);
  }
  testsupport::TempDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Room room;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find("\n--\n");
  const std::string message = input.substr(0, split);
  const std::string queues = split == std::string::npos ? std::string() : input.substr(split + 4);

  ipp_t* attributes = Attributes(message);
  plat::PrintDestination media;
  const bool taken = attributes != nullptr && plat::MediaOfAttributes(attributes, media);
  if (taken) {
    CheckMedia(media);
  }

  cups_dest_t* dests = nullptr;
  const int count = Queues(queues, &dests);
  const std::vector<plat::PrintDestination> found =
      plat::DestinationsOf(dests, count, [&](cups_dest_t*, plat::PrintDestination& out) {
        return attributes != nullptr && plat::MediaOfAttributes(attributes, out);
      });
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance == nullptr) {
      names.push_back(dests[i].name);
    }
  }
  Check(found.size() == names.size() + 1);
  for (std::size_t k = 0; k < found.size(); ++k) {
    Check(k + 1 < found.size() ? found[k].name == names[k] && !found[k].toFile
                               : found[k].name == plat::kPrintToFileName && found[k].toFile);
    CheckMedia(found[k]);
  }
  cupsFreeDests(count, dests);
  ippDelete(attributes);
  return 0;
}
