/*
 * Returns errno, which a later library call may overwrite.
 */
#include "core/systemerror.h"

#include <cerrno>

int SystemError::last()
{
    return errno;
}
