#pragma once
// The program's menu bar: "Datei", the two roster menus and "Editieren", with
// the numbers the command loop tells them apart by.
#include "shell/app.h"

namespace q4 {

// Menu numbers of the bar, from the left.
namespace menu {
inline constexpr int file = 1;
inline constexpr int personsLow = 2;   // roster slots 1..10
inline constexpr int personsHigh = 3;  // roster slots 11..20
inline constexpr int edit = 4;
}  // namespace menu

// Sets the bar's settings and title and adds the four menus; the roster menus
// are built from the current roster entries.
void buildMenuBar(App& app);

}  // namespace q4
