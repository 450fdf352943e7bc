// The ASCII helpers under their first name; they live in Ascii.h.
#pragma once

#include "platform/core/Ascii.h"
