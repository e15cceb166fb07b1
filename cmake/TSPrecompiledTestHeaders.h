// What the test programs include on top of the tree's common headers.
#include "TSPrecompiledHeaders.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
