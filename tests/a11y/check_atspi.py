# Reads the duvo window over the AT-SPI bus, as a screen reader does, and checks what a user who
# cannot see it is told: the view's nine lines of instructions and a name on every toolbar button.
import sys
import time

import pyatspi


def duvo_application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "duvo":
            return app
    return None


def walk(obj, depth, lines, found):
    role = obj.getRoleName()
    lines.append("%s[%s] name=%r description=%r" % ("  " * depth, role, obj.name, obj.description))
    found.append((role, obj.name, obj.description, obj.parent.getRoleName() if obj.parent else ""))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, lines, found)


def check(found):
    problems = []
    descriptions = [d for _, _, d, _ in found if d.count("\n") == 8]
    if len(descriptions) != 1:
        problems.append("one object should describe itself with the nine instruction lines, found %d"
                        % len(descriptions))
    else:
        lines = descriptions[0].split("\n")
        if lines[0] != "このツールでは2つのAVIムービーファイルを":
            problems.append("first instruction line: %r" % lines[0])
        if "「AVIに録画」でAVIムービーファイルに書き出せます。" not in lines:
            problems.append("the recording line is missing")
    buttons = [name for role, name, _, _ in found if role == "push button"]
    if len(buttons) != 5 or not all(buttons):
        problems.append("five named toolbar buttons expected: %r" % buttons)
    elif "AVIに録画" not in buttons:
        problems.append("no button named AVIに録画: %r" % buttons)
    return problems


deadline = time.monotonic() + 30
problems = ["the duvo application never appeared on the bus"]
lines = []
while time.monotonic() < deadline:
    app = duvo_application()
    if app is not None:
        lines, found = [], []
        try:
            walk(app, 0, lines, found)
        except Exception as error:  # the window is still being built
            problems = ["reading the tree: %s" % error]
        else:
            problems = check(found)
            if not problems:
                break
    time.sleep(0.5)

print("\n".join(lines))
for problem in problems:
    print("FAIL:", problem)
sys.exit(1 if problems else 0)
