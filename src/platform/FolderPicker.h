#pragma once
// The folder picker. Tests install a handler that answers instead of a person.

#include <functional>
#include <string>

class CWnd;

namespace platform {

// Shows the picker and returns the chosen folder's path, or an empty text when cancelled.
std::string BrowseForFolder(CWnd* pOwner, const std::string& title);

using FolderPickerHandler = std::function<std::string(const std::string& title)>;
// Replaces the picker for tests; an empty handler restores it.
void SetFolderPickerHandler(FolderPickerHandler handler);

} // namespace platform
