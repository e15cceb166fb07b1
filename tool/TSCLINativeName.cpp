/*
 * Tells valid UTF-8 from other bytes, rewrites names that are not UTF-8, and makes symbolic links
 * that lead to the files of given paths. One decoder, validSequenceAt, serves both the check and
 * the splitting into characters from which the rewritten texts are joined. An alias lies in the
 * alias folder, within a folder named by the hash of the whole path, under the readable name.
 * Nothing is kept in memory between calls; the file system holds the only state.
 */
#include "TSCLINativeName.h"

#include "TSCLIConnectionPath.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace TSCLINativeName {

// The length of the valid UTF-8 sequence that starts at the index; 0 when
// the byte there starts none (overlong forms and surrogates are not valid).
static size_t validSequenceAt(std::string_view bytes, size_t index)
{
    const auto byteAt = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char lead = byteAt(index);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    char32_t smallest = 0;
    char32_t codePoint = 0;
    // The leads 0xC0 and 0xC1 could only begin overlong forms, and those from 0xF5 up only code
    // points beyond 0x10FFFF, so they start nothing here; nor do the continuation bytes 0x80 to
    // 0xBF.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, smallest = 0x80, codePoint = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, smallest = 0x800, codePoint = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, smallest = 0x10000, codePoint = lead & 0x07;
    if (length == 0 || index + length > bytes.size())
        return 0;
    for (size_t next = index + 1; next < index + length; ++next) {
        if ((byteAt(next) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends as
        // 0x20AC, the euro sign.
        codePoint = (codePoint << 6) | (byteAt(next) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, and is refused as
    // overlong.
    return codePoint < smallest || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

// The characters of the name, each invalid byte one character written as the replacement.
static std::vector<std::string_view> characters(std::string_view name, std::string_view replacement)
{
    // The views point into the name and the replacement, so both must outlive the result.
    std::vector<std::string_view> result;
    for (size_t index = 0; index < name.size();) {
        const size_t length = validSequenceAt(name, index);
        result.push_back(length == 0 ? replacement : name.substr(index, length));
        // Only one byte is passed over after a failure, so a valid character right behind a broken
        // lead survives: E2 41 gives the replacement and then "A".
        index += length == 0 ? 1 : length;
    }
    return result;
}

static std::string joined(const std::vector<std::string_view> &parts)
{
    std::string text;
    for (std::string_view part : parts)
        text += part;
    return text;
}

bool isUTF8(std::string_view name)
{
    for (size_t index = 0; index < name.size();) {
        const size_t length = validSequenceAt(name, index);
        if (length == 0)
            return false;
        index += length;
    }
    return true;
}

std::string wireText(std::string_view name)
{
    return isUTF8(name) ? std::string(name) : joined(characters(name, "?"));
}

std::string readableText(std::string_view name)
{
    return isUTF8(name) ? std::string(name) : joined(characters(name, "\xEF\xBF\xBD"));
}

// SHA-1 (FIPS 180-4) of the bytes, in lowercase hexadecimal: names the
// alias's folder, as it always has.
static std::string sha1Hex(std::string_view bytes)
{
    std::array<std::uint32_t, 5> state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string message(bytes);
    const std::uint64_t bitLength = std::uint64_t(bytes.size()) * 8;
    // Pads to whole 64-byte blocks: the byte 0x80, zeros up to position 56 of the last block, then
    // the bit length in eight big-endian bytes. Three bytes of input make one block; 56 make two,
    // as the length no longer fits in the first.
    message += char(0x80);
    while (message.size() % 64 != 56)
        message += char(0);
    for (int shift = 56; shift >= 0; shift -= 8)
        message += char((bitLength >> shift) & 0xff);
    const auto rotate = [](std::uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); };
    for (size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t words[80];
        for (int index = 0; index < 16; ++index) {
            const auto *at = reinterpret_cast<const unsigned char *>(message.data() + block + size_t(index) * 4);
            words[index] = std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
        }
        for (int index = 16; index < 80; ++index)
            words[index] = rotate(words[index - 3] ^ words[index - 8] ^ words[index - 14] ^ words[index - 16], 1);
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        for (int index = 0; index < 80; ++index) {
            std::uint32_t f, k;
            if (index < 20)
                f = (b & c) | (~b & d), k = 0x5A827999;
            else if (index < 40)
                f = b ^ c ^ d, k = 0x6ED9EBA1;
            else if (index < 60)
                f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            else
                f = b ^ c ^ d, k = 0xCA62C1D6;
            const std::uint32_t next = rotate(a, 5) + f + e + k + words[index];
            e = d, d = c, c = rotate(b, 30), b = a, a = next;
        }
        state[0] += a, state[1] += b, state[2] += c, state[3] += d, state[4] += e;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint32_t word : state) {
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += digits[(word >> shift) & 0xf];
    }
    return hex;
}

// Beside the application's private folder, not in it: what lies there is
// taken for the application's own snapshots.
std::string aliasFolderPath()
{
    return TSCLIConnectionPath::privateFolderPath() + "-names";
}

// The name as shown, within the length a file name may have.
static std::string readableName(std::string_view name)
{
    std::vector<std::string_view> shown = characters(name, "\xEF\xBF\xBD");
    std::string bytes = joined(shown);
    // Whole characters go from the end, so the cut never splits one: 86 invalid bytes become 258
    // bytes, and dropping one replacement leaves 255.
    while (bytes.size() > NAME_MAX) {
        bytes.resize(bytes.size() - shown.back().size());
        shown.pop_back();
    }
    return bytes;
}

std::string aliasForNativePath(const std::string &absolutePath)
{
    if (!absolutePath.starts_with('/'))
        return {};
    const std::string folder = aliasFolderPath();
    // The mode given to mkdir applies only to a folder it creates, so one that exists already has
    // to pass isPrivateFolder as well.
    if ((::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) || !TSCLIConnectionPath::isPrivateFolder(folder))
        return {};
    // A folder of its own for each path, so that two files of one name in two folders keep their names.
    const std::string pathFolder = folder + '/' + sha1Hex(absolutePath);
    if (::mkdir(pathFolder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    const std::string alias
        = pathFolder + '/' + readableName(std::string_view(absolutePath).substr(absolutePath.rfind('/') + 1));
    // The link is simply tried, and examined only if its name is taken. One that leads elsewhere
    // or cannot be read as a link is removed, and the second attempt makes it anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::symlink(absolutePath.c_str(), alias.c_str()) == 0)
            return alias;
        if (errno != EEXIST)
            return {};
        std::string target(PATH_MAX, '\0');
        // readlink writes no terminating zero, so the returned length alone marks the end of the
        // target.
        const ssize_t length = ::readlink(alias.c_str(), target.data(), target.size());
        if (length >= 0 && target.substr(0, size_t(length)) == absolutePath)
            return alias;
        ::unlink(alias.c_str());
    }
    return {};
}

} // namespace TSCLINativeName
