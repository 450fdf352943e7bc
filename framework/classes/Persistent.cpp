/*
 * Implements TPersistent's assignment protocol and name paths, and a per-object list that binds
 * event properties to handler names. Assign passes the work to the source's AssignTo; in this base
 * class both paths end in EConvertError.
 */
#include "framework/classes/Persistent.h"

#include "framework/rtl/SysUtils.h"

void TPersistent::Assign(const TPersistent* source) {
  if (source == nullptr) {
    // A null source raises the error with "nil" as the source name.
    AssignError(nullptr);
  }
  source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const {
  dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const {
  const std::string sourceName = source == nullptr ? std::string("nil") : source->ClassName();
  throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

// The owner's path followed by ".ClassName" when the owner's path is non-empty; otherwise just
// ClassName.
std::string TPersistent::GetNamePath() const {
  TPersistent* owner = GetOwner();
  if (owner != nullptr) {
    std::string path = owner->GetNamePath();
    if (!path.empty()) {
      return path + "." + ClassName();
    }
  }
  return ClassName();
}

void TPersistent::DefineProperties(TFiler& /*filer*/) {}

std::string TPersistent::BoundHandlerName(const PropInfo& prop) const {
  for (const auto& [p, name] : fHandlerNames) {
    if (p == &prop) {
      return name;
    }
  }
  return {};
}

// Entries are keyed by PropInfo address, with at most one per property; an empty handler name
// removes the binding instead of storing it.
void TPersistent::SetBoundHandlerName(const PropInfo& prop, std::string handler) {
  for (auto it = fHandlerNames.begin(); it != fHandlerNames.end(); ++it) {
    if (it->first == &prop) {
      if (handler.empty()) {
        fHandlerNames.erase(it);
      } else {
        it->second = std::move(handler);
      }
      return;
    }
  }
  if (!handler.empty()) {
    fHandlerNames.emplace_back(&prop, std::move(handler));
  }
}
