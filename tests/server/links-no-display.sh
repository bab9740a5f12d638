#!/bin/sh
# The services server program carries no window, GL, audio or physics library.
set -e
exe="$1"
test -x "$exe"
if ldd "$exe" | grep -Ei 'libSDL|libGL|libEGL|epoxy|Bullet|Linear' ; then
  echo "lobtoss-server links a display or physics library" >&2
  exit 1
fi
echo "1 passed, 0 failed"
