#pragma once

#include <QByteArray>
#include <QImage>

// The common kind of PNG photo (8 bits a channel, RGB or RGBA, not interlaced, no transparency
// or colour-space chunk) decoded straight into an image of the file's own pixel layout, with no
// conversion per pixel: about a third quicker than the general image reader, and the same pixels.
// A member's photo is decoded for every list that shows it, so this is on the way of every opening
// of the schedule.
namespace PngDecoder {
// The picture of a PNG of that kind (QImage::Format_RGB888 or Format_RGBA8888); a null image
// for anything else: another kind of PNG, no PNG, a damaged file, a picture above the image
// reader's allocation limit. The caller then hands the blob to the general reader.
QImage decodeCommon(const QByteArray& blob);
// The same in the format the general reader gives (Format_RGB32 or Format_ARGB32).
QImage decodeCommonAsReader(const QByteArray& blob);
} // namespace PngDecoder
