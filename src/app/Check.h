// The designers' content check: every level, template and configuration loaded as the game loads
// them, every problem reported at once (file, field, reason), and each level of the list played
// briefly by the bot, so a level nobody can win is found before a player finds it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "platform/assets/LoadErrors.h"

namespace tf {

class Assets;
class GameConfig;

// Reads and checks everything a game is built from into `assets`. A game start (`everything`
// false) skips the checks that build on what already failed, and stops there; the content check
// (`everything` true) runs every check it can, so one run lists every fault. Returns the
// configuration read, if any (owned by `assets`).
GameConfig* LoadContent(Assets& assets, const std::filesystem::path& content, LoadErrors& errors, bool everything);

// `tilefall --check`: the problems on `out`, one a line, then a summary; exit 3 when there is any.
int RunCheck(const std::string& contentDir, std::ostream& out, std::ostream& err);

}  // namespace tf
