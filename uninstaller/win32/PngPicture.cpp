/*
 * Decodes a picture resource into a 32-bit bitmap and draws it with alpha blending. The
 * constructor passes the resource bytes through a memory stream, a WIC decoder, the first frame
 * and a format converter, and copies the pixels into a DIB section. Each failing step returns
 * early and leaves the object empty, which Draw checks. COM must be initialized on the thread
 * before construction.
 */
#include "win32/PngPicture.h"

#include "win32/ComPointer.h"

#include <cstring>
#include <objbase.h>
#include <shlwapi.h>
#include <wincodec.h>

namespace ombrix::win32 {

PngPicture::PngPicture(HINSTANCE instance, const wchar_t* type, int id) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), type);
    HGLOBAL loaded = resource != nullptr ? LoadResource(instance, resource) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        return;
    const DWORD size = SizeofResource(instance, resource);

    ComPointer<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.OutVoid())))
        return;
    ComPointer<IStream> stream;
    *stream.Out() = SHCreateMemStream(static_cast<const BYTE*>(data), size);
    if (stream.Get() == nullptr)
        return;
    ComPointer<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.Out())))
        return;
    ComPointer<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out())))
        return;
    ComPointer<IWICFormatConverter> converter;
    // Premultiplied BGRA is the layout that AC_SRC_ALPHA blending expects in Draw; straight alpha
    // would give wrong colours at translucent edges.
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0)
        return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap.Get() == nullptr || bits == nullptr)
        return;
    // Four bytes a pixel keeps rows aligned to 32 bits, as a DIB needs, without padding: a width
    // of 33 gives 132 bytes.
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits))))
        return;
    // Stored only after the pixels are copied, so a bitmap that is not Empty has its content and
    // size.
    bitmap_ = std::move(bitmap);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
}

void PngPicture::Draw(HDC dc, int x, int y, int width, int height) const {
    if (Empty())
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_.Get());
    // A constant alpha of 255 leaves the transparency to the pixels' own alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // gdi32's own entry: the program imports no library outside the system's known set.
    GdiAlphaBlend(dc, x, y, width, height, source, 0, 0, width_, height_, blend);
    // The bitmap is deselected before the context goes, since GDI won't delete a bitmap that is
    // still selected.
    SelectObject(source, old);
    DeleteDC(source);
}

} // namespace ombrix::win32
