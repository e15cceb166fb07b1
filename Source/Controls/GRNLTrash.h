#pragma once

#include "PLError.h"

#include <QByteArray>

// Moves the item at the absolute path into the freedesktop Trash, laid out
// as desktops share it: the home Trash ($XDG_DATA_HOME/Trash)
// for items on its mount, else the Trash at the top of the item's own
// mount (".Trash/<uid>" when that folder is sticky and not a link,
// else ".Trash-<uid>"). The information file is written first, under a name
// no other item uses, then the item is renamed into "files"; links are moved
// as links. An item that cannot be renamed into a Trash is left where it is:
// it is never copied and deleted, and never moved anywhere else. Errors are
// in GRNLFileManagerErrorDomain with the status for the system's error number. Any thread.
PLError GRNLMoveItemToTrash(const QByteArray &path);
