// Text forms of property values shared by the property routines and form resources: integers, floats
// that read back exactly, and component reference names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/classes/TypeInfo.h"

class TComponent;

namespace valuetext {

// Decimal with an optional sign, or "$" and hexadecimal digits (also after a sign); false when the text is
// not such a number or does not fit 64 bits.
bool ParseInteger(std::string_view text, std::int64_t& value);
// A decimal number with "." and an optional exponent, "INF", "-INF" or "NAN"; false otherwise.
bool ParseFloat(std::string_view text, long double& value);
// The shortest text that reads back as the same value of the type.
std::string FormatFloat(long double value, TFloatType type);

// A reference's name as seen from root: the name for root itself and for components owned by root or by
// nothing, else "Owner.Name".
std::string ComponentRefName(const TComponent* component, const TComponent* root);
// The reverse: "Name" is root itself or root's component (ASCII case ignored); "Owner.Name" finds the
// owner through FindGlobalComponent. Null when not found.
TComponent* FindComponentRef(TComponent* root, std::string_view name);

}  // namespace valuetext
