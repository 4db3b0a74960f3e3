#!/usr/bin/env bash
# Fails when code outside platform/ includes an SDL, X11 or POSIX system header.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|X11/|unistd\.h|fcntl\.h|dirent\.h|dlfcn\.h|pthread\.h|signal\.h|termios\.h|poll\.h|netdb\.h|sys/|netinet/|arpa/)'
hits=$(cd "$root" && grep -rnE "$pattern" --include='*.h' --include='*.cpp' --include='*.inl' \
  ovraappframework brisklet 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Platform headers used outside platform/:" >&2
  echo "$hits" >&2
  exit 1
fi
