"""Runs one of the tree checks of scripts/ on small trees written from a table of files."""
import os
import subprocess
import sys
import tempfile


def run(check, files):
    """The check's exit code and report over a tree of {relative path: text}."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
        return p.returncode, p.stdout


def refuses(check, base, cases, passing):
    """base must pass; each (name, extra files, text) case must fail with its text in the report.
    Exits with the count of failures told."""
    failed = 0
    code, out = run(check, base)
    if code != 0:
        print(f"FAIL {passing} is refused:\n{out}")
        failed += 1
    for name, extra, expected in cases:
        code, out = run(check, {**base, **extra})
        if code == 0 or expected not in out:
            print(f"FAIL {name}: exit {code}\n{out}")
            failed += 1
    print(f"{len(cases) + 1 - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
