#!/usr/bin/env bash
# Installs the build into a tree of its own, as a package would lay it out under /usr:
#   install-tree.sh <build folder> <tree>   gives <tree>/usr/bin/zendarc and <tree>/usr/share/...
set -euo pipefail
build=$1
tree=$2
if [ -d "$tree" ]; then
  chmod -R u+w "$tree"
  rm -rf "$tree"
fi
DESTDIR=$tree cmake --install "$build" --prefix /usr >/dev/null
echo "Installed into $tree"
