// The desktop of a runner window in a harness: message boxes shown to nobody, and every input box answered
// at once with the same text, so that no walk waits for a person.
#pragma once

#include <string>

#include "runner/RunnerDesktop.h"

namespace fuzzsupport {

class SilentDesktop : public RunnerDesktop {
 public:
  void ShowMessage(const std::string&) override {}
  bool InputQuery(const std::string&, const std::string&, std::string& value) override {
    value = "typed";
    return true;
  }
};

}  // namespace fuzzsupport
