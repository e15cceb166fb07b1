#pragma once

#include <mutex>

// A lock for a small object, one of a few hundred shared by all objects: a tree of
// hundreds of thousands of items and rows holds no lock of its own per
// entry. Two objects may get the same lock, so whoever holds one must take
// no other of them.
std::mutex &TSSharedLockForObject(const void *object);
