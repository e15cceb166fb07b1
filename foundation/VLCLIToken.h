#pragma once

#include "VLCLIOptionToken.h"
#include "VLCLIStringToken.h"

#include <variant>

// One item of a parsed argument vector: an option or a plain argument.
using VLCLIToken = std::variant<VLCLIOptionToken, VLCLIStringToken>;
