#!/bin/sh
# scripts/fuzz's time per target: 0 skips fuzzing (libFuzzer would run without
# end) and anything but a whole number is refused, both before anything is
# configured or built. A fake cmake first on PATH records whether the script
# got that far and stops it there.
#   FuzzSecondsTest.sh PATH-TO-scripts/fuzz
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/cmake" <<EOF
#!/bin/sh
echo called >>"$work/cmake-calls"
exit 1
EOF
chmod 755 "$work/bin/cmake"

failures=0
# case NAME SECONDS EXPECTED-STATUS(zero|nonzero) EXPECTED-TEXT CMAKE(called|not)
case_() {
  rm -f "$work/cmake-calls"
  status=0
  out=$(PATH="$work/bin:$PATH" sh "$script" "$2" 2>&1) || status=$?
  ok=yes
  case $3 in
    zero) [ "$status" -eq 0 ] || ok=no ;;
    nonzero) [ "$status" -ne 0 ] || ok=no ;;
  esac
  printf '%s\n' "$out" | grep -qF -- "$4" || ok=no
  if [ -f "$work/cmake-calls" ]; then called=called; else called=not; fi
  [ "$called" = "$5" ] || ok=no
  if [ $ok = yes ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: seconds '$2': exit status $status (want $3), cmake $called (want $5), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

case_ zero_skips 0 zero "fuzzing skipped" not
case_ zeros_skip 000 zero "fuzzing skipped" not
case_ word_refused abc nonzero "whole number of seconds" not
case_ fraction_refused 1.5 nonzero "whole number of seconds" not
case_ negative_refused -5 nonzero "whole number of seconds" not
case_ empty_refused "" nonzero "whole number of seconds" not
case_ positive_goes_on 5 nonzero "" called

[ "$failures" -eq 0 ] || {
  echo "$failures case(s) failed"
  exit 1
}
echo "all cases passed"
