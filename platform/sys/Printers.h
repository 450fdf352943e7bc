// Where printed documents go: the CUPS destinations (with the default that lpoptions, PRINTER and LPDEST
// choose, and each one's default media), then "Print to file (PDF)" whose whole page is printable on the
// paper of /etc/papersize (A4 without it). Jobs for CUPS are handed to `lp` as PDF files. Sizes are
// device units of the print device (600 per inch).
#pragma once

#include <functional>
#include <string>
#include <vector>

// libcups's types, which its own header defines.
typedef struct _ipp_s ipp_t;
typedef struct cups_dest_s cups_dest_t;

namespace plat {

inline constexpr const char* kPrintToFileName = "Print to file (PDF)";

struct PrintDestination {
  std::string name;  // the CUPS queue, or kPrintToFileName
  bool toFile = false;
  bool isDefault = false;  // the CUPS default
  // The paper in portrait and the printable area on it.
  int paperWidth = 0;
  int paperHeight = 0;
  int printableLeft = 0;
  int printableTop = 0;
  int printableWidth = 0;
  int printableHeight = 0;
};

// The CUPS destinations in their order, then the PDF entry; nothing at all while hidden.
std::vector<PrintDestination> ListPrintDestinations();

// What the destinations are made of as CUPS gives them (the scheduler's answers parsed by libcups), apart
// from asking for them, so that they can be read from other sources too:
// - the default media a printer's attributes state (media-col-default: its media-size and margins, in
//   hundredths of a millimetre) as paper and printable area; false when they state no size;
// - the queues of a list in its order (instances left out: the same printer with other options), each
//   with its media as `media` gives it (the default paper when it gives none), then the PDF entry.
bool MediaOfAttributes(ipp_t* attributes, PrintDestination& out);
std::vector<PrintDestination> DestinationsOf(
    cups_dest_t* dests, int count, const std::function<bool(cups_dest_t*, PrintDestination&)>& media);
// The entry for writing PDF files.
PrintDestination PrintToFileDestination();
// Hides every destination (tests of code paths without a printer); the environment variable
// VANTOREL_PRINTERS=none does the same for a whole program.
void SetPrintDestinationsHidden(bool hidden);
bool PrintDestinationsHidden();

// The paper named in /etc/papersize (a4, letter, legal, a3, a5, b5, executive), A4 when missing or
// unknown; portrait, in device units.
void DefaultPaper(int& width, int& height);

// A new file for a document named after the title in the documents folder ("Document" for an empty or
// unusable title, "Title (2).pdf" and so on when the name is taken); it is created empty, so no other
// job takes it. Empty with the reason in `error` when no file can be created.
std::string CreateDocumentFile(const std::string& title, std::string& error);

// Hands a PDF file to `lp -d DESTINATION -t TITLE -n COPIES FILE` and waits for lp, the event loop running
// meanwhile. False with lp's message (or why it did not start, or how it ended) in `error`.
bool SubmitPrintJob(const std::string& destination, const std::string& title, int copies,
                    const std::string& file, std::string& error);

}  // namespace plat
