#pragma once

#include <QImage>
#include <QSize>

// A new, uninitialised image of the size and format whose pixel memory the
// kernel may back with huge pages. The first write to a fresh page costs far
// more than the write itself (a 100 MB image takes about a second of page
// faults on small pages, less than half that on huge ones), so every
// image-sized buffer that decoding, masks and display copies fill is made
// here. Null when the size is empty or the memory cannot be had. Reentrant.
QImage TSMakeImageBuffer(QSize size, QImage::Format format);
