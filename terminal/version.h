#pragma once

// The program's version, as the caption, the about box, the "/V" reply and
// the mailbox's greeting show it.
inline constexpr char MarvolinVersion[] = "0.41b";
