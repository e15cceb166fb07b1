#!/bin/sh
# Prints the absolute path of the git program found on the search path this
# script is run with (the login shell's), and exits with 1 when there is none.
git_path=$(command -v git) || exit 1
case "$git_path" in
/*) ;;
*) exit 1 ;;
esac
[ -x "$git_path" ] || exit 1
printf '%s\n' "$git_path"
