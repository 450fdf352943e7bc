// The program's resources: bitmaps, cursors, string tables and raw data compiled into the program at build
// time and found at run time by kind and by number or name.
//
// A resource is registered once, usually from a source file that the build generates from a data file
// (cmake/Resources.cmake: ostwick_add_resource), and is then found for the whole run:
//
//   ostwick_add_resource(TARGET ostwick_fills KIND Bitmap ID 3000 FILE pictures/tile.bmp)
//   ostwick_add_resource(TARGET ostwick_fills KIND String ID 16508 TEXT "Invalid owner ...")
//
//   std::optional<std::string_view> bmp = FindResource(ResourceKind::Bitmap, 3000);
//   std::string text = LoadStr(16508);
//
// Names compare without regard to ASCII case, and a name "#123" stands for the number 123, as resource
// names do. What the bytes mean is the kind's business: a bitmap is a BMP file image, a cursor names the
// display's shape ("hand", "arrow", ...), a string is its text. A later registration of the same kind and
// identifier replaces the earlier one (views found before stay valid until then).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A module handle, as resource functions take it. The program has only its own module.
using HINSTANCE = std::uintptr_t;
inline constexpr HINSTANCE HInstance = 0x400000;

enum class ResourceKind { Bitmap, Cursor, String, Data };

void RegisterResource(ResourceKind kind, int number, std::string_view data);
void RegisterResource(ResourceKind kind, std::string_view name, std::string_view data);
// Removes a registration (tests); false when there was none.
bool UnregisterResource(ResourceKind kind, int number);
bool UnregisterResource(ResourceKind kind, std::string_view name);

// The registered bytes, or nothing.
std::optional<std::string_view> FindResource(ResourceKind kind, int number);
std::optional<std::string_view> FindResource(ResourceKind kind, std::string_view name);

// The string resource of that number; empty text when there is none.
std::string LoadStr(int ident);

// Registers a resource when constructed: generated sources define one of these at namespace scope.
class ResourceRegistration {
 public:
  ResourceRegistration(ResourceKind kind, int number, std::string_view data) {
    RegisterResource(kind, number, data);
  }
  ResourceRegistration(ResourceKind kind, std::string_view name, std::string_view data) {
    RegisterResource(kind, name, data);
  }
};
