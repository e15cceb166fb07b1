#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A Linux file name is bytes, and not every name is UTF-8 (a Latin-1 name, a
// name cut in the middle of a character). These carry any name through text
// without loss: each byte that is no part of valid UTF-8 becomes one of the
// lone surrogates U+DC80-U+DCFF, which valid UTF-8 cannot hold, and turns
// back into that byte.
//
// Qt's file classes reach only names that are UTF-8, so the application
// reaches any other file through an alias: a symbolic link in a private
// folder, under the file's name as shown (U+FFFD for each byte that is not
// UTF-8), that names the file's exact bytes. Reading goes through the link;
// a save writes through it into the file. Any thread.
namespace TSCLIFileName {

QString fromNative(QByteArrayView name);
QByteArray toNative(QStringView name);
bool isUTF8(QByteArrayView name);

// The alias of an absolute path, made when missing; one path always has the
// same alias. Empty when the private folder cannot be made or the path is
// not absolute.
QString aliasForNativePath(const QByteArray &absolutePath);
bool isAlias(const QString &path);
// Where the alias leads, as shown (U+FFFD for each byte that is not UTF-8);
// empty when it leads nowhere.
QString readableTargetOfAlias(const QString &alias);

} // namespace TSCLIFileName
