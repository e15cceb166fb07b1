#pragma once

#include <QString>

// Where the user's own files lie, as the tools that read them find them:
// $HOME (git's choice, and what lets tests use a temporary home), else the
// user database's home folder; empty when neither gives one. Reentrant.
QString TSIntegrationHomePath();
// $XDG_CONFIG_HOME, else ".config" in the home folder; empty without a home.
QString TSIntegrationConfigHomePath();
