// What the game asks of the system's GDI+ beyond its own calls.
#include "platform/gdiplus.h"

#include "platform/picture_size.h"
#include "platform/system.h"

#include <filesystem>
#include <string>

Gdiplus::Bitmap* loadPicture(const WCHAR* path) {
    if (path && mayDecode(std::filesystem::path(path))) return Gdiplus::Bitmap::FromFile(path, FALSE);
    // An object that draws nothing, as GDI+ gives one for a file it cannot read.
    return new Gdiplus::Bitmap(static_cast<IStream*>(nullptr), FALSE);
}

namespace {

// The face shipped beside the program (fonts\ in the zip and the installed
// folder), for the one family the game asks for.
constexpr const wchar_t* ASKED = L"Times New Roman";
constexpr const wchar_t* SHIPPED_FAMILY = L"Liberation Serif";
constexpr const wchar_t* SHIPPED_FILE = L"LiberationSerif-Regular.ttf";

// The collection holding the shipped face, loaded once; kept for the run,
// like the fonts made from it (GDI+ objects must not outlive its shutdown).
Gdiplus::PrivateFontCollection* shippedFaces() {
    static Gdiplus::PrivateFontCollection* faces = [] {
        auto* c = new Gdiplus::PrivateFontCollection;
        const std::filesystem::path file = executablePath().parent_path() / L"fonts" / SHIPPED_FILE;
        c->AddFontFile(file.c_str());
        return c;
    }();
    return faces;
}

}  // namespace

Gdiplus::FontFamily* loadFontFamily(const WCHAR* name) {
    auto* family = new Gdiplus::FontFamily(name, nullptr);
    if (family->GetLastStatus() == Gdiplus::Ok || !name) return family;
    if (std::wstring(name) == ASKED) {
        auto* shipped = new Gdiplus::FontFamily(SHIPPED_FAMILY, shippedFaces());
        if (shipped->GetLastStatus() == Gdiplus::Ok) {
            delete family;
            return shipped;
        }
        delete shipped;
    }
    // A sans family the system lacks stands in with its sans, any other with its serif.
    const bool sans = std::wstring(name).find(L"Sans") != std::wstring::npos;
    if (const Gdiplus::FontFamily* serif = sans ? Gdiplus::FontFamily::GenericSansSerif() : Gdiplus::FontFamily::GenericSerif()) {
        Gdiplus::FontFamily* copy = serif->Clone();
        if (copy && copy->GetLastStatus() == Gdiplus::Ok) {
            delete family;
            return copy;
        }
        delete copy;
    }
    return family;
}
