#pragma once
// Where the program keeps its per-user files on this desktop.

#include <string>

namespace platform {

// $XDG_CONFIG_HOME/Tavorin (default ~/.config/Tavorin): settings store and site book.
std::string ConfigDir();
// $XDG_STATE_HOME/Tavorin (default ~/.local/state/Tavorin): the capture log folder lives here.
std::string StateDir();
// $XDG_CACHE_HOME/Tavorin (default ~/.cache/Tavorin): files that live for one connection.
std::string CacheDir();
// $XDG_DATA_HOME/Tavorin (default ~/.local/share/Tavorin): the user's own logos live here.
std::string DataDir();
// The program's installed data folder (share/tavorin beside the folder holding the program),
// or empty when the program cannot tell where it lies.
std::string InstalledDataDir();
// The logo file `name`: ./logo/ first, then DataDir()/logo/, then InstalledDataDir()/logo/.
// When none holds it, the ./logo/ path, so a load fails as it would have before.
std::string FindLogoFile(const std::string& name);
// The user's home folder: the default record folder.
std::string HomeDir();
// $XDG_RUNTIME_DIR, or empty when unset.
std::string RuntimeDir();
// True when path names an existing folder.
bool IsDirectory(const std::string& path);
// Creates a folder and its parents with the given mode; true when it exists afterwards.
bool MakeDirs(const std::string& path, unsigned mode = 0700);

} // namespace platform
