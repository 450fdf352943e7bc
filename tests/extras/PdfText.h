// Reading printed PDF files back: the program's printer pointed at "Print to file (PDF)", and the text
// that pdftotext's layout mode gives, with runs of blanks as one.
#pragma once

#include <string>

#include "framework/controls/Printers.h"
#include "platform/sys/Printers.h"

namespace extrastest {

inline const std::string kPdfToText = "/usr/bin/pdftotext";

// Runs of blanks as one blank (the layout mode sets words by their positions).
inline std::string OneBlank(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' || out.empty() || out.back() != ' ') {
      out += c;
    }
  }
  return out;
}

// Makes "Print to file (PDF)" the program printer's destination (the destinations read again first).
inline void ChoosePrintToFile() {
  Printer()->Refresh();
  TStrings* names = Printer()->Printers();
  for (int i = 0; i < names->Count(); ++i) {
    if ((*names)[i] == plat::kPrintToFileName) {
      Printer()->SetPrinterIndex(i);
    }
  }
}

}  // namespace extrastest
