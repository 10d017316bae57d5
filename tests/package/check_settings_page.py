#!/usr/bin/env python3
"""Checks an XScreenSaver settings page the way XScreenSaver reads it, and
that every control's arguments are ones the program takes.

    check_settings_page.py PAGE.xml PROGRAM

XScreenSaver's reader knows these elements and, for each kind of control,
which attributes it allows and which it requires; within a <select> every
option sets the same switch and at most one sets none; no switch appears
twice, and each begins with a dash. Text between elements is only blanks.

The program is then run with each control's arguments at its ends (and
just past a slider's ends) followed by --version: it reads options in
order, so a value it refuses ends it with status 2 before --version is
reached, and one it takes reaches --version and ends with 0.
"""
import subprocess
import sys
import xml.etree.ElementTree as ET

# Per kind: (allowed attributes, required attributes).
KINDS = {
    "command": ({"arg"}, {"arg"}),
    "fullcommand": ({"arg"}, {"arg"}),
    "_description": (set(), set()),
    "fakepreview": (set(), set()),
    "fake": (set(), set()),
    "string": ({"id", "_label", "arg"}, {"id", "_label", "arg"}),
    "file": ({"id", "_label", "arg"}, {"id", "arg"}),
    "slider": ({"id", "_label", "_low-label", "_high-label", "arg", "low", "high", "default",
                "convert", "type"}, {"id", "arg"}),
    "spinbutton": ({"id", "_label", "arg", "low", "high", "default", "convert", "type"},
                   {"id", "arg"}),
    "boolean": ({"id", "_label", "arg-set", "arg-unset"}, {"id"}),
    "select": ({"id"}, {"id"}),
    "option": ({"id", "_label", "arg-set", "arg-unset"}, {"_label"}),
}
IGNORED = {"xscreensaver-text", "xscreensaver-image", "xscreensaver-updater", "video"}
GROUPS = {"hgroup", "vgroup"}

problems = []


def problem(text):
    problems.append(text)


def kind_of(element):
    if element.tag == "number":
        kind = element.get("type", "spinbutton")
        if kind not in ("slider", "spinbutton"):
            problem(f'<number id="{element.get("id")}">: unknown type "{kind}"')
        return kind
    return element.tag


def check_attributes(element, kind):
    allowed, required = KINDS[kind]
    name = f'<{element.tag} id="{element.get("id", "")}">'
    for attribute in element.attrib:
        if attribute not in allowed:
            problem(f'{name}: "{attribute}" is not a valid attribute')
    for attribute in required:
        if attribute not in element.attrib:
            problem(f'{name}: "{attribute}" is required')


def check_text(element):
    for text in (element.text, element.tail):
        if text and text.strip() and element.tag != "_description":
            problem(f'random text present near <{element.tag}>: "{text.strip()}"')


def controls(parent):
    """The page's elements in order, groups opened."""
    for element in parent:
        if element.tag in GROUPS:
            check_text(element)
            yield from controls(element)
        else:
            yield element


def number(element, name):
    try:
        return float(element.get(name, "0"))
    except ValueError:
        problem(f'<number id="{element.get("id")}">: {name} is not a number')
        return 0.0


def main(page, program):
    root = ET.parse(page).getroot()
    if root.tag != "screensaver" or not root.get("name") or not root.get("_label"):
        problem("the root must be <screensaver name=... _label=...>")
    switches = []
    runs = []  # (arguments, expected status)
    sliders = {}
    for element in controls(root):
        check_text(element)
        if element.tag in IGNORED:
            continue
        kind = kind_of(element)
        if kind not in KINDS or kind == "option":
            problem(f"unknown element <{element.tag}>")
            continue
        check_attributes(element, kind)
        if kind in ("slider", "spinbutton"):
            low, high = number(element, "low"), number(element, "high")
            default = number(element, "default")
            if not low <= default <= high:
                problem(f'<number id="{element.get("id")}">: default {default} outside [{low}, {high}]')
            arg = element.get("arg", "")
            switches.append(arg)
            sliders[arg.split()[0]] = (int(low), int(high))
            for value, status in ((low, 0), (high, 0), (default, 0), (low - 1, 2), (high + 1, 2)):
                runs.append((arg.replace("%", str(int(value))).split(), status))
        elif kind in ("string", "file"):
            arg = element.get("arg", "")
            switches.append(arg)
            runs.append((arg.replace("%", "/usr/share/sounds/quibex test.wav").split(" ", 1), 0))
        elif kind == "boolean":
            for attribute in ("arg-set", "arg-unset"):
                if element.get(attribute):
                    switches.append(element.get(attribute))
                    runs.append((element.get(attribute).split(), 0))
        elif kind == "select":
            firsts, unset = set(), 0
            for option in element:
                check_text(option)
                if option.tag != "option":
                    problem(f'<select id="{element.get("id")}">: child <{option.tag}> is no option')
                    continue
                check_attributes(option, "option")
                arg = option.get("arg-set")
                if not arg:
                    unset += 1
                    continue
                firsts.add(arg.split()[0])
                switches.append(arg)
                runs.append((arg.split(), 0))
            if len(firsts) > 1:
                problem(f'<select id="{element.get("id")}">: options set {sorted(firsts)}')
            if unset > 1:
                problem(f'<select id="{element.get("id")}">: more than one option sets nothing')
    for switch in switches:
        if not switch.startswith(("-", "+")):
            problem(f'switch does not begin with a dash: "{switch}"')
        if switches.count(switch) > 1:
            problem(f'duplicate switch "{switch}"')
    for option in ("-speed", "-dynamic", "-change"):
        if option not in sliders:
            problem(f"no slider sets {option}")
    for arguments, expected in runs:
        run = subprocess.run([program] + arguments + ["--version"], capture_output=True,
                             text=True, timeout=20)
        if run.returncode != expected:
            problem(f"{arguments}: status {run.returncode}, expected {expected} "
                    f"({run.stderr.strip()})")
    for text in problems:
        print(f"{page}: {text}")
    print(f"{page}: {len(runs)} argument sets run, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
