#pragma once

#include "win32/GdiObject.h"
#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

// A PNG picture from the program's resources, as a 32-bit bitmap with premultiplied alpha
// (decoded with the Windows Imaging Component), drawn with its transparency.
class PngPicture {
public:
    // type: the resource type name ("WIN7QUESTION" ...), id: its number. An unreadable picture
    // leaves the object empty; drawing it then does nothing.
    PngPicture(HINSTANCE instance, const wchar_t* type, int id);

    void Draw(HDC dc, int x, int y, int width, int height) const;
    [[nodiscard]] bool Empty() const { return bitmap_.Get() == nullptr; }

private:
    GdiObject<HBITMAP> bitmap_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace ombrix::win32
