#pragma once

#include "PLColorSpace.h"

#include <array>
#include <optional>
#include <vector>

// Integer-coded colours of one space converted to extended linear sRGB
// through tables sampled once, for loops over many pixels: in a space that
// converts channel by channel, a colour's linear sRGB is what all channels
// at 0 give plus, for each channel, what its code adds on its own. A pixel
// then costs three lookups and additions, never a curve evaluated per pixel;
// the entries are the exact conversion's values. Immutable; any thread.
class PLLinearSRGBTable
{
public:
    // The tables of codes 0 ... levels - 1 (code / (levels - 1) encoded);
    // nothing for a space that does not convert channel by channel (CMYK,
    // Lab, profiles of lookup tables) or converts nothing, or for fewer
    // than two levels.
    static std::optional<PLLinearSRGBTable> make(const PLColorSpace &space, int levels);

    // Extended linear sRGB of the codes: numberOfColorComponents() of them.
    template <class Code> void toLinear(const Code *codes, double linear[3]) const
    {
        linear[0] = m_base[0];
        linear[1] = m_base[1];
        linear[2] = m_base[2];
        for (int channel = 0; channel < m_channels; ++channel) {
            const std::array<double, 3> &share = m_shares[channel][codes[channel]];
            linear[0] += share[0];
            linear[1] += share[1];
            linear[2] += share[2];
        }
    }

private:
    PLLinearSRGBTable() = default;
    int m_channels = 0;
    std::array<double, 3> m_base{};
    // Per channel and code: the linear sRGB the code adds to m_base.
    std::array<std::vector<std::array<double, 3>>, 3> m_shares;
};
