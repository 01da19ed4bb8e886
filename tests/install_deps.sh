#!/bin/sh
# .ci/install-deps as an ordinary user: with sudo it installs what is
# missing; without sudo, or when sudo refuses, it names the missing packages
# and the command an administrator runs, installs nothing and fails.
# dpkg-query, id, sudo and apt-get are stand-ins on a PATH of their own.
# Usage: install_deps.sh SOURCE_DIR
script="$1/.ci/install-deps"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A PATH with the tools the script uses and the stand-ins, no more: no
# sudo unless a case puts one there.
mkdir "$dir/base"
for tool in bash grep cat env; do
  ln -s "$(command -v "$tool")" "$dir/base/$tool"
done
cat >"$dir/base/id" <<'STUB'
#!/bin/sh
echo 1000
STUB
# Every package is installed except those listed in $dir/missing.
cat >"$dir/base/dpkg-query" <<STUB
#!/bin/sh
for p; do :; done
grep -qx "\$p" "$dir/missing" 2>/dev/null && exit 1
echo "install ok installed"
STUB
cat >"$dir/base/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$*" >>"$dir/calls"
STUB
chmod +x "$dir/base/id" "$dir/base/dpkg-query" "$dir/base/apt-get"

# run CASE SUDO: runs the script for the build group; SUDO is none, refuses
# or grants.
run() {
  rm -f "$dir/calls"
  rm -rf "$dir/path"
  cp -R "$dir/base" "$dir/path"
  case "$2" in
    refuses) printf '#!/bin/sh\necho "sorry, user may not run sudo" >&2\nexit 1\n' >"$dir/path/sudo" ;;
    grants) printf '#!/bin/sh\necho "sudo $*" >>"%s/calls"\n"$@"\n' "$dir" >"$dir/path/sudo" ;;
  esac
  [ -f "$dir/path/sudo" ] && chmod +x "$dir/path/sudo"
  PATH="$dir/path" "$(command -v bash)" "$script" build >"$dir/out" 2>&1
  status=$?
}

printf 'cmake\nninja-build\n' >"$dir/missing"
for sudo in none refuses; do
  run "$1" $sudo
  [ $status -ne 0 ] || fail "sudo $sudo: exit code 0 with packages missing"
  grep -q "apt-get install cmake ninja-build$" "$dir/out" ||
    fail "sudo $sudo: no command for an administrator: $(cat "$dir/out")"
  grep -q "su -c 'apt-get install cmake ninja-build'" "$dir/out" ||
    fail "sudo $sudo: no su command: $(cat "$dir/out")"
  grep -q "apt-get install" "$dir/calls" 2>/dev/null && fail "sudo $sudo: apt-get install was run"
  grep -q "command not found" "$dir/out" && fail "sudo $sudo: $(cat "$dir/out")"
done

run "$1" grants
[ $status -eq 0 ] || fail "sudo grants: exit code $status: $(cat "$dir/out")"
grep -q "^sudo .*apt-get install .*cmake ninja-build$" "$dir/calls" ||
  fail "sudo grants: the packages were not installed through sudo: $(cat "$dir/calls" 2>/dev/null)"

: >"$dir/missing"
run "$1" none
[ $status -eq 0 ] || fail "nothing missing: exit code $status: $(cat "$dir/out")"
[ -e "$dir/calls" ] && fail "nothing missing: something was run: $(cat "$dir/calls")"

[ $failures -eq 0 ] || exit 1
echo "install-deps: hints without sudo, installs with it"
