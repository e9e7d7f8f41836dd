// What the game asks of the system's GDI+ beyond its own calls.
#include "platform/gdiplus.h"

#include "platform/picture_size.h"

#include <filesystem>

Gdiplus::Bitmap* loadPicture(const WCHAR* path) {
    if (path && mayDecode(std::filesystem::path(path))) return Gdiplus::Bitmap::FromFile(path, FALSE);
    // An object that draws nothing, as GDI+ gives one for a file it cannot read.
    return new Gdiplus::Bitmap(static_cast<IStream*>(nullptr), FALSE);
}
