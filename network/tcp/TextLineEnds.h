// The line ends of text-mode file transfers (FTP's TYPE A): CR LF on the wire, LF in the local files of
// this system. One converter per direction; each keeps what the end of one chunk leaves open for the next,
// so that a file converts the same however the network or the file reads cut it. A converter does its work
// with memchr and memcpy over runs between line ends; binary transfers never pass through it.
#pragma once

#include <cstddef>

// Wire to local file: a CR right before an LF is dropped, so CR LF becomes LF. A CR followed by anything
// else is data and stays.
class TextFromWire {
 public:
  // Converts `length` bytes into `out`, which holds at least length + 1 bytes; returns the bytes written.
  // A CR that ends the chunk is held until the next chunk (or Finish) tells whether an LF follows it.
  std::size_t Convert(const char* data, std::size_t length, char* out);
  // The end of the data: the CR still held, if any, is written to `out` (0 or 1 byte).
  std::size_t Finish(char* out);

 private:
  bool fHeldCr = false;
};

// Local file to wire: an LF gets a CR before it, unless a CR is already there; so a file with LF line ends
// goes out with CR LF, and one that already has CR LF goes out as it is (never CR CR LF). A CR that no LF
// follows is data and goes out as it is.
class TextToWire {
 public:
  // Converts `length` bytes into `out`, which holds at least 2 * length bytes; returns the bytes written.
  std::size_t Convert(const char* data, std::size_t length, char* out);

 private:
  bool fLastCr = false;  // the chunk before ended with a CR
};
