// PNG writing (8-bit RGB, zlib-compressed) for screenshots and test pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace plat {

bool WritePng(const Bitmap& bitmap, std::vector<std::uint8_t>& out, std::string& error);
bool WritePngFile(const std::string& path, const Bitmap& bitmap, std::string& error);

}  // namespace plat
