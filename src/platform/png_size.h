// Reading a picture file's size, which the scenario runner checks screenshots
// with; each back end answers it with what it has (libpng on the desktop, the
// PNG header in the browser).
#pragma once

#include <string>

namespace platform {

// The size of the PNG picture in a file; false when the file is missing or does
// not decode as a whole picture.
bool pngSize(const std::string& path, int& w, int& h);

}  // namespace platform
