#!/usr/bin/python3
"""Runs one scenario: NAME.sim through panda-sim, checked against NAME.expect.

See README.md in this directory for the expectation language.
"""
import json
import math
import os
import shlex
import subprocess
import sys
import tempfile

RUN_TIMEOUT = 120


class Failure(Exception):
    pass


def parse_value(raw):
    try:
        return json.loads(raw)
    except ValueError:
        return raw


def same(expected, raw, actual):
    """Whether an event's field equals the expected value (numbers within a small tolerance)."""
    if isinstance(actual, bool) or isinstance(expected, bool):
        return actual is expected or (isinstance(actual, str) and actual == raw)
    if isinstance(actual, (int, float)) and isinstance(expected, (int, float)):
        return math.isclose(actual, expected, rel_tol=1e-5, abs_tol=1e-4)
    if isinstance(actual, list) and isinstance(expected, list):
        return len(actual) == len(expected) and all(
            same(e, json.dumps(e), a) for e, a in zip(expected, actual))
    if isinstance(actual, str):
        return actual == raw or actual == expected
    return actual == expected


def holds_somewhere(value, wanted):
    """Whether some object at or below `value` has every field of `wanted` with its value."""
    if isinstance(value, dict):
        if all(k in value and same(v, json.dumps(v), value[k]) for k, v in wanted.items()):
            return True
        return any(holds_somewhere(v, wanted) for v in value.values())
    if isinstance(value, list):
        return any(holds_somewhere(v, wanted) for v in value)
    return False


def field(event, path):
    value = event
    for part in path.split('.'):
        if isinstance(value, dict) and part in value:
            value = value[part]
        elif isinstance(value, list) and part.isdigit() and int(part) < len(value):
            value = value[int(part)]
        else:
            return None, False
    return value, True


class Pattern:
    def __init__(self, words, lineno, text):
        self.ev = words[0]
        self.checks = []
        self.lineno = lineno
        self.text = text
        for word in words[1:]:
            for op in ('~', '='):
                key, sep, raw = word.partition(op)
                if sep and key and ('=' not in key and '~' not in key):
                    self.checks.append((key, op, raw))
                    break
            else:
                raise Failure(f'line {lineno}: expected FIELD=VALUE or FIELD~TEXT, got {word!r}')
            key, op, raw = self.checks[-1]
            if key == '**' or key.endswith('.**'):
                if op != '=' or not isinstance(parse_value(raw), dict):
                    raise Failure(f'line {lineno}: {key}= needs a JSON object of fields, '
                                  f'got {raw!r}')
            if op == '=' and raw[:1] in '[{' and raw and not isinstance(parse_value(raw), (list, dict)):
                raise Failure(f'line {lineno}: {raw!r} is not JSON (strings in it need '
                              f'double quotes, the whole value single quotes)')

    def matches(self, event):
        if event.get('ev') != self.ev:
            return False
        for key, op, raw in self.checks:
            if key == '**' or key.endswith('.**'):
                base, present = field(event, key[:-3]) if key != '**' else (event, True)
                if not present or not holds_somewhere(base, parse_value(raw)):
                    return False
                continue
            actual, present = field(event, key)
            if not present:
                return False
            if op == '~':
                if not isinstance(actual, str) or raw not in actual:
                    return False
            elif not same(parse_value(raw), raw, actual):
                return False
        return True


class Run:
    def __init__(self, kind, arg, options, lineno):
        self.kind, self.arg, self.options, self.lineno = kind, arg, options, lineno
        self.exit = 0
        self.stderr = []
        self.steps = []  # ('want' | 'not', Pattern)


def parse_expect(path, default_script):
    runs = []
    current = None
    with open(path, encoding='utf-8') as f:
        for lineno, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith('#'):
                continue
            if text.startswith('@'):
                directive, _, rest = text.partition(' ')
                if directive == '@run':
                    current = Run('script', default_script, shlex.split(rest), lineno)
                    runs.append(current)
                elif directive == '@run-script':
                    words = shlex.split(rest)
                    if not words:
                        raise Failure(f'line {lineno}: @run-script needs a script')
                    script = os.path.join(os.path.dirname(path), words[0])
                    current = Run('script', script, words[1:], lineno)
                    runs.append(current)
                elif directive in ('@stdin', '@live'):
                    commands = [c.strip() for c in rest.split(';')]
                    current = Run(directive[1:], commands, [], lineno)
                    runs.append(current)
                elif directive in ('@exit', '@stderr'):
                    if current is None:
                        current = Run('script', default_script, [], lineno)
                        runs.append(current)
                    if directive == '@exit':
                        current.exit = int(rest)
                    else:
                        current.stderr.append(rest)
                else:
                    raise Failure(f'line {lineno}: unknown directive {directive}')
                continue
            if current is None:
                current = Run('script', default_script, [], lineno)
                runs.append(current)
            negate = text.startswith('!')
            words = shlex.split(text[1:] if negate else text)
            if not words:
                raise Failure(f'line {lineno}: "!" needs an event')
            current.steps.append(('not' if negate else 'want', Pattern(words, lineno, text)))
    if not runs:
        runs.append(Run('script', default_script, [], 0))
    return runs


