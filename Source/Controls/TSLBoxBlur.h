#pragma once

class QImage;

// Blurs a premultiplied ARGB image in place with repeated box passes, the
// horizontal then the vertical of each; three passes come close to a
// Gaussian. Pixels beyond the edges count as transparent. Any thread.
void TSLBoxBlurImage(QImage &image, int radius, int passes);

// The box radius whose three passes come closest to a Gaussian of the
// standard deviation (at least 1).
int TSLBoxBlurRadiusForGaussian(double deviation);
