/*
 * Makes the tab set as a test that holds no state.
 */
#include "VLCharacterSetAdditions.h"

VLCharacterSet tabCharacterSet()
{
    return [](char32_t character) { return character == U'\t'; };
}
