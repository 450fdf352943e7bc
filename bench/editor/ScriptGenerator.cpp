/*
 * Builds a script of exactly `count` lines by cycling through each keyword whose check prefix is
 * non-empty, taking the line's form from the position modulo 5: an argument line, an indented
 * line, a comment, a label or a password. The dial-entry keyword is the exception and always
 * yields the same quoted "Office" line.
 */
#include "bench/editor/ScriptGenerator.h"

#include "editor/core/Keywords.h"

namespace editorbench {

std::vector<std::string> GeneratedScript(int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  // Only keywords the check accepts, so that the whole script is checked.
  std::vector<std::string> keywords;
  for (const ScriptKeyword& k : kScriptKeywords) {
    if (!k.checkPrefix.empty()) {
      keywords.emplace_back(k.checkPrefix);
    }
  }
  // The loop ends on the number of lines made, so a count of zero or less yields none. With 7
  // keywords, i = 8 takes keyword 1 in form 3 and gives ":Label8".
  for (int i = 0; lines.size() < static_cast<std::size_t>(count); ++i) {
    const std::string& keyword = keywords[static_cast<std::size_t>(i) % keywords.size()];
    if (keyword == "DIALENTRY=") {
      lines.push_back("DialEntry=\"Office\"");
      continue;
    }
    switch (i % 5) {
      case 0:
        lines.push_back(keyword + " \"/pub/file" + std::to_string(i) + ".txt\" \"local.txt\"");
        break;
      case 1:
        lines.push_back("   " + keyword + " \"x\"");
        break;
      case 2:
        lines.push_back("; comment " + std::to_string(i));
        break;
      case 3:
        lines.push_back(":Label" + std::to_string(i));
        break;
      default:
        lines.push_back("Password=\"secret" + std::to_string(i) + "\"");
    }
  }
  return lines;
}

}  // namespace editorbench
