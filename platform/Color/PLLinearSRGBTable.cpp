/*
 * Samples each channel alone through the exact conversion, so that toLinear can add up stored
 * shares.
 */
#include "PLLinearSRGBTable.h"

std::optional<PLLinearSRGBTable> PLLinearSRGBTable::make(const PLColorSpace &space, int levels)
{
    // One level would divide by zero below; the second test limits channels to the three that
    // m_shares holds.
    if (levels < 2 || !space.convertsChannelByChannel())
        return std::nullopt;
    PLLinearSRGBTable table;
    table.m_channels = space.numberOfColorComponents();
    double channels[4] = {};
    double base[3] = {};
    space.toExtendedLinearSRGB(channels, base);
    table.m_base = {base[0], base[1], base[2]};
    for (int channel = 0; channel < table.m_channels; ++channel) {
        std::vector<std::array<double, 3>> &shares = table.m_shares[channel];
        shares.resize(levels);
        for (int code = 0; code < levels; ++code) {
            channels[channel] = double(code) / (levels - 1);
            double linear[3];
            space.toExtendedLinearSRGB(channels, linear);
            // Without subtracting base, toLinear would add it once more per channel.
            shares[code] = {linear[0] - base[0], linear[1] - base[1], linear[2] - base[2]};
        }
        channels[channel] = 0;
    }
    return table;
}
