#pragma once

#include <QByteArray>
#include <QImage>

// The common kind of PNG photo (8 bits a channel, RGB or RGBA, not interlaced, no transparency
// or colour-space chunk) decoded directly: the chunks read and their CRCs checked here, the
// pixels inflated in one call into rows kept by the thread for its next photo, the rows unfiltered
// where they lie and converted once. A quarter of the general image reader's time, and the same
// pixels. A member's photo is decoded for every list that shows it, so this is on the way of
// every opening of the schedule.
namespace PngDecoder {
// The picture of a PNG of that kind (QImage::Format_RGB888 or Format_RGBA8888); a null image
// for anything else: another kind of PNG, no PNG, a damaged file, a picture above the image
// reader's allocation limit. The caller then hands the blob to the general reader.
QImage decodeCommon(const QByteArray& blob);
// The same in the format the general reader gives (Format_RGB32 or Format_ARGB32).
QImage decodeCommonAsReader(const QByteArray& blob);
} // namespace PngDecoder
