/*
 * Builds colours and converts them by way of extended linear sRGB, so a space needs only its
 * mapping to and from that one.
 */
#include "PLColor.h"

PLColor::PLColor(const PLColorSpace &space, const std::array<double, 4> &channels, double alpha)
    : m_space(space)
    , m_alpha(alpha)
{
    // Copies only the channels the space has; the rest stay 0, so stray values cannot make equal
    // colours differ.
    const int count = space.numberOfColorComponents();
    for (int i = 0; i < count; ++i)
        m_channels[i] = channels[i];
}

PLColor PLColor::rgb(const PLColorSpace &space, double red, double green, double blue, double alpha)
{
    return PLColor(space, {red, green, blue, 0}, alpha);
}

PLColor PLColor::gray(double white, double alpha)
{
    return PLColor(PLColorSpace::genericGray(), {white, 0, 0, 0}, alpha);
}

std::optional<PLColor> PLColor::convertedTo(const PLColorSpace &target) const
{
    // Returns the same channels untouched, without the rounding of a round trip.
    if (m_space == target)
        return *this;
    double linear[3];
    if (!m_space.toExtendedLinearSRGB(m_channels.data(), linear))
        return std::nullopt;
    std::array<double, 4> channels{};
    if (!target.fromExtendedLinearSRGB(linear, channels.data()))
        return std::nullopt;
    return PLColor(target, channels, m_alpha);
}

bool PLColor::operator==(const PLColor &other) const
{
    // Compares exactly, so a colour converted there and back may differ.
    return m_space == other.m_space && m_channels == other.m_channels && m_alpha == other.m_alpha;
}
