#pragma once

#include <QString>

// The tsdiff program that this test program was built to start.
inline const QString kTool = QStringLiteral(TSDIFF_PATH);
