# Sourced by the shell tests that check one step after another: a line
# for each step as it passes or fails, a wait for a condition, and the
# tally that gives the test's status.
#
#   . "$(dirname "$0")/../common/steps.sh"
#   ok NAME | fail NAME | wait_for TENTHS COMMAND... | tally (last)
passed=0 failures=0

ok() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The count of both; succeeds when no step failed.
tally() {
  echo "$passed passed, $failures failed"
  [ "$failures" = 0 ]
}
