/*
 * Handlers live in a fixed array indexed by the command code, so finding a handler is one bounds
 * check and one array access.
 */
#include "runner/CommandTable.h"

#include <utility>

#include "platform/core/Check.h"

void CommandTable::Add(CommandCode code, CommandHandler handler) {
  const auto index = static_cast<std::size_t>(code);
  OSTWICK_CHECK(index < fHandlers.size(), "a command code is below kCommandCodeLimit");
  OSTWICK_CHECK(!fHandlers[index], "a command code has one handler");
  fHandlers[index] = std::move(handler);
}

const CommandHandler* CommandTable::Find(CommandCode code) const {
  const auto index = static_cast<std::size_t>(code);
  // A code past the table is treated like a code without a handler, not as an error.
  if (index >= fHandlers.size() || !fHandlers[index]) {
    return nullptr;
  }
  return &fHandlers[index];
}

CommandHandler CommandTable::Take(CommandCode code) {
  const auto index = static_cast<std::size_t>(code);
  if (index >= fHandlers.size()) {
    return {};
  }
  // The slot is left empty, so Find returns null for the code and Add may register it again.
  return std::exchange(fHandlers[index], {});
}
