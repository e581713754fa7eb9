#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop launcher: where it starts the calculator, and that it refuses
# rather than start it in a folder it could not make its own.
#   launcher_test.sh PATH/TO/qzc-desktop.sh
set -u
launcher=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A stand-in calculator that tells where it runs, which copy it is and what
# arguments it got.
fake() {
  mkdir -p "$1"
  printf '#!/bin/sh\necho "%s|$(pwd)|$*"\n' "$2" > "$1/qzc"
  chmod +x "$1/qzc"
}
install_dir=$scratch/prefix/bin
mkdir -p "$install_dir"
cp "$launcher" "$install_dir/qzc-desktop"
chmod +x "$install_dir/qzc-desktop"
fake "$install_dir" beside
fake "$scratch/path" on-path

# run NAME XDG_DATA_HOME-or-"unset" HOME EXPECTED-OUTPUT
run() {
  name=$1
  if [ "$2" = unset ]; then
    got=$(env -u XDG_DATA_HOME HOME="$3" PATH="$scratch/path:/usr/bin:/bin" "$install_dir/qzc-desktop" a "b c" 2>/dev/null)
  else
    got=$(env XDG_DATA_HOME="$2" HOME="$3" PATH="$scratch/path:/usr/bin:/bin" "$install_dir/qzc-desktop" a "b c" 2>/dev/null)
  fi
  [ "$got" = "$4" ] || fail "$name: got '$got', expected '$4'"
}

home=$scratch/home
mkdir -p "$home"
run "data directory set" "$scratch/data" "$home" "beside|$scratch/data/qzc|a b c"
[ -d "$scratch/data/qzc" ] || fail "the folder under XDG_DATA_HOME was not made"
run "data directory unset" unset "$home" "beside|$home/.local/share/qzc|a b c"
run "data directory empty" "" "$home" "beside|$home/.local/share/qzc|a b c"
run "data directory relative" "rel/data" "$home" "beside|$home/.local/share/qzc|a b c"
[ ! -e "$scratch/rel" ] || fail "a relative data directory was made in the working directory"
run "blanks in the path" "$scratch/my data" "$home" "beside|$scratch/my data/qzc|a b c"

# The folder and what the calculator left there are kept from one start to the next.
echo "rq_asf = 1" > "$home/.local/share/qzc/qzc.cfg"
run "existing folder" unset "$home" "beside|$home/.local/share/qzc|a b c"
grep -q "rq_asf = 1" "$home/.local/share/qzc/qzc.cfg" || fail "the settings in the folder were lost"

# A data directory that cannot hold the folder: no start, a message, an error status.
touch "$scratch/plain-file"
out=$(env XDG_DATA_HOME="$scratch/plain-file" HOME="$home" PATH="$scratch/path:/usr/bin:/bin" \
      "$install_dir/qzc-desktop" 2>"$scratch/err")
status=$?
[ "$status" -ne 0 ] || fail "unusable folder: exit status 0"
[ -z "$out" ] || fail "unusable folder: the calculator was started ($out)"
grep -q "qzc-desktop: cannot use the folder" "$scratch/err" || fail "unusable folder: no message"

# Without a calculator beside the launcher, the one on the PATH is started.
rm "$install_dir/qzc"
run "calculator on the PATH" "$scratch/data" "$home" "on-path|$scratch/data/qzc|a b c"

if [ "$failures" -eq 0 ]; then
  echo "launcher: all cases passed"
  exit 0
fi
exit 1