def decode(data):
    return data.decode('utf-8', errors='replace')


def decode_trace(data, where):
    try:
        return data.decode('utf-8')
    except UnicodeDecodeError as e:
        raise Failure(f'{where}: the trace is not UTF-8 ({e})')


def read_trace(out, where):
    events = []
    for n, line in enumerate(out.splitlines(), 1):
        try:
            event = json.loads(line)
        except ValueError as e:
            raise Failure(f'{where}: trace line {n} is not JSON ({e}): {line!r}')
        if not isinstance(event, dict) or 'ev' not in event or 't' not in event:
            raise Failure(f'{where}: trace line {n} lacks "t" or "ev": {line!r}')
        events.append(event)
    return events


def run_live(cmd, commands, where, cwd):
    """Sends commands one at a time; after each `dump`, its event must arrive while stdin is open."""
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, encoding='utf-8',
                            errors='strict', cwd=cwd)
    lines = []
    try:
        for command in commands:
            proc.stdin.write(command + '\n')
            proc.stdin.flush()
            if command.split()[:1] == ['dump']:
                while True:
                    line = proc.stdout.readline()
                    if not line:
                        raise Failure(f'{where}: the trace ended before the answer to {command!r}')
                    lines.append(line.rstrip('\n'))
                    if '"ev":"dump-' in line:
                        break
        proc.stdin.close()
        rest = proc.stdout.read()
        err = proc.stderr.read()
        proc.wait(timeout=RUN_TIMEOUT)
    except BaseException:
        proc.kill()
        raise
    lines.extend(rest.splitlines())
    return proc.returncode, '\n'.join(lines), err


def check_run(sim, run, subst, where):
    options = [o.format(**subst) for o in run.options]
    # Files a script names without a folder land in the scenario's own folder.
    cwd = subst['tmp']
    if run.kind == 'script':
        cmd = [sim] + options + [run.arg]
        proc = subprocess.run(cmd, capture_output=True, timeout=RUN_TIMEOUT, cwd=cwd)
        code, out, err = proc.returncode, decode_trace(proc.stdout, where), decode(proc.stderr)
    elif run.kind == 'stdin':
        cmd = [sim] + options
        proc = subprocess.run(cmd, input=('\n'.join(run.arg) + '\n').encode(),
                              capture_output=True, timeout=RUN_TIMEOUT, cwd=cwd)
        code, out, err = proc.returncode, decode_trace(proc.stdout, where), decode(proc.stderr)
    else:
        code, out, err = run_live([sim] + options, run.arg, where, cwd)
    events = read_trace(out, where)

    def fail(message):
        shown = '\n'.join(json.dumps(e, ensure_ascii=False)[:300] for e in events[:400])
        raise Failure(f'{where}: {message}\n--- exit {code}; stderr:\n{err}--- trace:\n{shown}')

    if code != run.exit:
        fail(f'exit status {code}, expected {run.exit}')
    for text in run.stderr:
        if text not in err:
            fail(f'standard error lacks {text!r}')
    pos = 0
    pending = []
    for kind, pattern in run.steps:
        if kind == 'not':
            pending.append(pattern)
            continue
        found = next((i for i in range(pos, len(events)) if pattern.matches(events[i])), None)
        if found is None:
            fail(f'expect line {pattern.lineno}: no event {pattern.text!r} after event {pos}')
        for neg in pending:
            bad = next((i for i in range(pos, found) if neg.matches(events[i])), None)
            if bad is not None:
                fail(f'expect line {neg.lineno}: unwanted event {bad}: {json.dumps(events[bad])}')
        pending = []
        pos = found + 1
    for neg in pending:
        bad = next((i for i in range(pos, len(events)) if neg.matches(events[i])), None)
        if bad is not None:
            fail(f'expect line {neg.lineno}: unwanted event {bad}: {json.dumps(events[bad])}')


def main():
    if len(sys.argv) != 4 or sys.argv[1] != '--sim':
        sys.exit('usage: check.py --sim PANDA_SIM SCENARIO.sim')
    sim, script = sys.argv[2], sys.argv[3]
    expect = os.path.splitext(script)[0] + '.expect'
    try:
        if not os.path.exists(expect):
            raise Failure(f'{expect} is missing')
        runs = parse_expect(expect, script)
        with tempfile.TemporaryDirectory(prefix='panda-scenario-') as tmp:
            subst = {'tmp': tmp, 'store': os.path.join(tmp, 'store.sqlite3')}
            for n, run in enumerate(runs, 1):
                check_run(sim, run, subst, f'{os.path.basename(expect)} run {n} (line {run.lineno})')
    except Failure as e:
        print(f'FAILED {e}', file=sys.stderr)
        sys.exit(1)
    except subprocess.TimeoutExpired as e:
        print(f'FAILED: panda-sim ran longer than {RUN_TIMEOUT} s: {e.cmd}', file=sys.stderr)
        sys.exit(1)
    print(f'ok {os.path.basename(script)}: {len(runs)} run(s)')


if __name__ == '__main__':
    main()
