/*
 * Decodes the C library's short program name as local 8-bit text.
 */
#include "TSCLIProcessName.h"

#include <errno.h>

QString TSCLIProcessName()
{
    return QString::fromLocal8Bit(program_invocation_short_name);
}
