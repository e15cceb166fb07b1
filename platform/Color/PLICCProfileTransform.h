#pragma once

#include "PLColorSpace.h"

#include <QByteArray>

#include <memory>

// Conversions between an ICC profile's channels and extended linear sRGB
// through lcms2, in double precision and unbounded: a colour the profile
// cannot hold comes out below 0 or above 1 rather than clipped. Channels are
// 0...1 for gray, RGB and CMYK, L 0...100 with a and b for Lab. Relative
// colorimetric, as the RGB family converts. Immutable; any thread.
class PLICCProfileTransform
{
public:
    // Nothing when lcms2 cannot read the profile or cannot convert its
    // colours to linear sRGB.
    static std::shared_ptr<const PLICCProfileTransform> make(const QByteArray &profile);
    ~PLICCProfileTransform();
    PLICCProfileTransform(const PLICCProfileTransform &) = delete;
    PLICCProfileTransform &operator=(const PLICCProfileTransform &) = delete;

    PLColorSpace::Model model() const { return m_model; }
    // Whether the profile converts by a curve per channel and then a matrix
    // (RGB and gray matrix-and-curve profiles), so that a colour's linear
    // sRGB is the sum of what each channel gives alone.
    bool convertsChannelByChannel() const { return m_channelByChannel; }
    void toExtendedLinearSRGB(const double *channels, double linear[3]) const;
    // False when the profile has no way back from its connection space (an
    // input-only profile).
    bool fromExtendedLinearSRGB(const double linear[3], double *channels) const;

    // The ICC profile of linear sRGB (D65 white, sRGB primaries, gamma 1)
    // that the transforms convert to and from.
    static QByteArray linearSRGBProfile();

private:
    PLICCProfileTransform() = default;
    PLColorSpace::Model m_model = PLColorSpace::Model::Unknown;
    bool m_channelByChannel = false;
    void *m_toLinear = nullptr;
    void *m_fromLinear = nullptr;
};
