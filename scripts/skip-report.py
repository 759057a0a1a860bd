#!/usr/bin/python3
"""skip-report.py JUNIT.xml...: prints every test ctest skipped, with its reason,
and fails when a skip is one the test run was meant to prevent.

scripts/test installs every package the tests use and runs as root, so a skip
there means a missing install step or a broken fixture: any skip fails. Run by a
user without root, only skips that say they need root are accepted.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET


def reason_of(case):
    out = case.findtext('system-out') or ''
    # GoogleTest: "file:line: Skipped" followed by the message up to "[  SKIPPED ]".
    m = re.search(r': Skipped\n(.*?)\n\[  SKIPPED \]', out, re.S)
    if m:
        return ' '.join(m.group(1).split()) or '(no reason given)'
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    return lines[-1] if lines else '(no output)'


def main():
    root_user = os.geteuid() == 0
    skipped = []
    for path in sys.argv[1:]:
        if not os.path.exists(path):
            print(f'skip report: {path} is missing', file=sys.stderr)
            return 1
        for case in ET.parse(path).getroot().iter('testcase'):
            if case.get('status') == 'notrun' or case.find('skipped') is not None:
                skipped.append((case.get('name'), reason_of(case), path))
    unexpected = 0
    for name, reason, path in skipped:
        accepted = not root_user and 'root' in reason
        print(f"SKIPPED {name}: {reason}{'' if accepted else '   <- should not skip here'}")
        unexpected += not accepted
    print(f'skip report: {len(skipped)} skipped, {unexpected} not accepted')
    return 1 if unexpected else 0


if __name__ == '__main__':
    sys.exit(main())
