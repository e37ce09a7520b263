#!/bin/sh
# What `make test` needs of a Debian machine: installed with apt-get where we may (as root), otherwise named in
# one line to run, and a stop. Without dpkg there is nothing to check against; the tests then say what they miss.
PACKAGES="g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux python3 groff-base man-db
mandoc dpkg-dev lintian clang clang-format libclang-rt-dev llvm fortune-mod ncurses-term"

command -v dpkg-query >/dev/null 2>&1 || exit 0
missing=
for package in $PACKAGES; do
  dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "make test: installing$missing"
  export DEBIAN_FRONTEND=noninteractive
  install() { apt-get install -y -qq --no-install-recommends $missing >/dev/null; }
  # The package lists may be missing or stale on a fresh machine: read them anew and try once more.
  install 2>/dev/null || { apt-get update -qq && install; } && exit 0
  echo "make test: could not install$missing" >&2
  exit 1
fi
echo "make test needs: sudo apt-get install$missing" >&2
exit 1
