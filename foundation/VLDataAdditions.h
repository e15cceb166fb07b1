#pragma once

#include <QByteArray>
#include <QString>

// Additions to byte buffers. Reentrant.

// Every byte as two upper-case hexadecimal digits, separated by single
// spaces ("00 AB 10"); the empty string for empty data.
QString VL_niceHexString(const QByteArray &data);
