#!/bin/sh
# scripts/install-deps as an unprivileged user, with package lists that name
# packages and a locale no machine has, and fake apt-get and sudo on PATH:
# nothing is installed and nothing goes to the network.
#   InstallDepsTest.sh PATH-TO-install-deps
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The unprivileged user must be able to read everything it runs.
chmod 755 "$work"
cp "$script" "$work/install-deps"

absent_a=functab-test-absent-package-a
absent_b=functab-test-absent-package-b
absent_locale=xx_XX.UTF-8

mkdir "$work/lists"
printf '# installed everywhere the scripts run\ndpkg\n%s  # absent\n' "$absent_a" >"$work/lists/program.txt"
printf '%s\n' "$absent_b" >"$work/lists/tests.txt"
printf 'C.UTF-8\n%s\n' "$absent_locale" >"$work/lists/tests.locales"
mkdir "$work/installed"
printf 'dpkg\n' >"$work/installed/program.txt"
# A set that needs a foreign architecture dpkg does not know yet.
absent_arch=xx-test-arch
mkdir "$work/arch"
cp "$work/lists/program.txt" "$work/arch/"
printf '%s\n' "$absent_b" >"$work/arch/cross.txt"
printf '# comment\n%s\n' "$absent_arch" >"$work/arch/cross.arch"

# The real tools install-deps uses, and nothing else (no sudo, unless a case
# adds its fake one).
tools="dirname sed tr grep dpkg-query id locale env tee"
bin="$work/bin"
mkdir "$bin"
for t in $tools; do ln -s "$(command -v "$t")" "$bin/$t"; done
# A fake apt-get: says what it was asked; APT_UPDATE and APT_INSTALL give the
# exit status of each subcommand.
cat >"$bin/apt-get" <<'EOF'
#!/bin/sh
echo "fake apt-get $*"
for a in "$@"; do
  case $a in
    update) echo "E: fake mirror unreachable"; exit "${APT_UPDATE:-0}" ;;
    install) exit "${APT_INSTALL:-0}" ;;
  esac
done
exit 0
EOF
cat >"$bin/fake-sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
# A fake dpkg: knows no foreign architecture and says what it was asked to
# add.
cat >"$bin/dpkg" <<'EOF'
#!/bin/sh
case $1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) ;;
  --add-architecture) echo "fake dpkg $*" ;;
  *) exit 2 ;;
esac
EOF
chmod 755 "$bin/apt-get" "$bin/fake-sudo" "$bin/dpkg"

if [ "$(id -u)" -eq 0 ]; then
  unprivileged="$(command -v setpriv) --reuid=65534 --regid=65534 --clear-groups"
else
  unprivileged=""
fi

failures=0
# check NAME CONDITION MESSAGE: CONDITION is a shell test on $status and $out.
check() {
  if eval "$2"; then
    echo "ok   $1: $3"
  else
    echo "FAIL $1: $3"
    echo "---- output (exit status $status):"
    echo "$out"
    echo "----"
    failures=$((failures + 1))
  fi
}
has_line() { printf '%s\n' "$out" | grep -qxF -- "$1"; }
has_text() { printf '%s\n' "$out" | grep -qF -- "$1"; }

# run LISTS SUDO APT_UPDATE APT_INSTALL SETS...: runs install-deps; sets
# $status and $out.
run() {
  lists=$1 sudo=$2 update=$3 install=$4
  shift 4
  rm -f "$bin/sudo"
  [ "$sudo" = yes ] && ln -s fake-sudo "$bin/sudo"
  status=0
  # shellcheck disable=SC2086
  out=$($unprivileged /usr/bin/env -i PATH="$bin" FUNCTAB_PACKAGES_DIR="$lists" \
    APT_UPDATE="$update" APT_INSTALL="$install" /bin/sh "$work/install-deps" "$@" 2>&1) || status=$?
}

# ---- no root, no sudo: the commands to type, and a failure ----
run "$work/lists" no 0 0 tests
c=no_sudo
check $c '[ "$status" -ne 0 ]' "exits non-zero"
check $c 'has_text "not root and no sudo"' "says why nothing was installed"
check $c 'has_line "apt-get install -y $absent_a $absent_b"' "prints the exact install line, missing packages only"
check $c 'has_line "localedef -i xx_XX -c -f UTF-8 -A /usr/share/locale/locale.alias $absent_locale"' \
  "prints the command that generates the missing locale"
check $c '! has_text "C.UTF-8"' "leaves out the installed locale"
check $c '! has_text "fake apt-get"' "runs no apt-get"

# ---- nothing missing: nothing to do, even without root ----
run "$work/installed" no 0 0 program
check nothing_missing '[ "$status" -eq 0 ] && [ -z "$out" ]' "exits 0 silently"

# ---- apt-get update fails ----
run "$work/lists" yes 100 0 program
c=update_fails
check $c '[ "$status" -eq 0 ]' "the install from the lists at hand succeeds: exit 0"
check $c "has_text \"warning: 'apt-get update' failed\"" "the failed update is reported"
check $c 'has_text "fake apt-get install -y -qq $absent_a"' "the install is still tried"

run "$work/lists" yes 100 100 program
c=update_and_install_fail
check $c '[ "$status" -ne 0 ]' "exits non-zero"
check $c "has_text \"failed after 'apt-get update' had failed\"" "the failure names the failed update"

# ---- a set that needs a foreign architecture ----
run "$work/arch" no 0 0 cross
c=arch_no_sudo
check $c '[ "$status" -ne 0 ]' "exits non-zero"
check $c 'printf "%s\n" "$out" | sed -n 2p | grep -qxF "dpkg --add-architecture $absent_arch"' \
  "prints the command that adds the architecture, before the update and the install"
check $c '! has_text "fake dpkg"' "changes nothing"

run "$work/arch" yes 0 0 cross
c=arch_added
check $c '[ "$status" -eq 0 ]' "exits 0"
check $c 'printf "%s\n" "$out" | grep "^fake " | head -n 2 | tr "\n" "|" | grep -qxF "fake dpkg --add-architecture $absent_arch|fake apt-get update -qq|"' \
  "adds the architecture, then updates the package lists"

run "$work/arch" yes 0 0 tests
check arch_other_sets '! has_text "add-architecture"' "another set leaves the architectures alone"

# ---- an unknown set ----
run "$work/lists" no 0 0 no-such-set
check unknown_set "[ \"\$status\" -ne 0 ] && has_text \"no package set 'no-such-set'\"" "is refused by name"

[ "$failures" -eq 0 ] || {
  echo "$failures check(s) failed"
  exit 1
}
echo "all checks passed"
