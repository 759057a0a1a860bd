#!/usr/bin/env bash
# completion_test.sh BATCH COMPLETION: the bash completion offers every command
# the batch program lists and every option each command's usage line takes.
set -euo pipefail
batch="$1" completion="$2"
status=0
bash -c "source '$completion' && complete -p tembrook-batch" >/dev/null \
  || { echo "FAIL: the completion does not load" >&2; exit 1; }
for cmd in $("$batch" help | awk '/^  [a-z]/ && $1 != "help" {print $1}'); do
  grep -q "commands=\".*\b$cmd\b" "$completion" || { echo "FAIL: completion lacks the command $cmd" >&2; status=1; }
  for opt in $("$batch" help "$cmd" | head -n 1 | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q "^ *$cmd) options=\".*$opt\b" "$completion" || { echo "FAIL: completion of $cmd lacks $opt" >&2; status=1; }
  done
  # An option that takes a FILE completes file names.
  for opt in $("$batch" help "$cmd" | head -n 1 | grep -o -- '--[a-z-]* FILE' | cut -d ' ' -f 1 | sort -u); do
    grep -Eq "^ *([-a-z|]*\|)?$opt(\|[-a-z|]*)?\) _filedir" "$completion" \
      || { echo "FAIL: completion of $opt does not offer files" >&2; status=1; }
  done
done
exit $status
