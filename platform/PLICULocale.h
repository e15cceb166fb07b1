#pragma once

#include <QByteArray>
#include <QString>

// The ICU locale for a Qt locale name; an empty name means the
// application's locale. Qt calls the unset locale "C", which ICU reads as a
// language of its own whose plural rules know no singular ("1 minutes
// ago"): it stands for POSIX English, as in the C library.
QByteArray PLICULocaleID(const QString &localeName = QString());
