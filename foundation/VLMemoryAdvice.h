#pragma once

#include <cstddef>

// Asks the kernel to back a large array with transparent huge pages: one page
// fault per 2 MiB instead of one per 4 KiB. Arrays of millions of entries that
// are filled right after they are made (token arrays, hash tables, decoded
// texts) otherwise spend much of their time in page faults, which cost several
// microseconds each on a virtual machine. Only the whole 2 MiB pages inside the
// range are advised, so a small array is left alone; where the system has no
// huge pages (or does not take advice) nothing changes. Any thread.
void VLAdviseHugePages(void *begin, std::size_t byteCount);
