#pragma once

// The error number a failed system call left, read at once after the call; the window and the
// batch word it (with the system's own text where they have none for it).
class SystemError
{
public:
    static int last();
};
