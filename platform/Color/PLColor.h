#pragma once

#include "PLColorSpace.h"

#include <array>
#include <optional>

// A colour: its channels in a colour space, then alpha. Channels beyond the
// space's count read 0. The null colour has no space. Plain value.
class PLColor
{
public:
    PLColor() = default;
    PLColor(const PLColorSpace &space, const std::array<double, 4> &channels, double alpha);

    static PLColor rgb(const PLColorSpace &space, double red, double green, double blue, double alpha = 1.0);
    static PLColor gray(double white, double alpha = 1.0);

    bool isNull() const { return m_space.isNull(); }
    const PLColorSpace &colorSpace() const { return m_space; }
    double channel(int index) const { return m_channels[index]; }
    const std::array<double, 4> &channels() const { return m_channels; }
    double alpha() const { return m_alpha; }
    // The first three channels of an RGB colour, the first of a gray one.
    double red() const { return m_channels[0]; }
    double green() const { return m_channels[1]; }
    double blue() const { return m_channels[2]; }
    double white() const { return m_channels[0]; }

    // The colour in another space, alpha unchanged; nothing when either
    // space cannot convert.
    std::optional<PLColor> convertedTo(const PLColorSpace &target) const;

    bool operator==(const PLColor &other) const;

private:
    PLColorSpace m_space;
    std::array<double, 4> m_channels{};
    double m_alpha = 0;
};
