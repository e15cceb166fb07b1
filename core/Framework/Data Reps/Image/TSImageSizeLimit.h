#pragma once

// The largest bitmap side, in pixels, that the library decodes or rasterises.
// Image sizes come from file content (a header, an SVG view box), so without
// a bound one small file could ask for terabytes. 16384 × 16384 pixels at
// 8 bytes each is 2 GiB, the most one image may take.
inline constexpr int TSMaximumImagePixelsPerSide = 16384;
inline constexpr int TSMaximumImageAllocationMegabytes = 2048;
