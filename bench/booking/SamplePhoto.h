#pragma once

#include <QByteArray>

// A member photo of a typical phone upload size (160 x 160), as PNG, as the benchmarks store
// and decode it.
QByteArray samplePhoto();
