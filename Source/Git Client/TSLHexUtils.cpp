/*
 * Tests in plain ASCII ranges, so digits of other scripts fail; the hash test checks for emptiness
 * itself, because all_of is true of no characters.
 */
#include "TSLHexUtils.h"

#include <algorithm>

static bool isHexDigit(QChar character)
{
    const char16_t c = character.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool TSLHexUtilsIsHexString(const QString &string)
{
    return std::all_of(string.cbegin(), string.cend(), isHexDigit);
}

bool TSLHexUtilsIsPotentialGitSHA1CommitHash(const QString &string)
{
    return !string.isEmpty() && string.size() <= 40 && TSLHexUtilsIsHexString(string);
}
