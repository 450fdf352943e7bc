// The line ends of text-mode transfers in both directions: each text whole, in single bytes, and cut into
// two chunks at every place, gives the same bytes, as the network and the file reads cut it anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "network/tcp/TextLineEnds.h"

namespace {

// The text converted in chunks of the given sizes (the rest as a last chunk).
template <typename Converter>
std::string InChunks(const std::string& text, const std::vector<std::size_t>& sizes) {
  Converter converter;
  std::string out;
  std::vector<char> buffer(2 * text.size() + 1);
  std::size_t at = 0;
  auto convert = [&](std::size_t length) {
    const std::size_t n = converter.Convert(text.data() + at, length, buffer.data());
    out.append(buffer.data(), n);
    at += length;
  };
  for (std::size_t size : sizes) {
    convert(std::min(size, text.size() - at));
  }
  convert(text.size() - at);
  if constexpr (requires { converter.Finish(buffer.data()); }) {
    out.append(buffer.data(), converter.Finish(buffer.data()));
  }
  return out;
}

template <typename Converter>
void ExpectEveryCut(const std::string& text, const std::string& expected) {
  EXPECT_EQ(InChunks<Converter>(text, {}), expected) << "whole: " << testing::PrintToString(text);
  EXPECT_EQ(InChunks<Converter>(text, std::vector<std::size_t>(text.size(), 1)), expected)
      << "single bytes: " << testing::PrintToString(text);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    EXPECT_EQ(InChunks<Converter>(text, {cut}), expected)
        << "cut at " << cut << ": " << testing::PrintToString(text);
  }
}

struct Case {
  std::string from;
  std::string to;
};

// A local file goes out with CR LF: its LFs get a CR, an existing CR LF is not doubled, a lone CR is data.
TEST(TextLineEndsTest, LocalTextGoesOutWithCrLf) {
  const Case cases[] = {
      {"", ""},
      {"one\ntwo\nthree\n", "one\r\ntwo\r\nthree\r\n"},
      {"no line end", "no line end"},
      {"dos\r\nfile\r\n", "dos\r\nfile\r\n"},
      {"mixed\r\nand\nlone\rcr\n", "mixed\r\nand\r\nlone\rcr\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"ends in cr\r", "ends in cr\r"},
      {"\r\r\n\n", "\r\r\n\r\n"},
  };
  for (const Case& c : cases) {
    ExpectEveryCut<TextToWire>(c.from, c.to);
  }
}

// Text from the wire is kept with LF: CR LF becomes LF, a CR before anything else (the end of the data
// included) and a bare LF stay as they came.
TEST(TextLineEndsTest, WireTextArrivesWithLf) {
  const Case cases[] = {
      {"", ""},
      {"one\r\ntwo\r\nthree\r\n", "one\ntwo\nthree\n"},
      {"bare\nlf\n", "bare\nlf\n"},
      {"lone\rcr", "lone\rcr"},
      {"ends in cr\r", "ends in cr\r"},
      {"\r\r\n", "\r\n"},
      {"\r\n\r\n\r", "\n\n\r"},
      {"a\r\rb", "a\r\rb"},
  };
  for (const Case& c : cases) {
    ExpectEveryCut<TextFromWire>(c.from, c.to);
  }
}

}  // namespace
