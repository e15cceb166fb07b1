#pragma once

#include <string>
#include <string_view>

// A Linux file name is bytes, and not every name is UTF-8 (a Latin-1 name, a
// name cut in the middle of a character). tsdiff carries names as their
// bytes; these say how such a name is written where text is wanted, and make
// the alias by which the application reaches a name that is not UTF-8: a
// symbolic link in a private folder, under the name as shown (U+FFFD for each
// byte that is not UTF-8), that names the file's exact bytes. Any thread.
namespace TSCLINativeName {

bool isUTF8(std::string_view name);
// The name as the connection's text carries it: '?' for each byte that is not UTF-8.
std::string wireText(std::string_view name);
// The name as shown: U+FFFD for each byte that is not UTF-8.
std::string readableText(std::string_view name);

// The alias of an absolute path, made when missing; one path always has the
// same alias. Empty when the private folder cannot be made or the path is
// not absolute.
std::string aliasForNativePath(const std::string &absolutePath);
std::string aliasFolderPath();

} // namespace TSCLINativeName
