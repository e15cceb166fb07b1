#pragma once

#include <QImage>

#include <opencv2/core.hpp>

// An OpenCV view of the image's pixels (no copy): four channels of 8-bit,
// 16-bit or float samples by the image's depth (straight or premultiplied
// alike). Valid while the image lives.
inline cv::Mat TSLMatOfImage(const QImage &pixels)
{
    const int type = pixels.depth() == 128 ? CV_32FC4 : pixels.depth() == 64 ? CV_16UC4 : CV_8UC4;
    return cv::Mat(pixels.height(), pixels.width(), type, const_cast<uchar *>(pixels.constBits()),
                   size_t(pixels.bytesPerLine()));
}
