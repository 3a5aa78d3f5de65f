#pragma once

class QMenuBar;

namespace platform {

// Lets the keyboard reach a window's menu bar as on the desktops with a
// menu bar in every window: F10, or Alt pressed and released alone,
// highlights the first title; Left and Right move along the bar, Down or
// Enter open a menu and choose in it, Enter runs a title without a menu,
// and Escape closes and gives the focus back to where it was. The same key
// again leaves the bar. Captions get no mnemonics, and Alt with another key
// does what that key does without the bar. Every window with a menu bar
// calls this once for it.
void EnableMenuBarKeys(QMenuBar* bar);

} // namespace platform
