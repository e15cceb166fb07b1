/*
 * Tests text for hexadecimal digits, with one character set, built on first use, behind both
 * checks.
 */
#include "VLHexStrings.h"

#include <algorithm>

const VLCharacterSet &hexCharacterSet()
{
    static const VLCharacterSet set = [](char32_t character) {
        return (character >= U'0' && character <= U'9') || (character >= U'a' && character <= U'f')
            || (character >= U'A' && character <= U'F');
    };
    return set;
}

bool isHexString(const QString &string)
{
    const VLCharacterSet &hex = hexCharacterSet();
    return std::all_of(string.cbegin(), string.cend(), [&hex](QChar character) { return hex(character.unicode()); });
}

bool isPotentialGitSHA1CommitHash(const QString &string)
{
    // isHexString() accepts the empty string, so emptiness is ruled out here; testing the size
    // first avoids scanning long text.
    return !string.isEmpty() && string.size() <= 40 && isHexString(string);
}
