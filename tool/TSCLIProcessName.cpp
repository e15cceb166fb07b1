/*
 * Hands out glibc's own string, which the caller must not free.
 */
#include "TSCLIProcessName.h"

#include <errno.h>

const char *TSCLIProcessName()
{
    return program_invocation_short_name;
}
