#!/usr/bin/env bash
# The libraries the program loads only when first needed stay out of what the executable loads at
# start: none of them may be among the shared objects the loader maps for it (ldd lists them all,
# those the named ones bring along too).
# Usage: start_libraries.sh <quorvel executable>
set -u
exe=${1:?usage: start_libraries.sh <quorvel>}
loaded=$(ldd "$exe") || { echo "ldd failed on $exe" >&2; exit 1; }
# Qt Network with Kerberos and libproxy (the translation client's library), QuaZip and Qt
# Core5Compat (the .xlsx reader's), Qt Svg (the window icon is drawn from PNGs).
deferred='libQt6Network|libgssapi_krb5|libkrb5|libk5crypto|libproxy|libquazip|libQt6Core5Compat|libQt6Svg'
if found=$(grep -E "$deferred" <<<"$loaded"); then
  echo "$exe loads at start what it should load when first needed:" >&2
  echo "$found" >&2
  exit 1
fi
echo "$exe: $(grep -c '=>' <<<"$loaded") shared libraries at start, none of the deferred ones"
