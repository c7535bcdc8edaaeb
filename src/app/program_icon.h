#pragma once

#include <QIcon>

namespace qv {

// The program's window icon: the PNGs the build draws from the scalable icon, one a size, in the
// resources as icons/<size>/com.quorvel.quorvel.png. Each is read when the window system asks for
// it and not kept, without an icon theme search, the SVG plugin or any image format plugin.
QIcon ProgramIcon();

}  // namespace qv
