#!/usr/bin/python3
"""Uses buffon through AT-SPI alone, as a screen reader built on pyatspi does.

Started by run_atspi_test.sh inside a private session bus whose screen reader
flag is on. It starts the program, finds it among the desktop's applications,
and then only reads and acts through the accessibility interfaces: roles and
names, the result texts, the fields' Value interface, the buttons' and the
link's actions, the table's Text interface, and the events that tell of new
results. Every wait has a deadline; any fault ends the run with a failure.
"""

import argparse
import math
import os
import re
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

Z95 = 1.959963984540054
COUNTS = ["1,000", "10,000", "100,000", "1,000,000", "10,000,000", "100,000,000"]
HOME_LINK = "Buffon's needle: pi from needles dropped on ruled lines. Click here to visit the program's home page"
WINDOW_NAME = "Buffon's needle"
RESULT_DESCRIPTION = "Crossings, probability and estimate of pi of the last run"
TIME_DESCRIPTION = "Seconds the last run took"
# Every control a user meets, by role and name; the two result labels are
# named by their texts and found by their descriptions.
CONTROLS = (
    [("page tab", "Drop needles"), ("page tab", "Show distribution chart")]
    + [("radio button", c) for c in COUNTS]
    + [
        ("spin button", "Line spacing"),
        ("spin button", "Needle length"),
        ("push button", "Drop needles (1st 1000 plotted)"),
        ("push button", "Fast drop (assumes needle length=spacing)"),
        ("push button", "Stop"),
        ("image", "Needle picture"),
        ("image", "Distribution chart"),
        ("text", "About the estimate"),
        ("text", "About the chart"),
        ("text", "Column legend"),
        ("table", "Distribution table"),
        ("link", HOME_LINK),
    ]
)


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def pump(seconds):
    """Lets AT-SPI's events in for this long."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(what, predicate, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = predicate()
        except GLib.Error:
            value = None
        if value:
            return value
        pump(0.05)
    raise Failure(f"{what}: not within {seconds} s")


class Events:
    """Counts the changes of name and of value each object announces."""

    def __init__(self):
        self.changes = []
        # What a screen reader listens for; the program sends only what someone listens for.
        pyatspi.Registry.registerEventListener(self.on_event, "object:property-change", "object:value-changed")

    def on_event(self, event):
        self.changes.append((event.type, event.source))

    def clear(self):
        pump(0.2)
        self.changes.clear()

    def count(self, obj, what="accessible-name"):
        return sum(1 for kind, source in self.changes if kind == f"object:property-change:{what}" and source == obj)


class Window:
    def __init__(self, app):
        self.app = app
        self.objects = []
        self.walk(app)

    def walk(self, obj):
        self.objects.append(obj)
        for child in obj:
            if child is not None:
                self.walk(child)

    @staticmethod
    def complete(app):
        """The window once its last control is there, else None."""
        window = Window(app)
        return window if any(o.getRoleName() == "link" for o in window.objects) else None

    def find(self, role, name):
        found = [o for o in self.objects if o.getRoleName() == role and o.name == name]
        check(len(found) == 1, f"one {role} named {name!r}, found {len(found)}")
        return found[0]

    def label(self, description):
        found = [o for o in self.objects if o.getRoleName() == "label" and o.description.startswith(description)]
        check(len(found) == 1, f"one label described as {description!r}, found {len(found)}")
        return found[0]


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def press(obj, action):
    actions = obj.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    check(action in names, f"{obj.name!r} offers {action}, it offers {names}")
    actions.doAction(names.index(action))


def value_of(field):
    return field.queryValue().currentValue


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


RESULT = re.compile(
    r"(\d+) of (\d+) lines crossed gridline\n"
    r"Probability adjusted for ratio of spacing to needle length = \n"
    r"p = (\d+)/(\d+)\*(\d+)/(\d+) = (\d+\.\d{3})\n"
    r" Estimate of Pi= 2/p= (\d+\.\d{6})$"
)
UNCERTAINTY = re.compile(
    r"; 95% interval (\d+\.(\d+)) to (\d+\.(\d+)) \(standard error (0\.(0*[1-9]\d))\)$"
)


def read_result(label, needles, spacing, length):
    """Checks the result text against the settings it was dropped with and
    its own arithmetic; returns crossings and the estimate."""
    match = RESULT.match(label.name)
    check(match, f"result text {label.name!r}")
    c, n, c3, n3, s, l = (int(match.group(i)) for i in range(1, 7))
    p, estimate = float(match.group(7)), float(match.group(8))
    check((c, n) == (c3, n3), f"lines 1 and 3 of {label.name!r} agree")
    check((n, s, l) == (needles, spacing, length), f"{label.name!r} is for {needles} needles, {spacing}, {length}")
    exact = c / n * s / l
    check(abs(p - exact) <= 0.0005 + 1e-12, f"p {p} is {c}/{n}*{s}/{l}")
    check(abs(estimate - 2 / exact) <= 5e-7 + 1e-12, f"estimate {estimate} is 2/p")
    return c, estimate


def read_uncertainty(label, crossings, needles, estimate, bernoulli):
    """Checks the result's description: its own words, then the interval."""
    check(label.description.startswith(RESULT_DESCRIPTION), f"description {label.description!r}")
    match = UNCERTAINTY.search(label.description)
    check(match, f"uncertainty in {label.description!r}")
    low, high, se = (float(match.group(i)) for i in (1, 3, 5))
    places = len(match.group(6))
    check(len(match.group(2)) == len(match.group(4)) == places, f"ends to the standard error's {places} decimals")
    unit = 10.0**-places  # the last printed digit
    check(low < estimate < high, f"{estimate} lies in {low} to {high}")
    check(abs((high - low) / 2 - Z95 * se) <= Z95 * unit / 2 + unit, f"{low} to {high} is 1.96 x {se} each way")
    # Not quite even: 2/p bends the interval, and Wilson's centre leans
    # towards a share of one half; at 1,000 needles by a tenth of the half-width.
    half = (high - low) / 2
    check(abs((high - estimate) - (estimate - low)) <= 0.25 * half + 2 * unit, f"{low} to {high} is about even")
    if bernoulli:
        q = crossings / needles
        expected = estimate * math.sqrt((1 - q) / (needles * q))
        check(
            abs(se - expected) <= unit / 2 + 0.01 * expected,
            f"standard error {se} is estimate x sqrt((1-q)/(nq)) = {expected}",
        )


def descendants(obj):
    found = []
    for child in obj:
        if child is not None:
            found.append(child)
            found.extend(descendants(child))
    return found


def lesson_pages(window, ok):
    """A page turned to tells each of its controls that shows "visible", as
    the bridge tells only "showing": a screen reader that read the page
    while it was hidden keeps it out of its review otherwise."""
    told = []

    def on_visible(event):
        if event.detail1 == 1:
            told.append(event.source)

    pyatspi.Registry.registerEventListener(on_visible, "object:state-changed:visible")
    try:
        first = window.find("panel", "Drop needles")
        second = window.find("panel", "Show distribution chart")
        press(window.find("page tab", "Drop needles"), "Press")
        wait_for("the first page shown", lambda: showing(first) and not showing(second), 10)
        pump(0.5)
        for page, tab, other in ((second, "Show distribution chart", first), (first, "Drop needles", second)):
            told.clear()
            press(window.find("page tab", tab), "Press")
            wait_for(f"the page {tab!r} shown", lambda: showing(page), 10)
            pump(1)
            shown = [page] + [o for o in descendants(page) if showing(o)]
            check(len(shown) > 5, f"the page {tab!r} shows its controls: {[o.name for o in shown]}")
            missing = [f"{o.getRoleName()} {o.name!r}" for o in shown if o not in told]
            check(not missing, f"on turning to {tab!r}, told visible: all but {missing}")
            hidden = [o for o in descendants(page) if not showing(o)]
            wrong = [f"{o.getRoleName()} {o.name!r}" for o in hidden + descendants(other) if o in told]
            check(not wrong, f"on turning to {tab!r}, told visible though not shown: {wrong}")
            for o in shown:
                states = o.getState()
                check(states.contains(pyatspi.STATE_VISIBLE), f"{o.getRoleName()} {o.name!r} is visible")
        ok("a page turned to tells each control it shows visible, and no other")
    finally:
        pyatspi.Registry.deregisterEventListener(on_visible, "object:state-changed:visible")


def read_table(table, lines, sum_b, sum_c, needles, ok):
    """The table's cells by row and column, under their letters, equal to the
    lines its text reads and adding up to the chart's sums; the closing lines
    its caption."""
    letters = "ABCDEFG"
    grid = table.queryTable()
    rows = [line.split() for line in lines[:-3]]
    check((grid.nRows, grid.nColumns) == (len(rows), 7), f"{len(rows)} rows of 7, not {grid.nRows} of {grid.nColumns}")
    check(table.childCount == len(rows) * 7, f"{len(rows) * 7} cells as children, not {table.childCount}")
    cells = [[grid.getAccessibleAt(r, c) for c in range(7)] for r in range(len(rows))]
    names = [[cell.name for cell in row] for row in cells]
    check(names == rows, f"the cells read as the text's rows: {names} against {rows}")
    for r, row in enumerate(cells):
        for c, cell in enumerate(row):
            index = grid.getIndexAt(r, c)
            where = (cell.getRoleName(), index, cell.getIndexInParent(), grid.getRowAtIndex(index),
                     grid.getColumnAtIndex(index))
            check(where == ("table cell", r * 7 + c, r * 7 + c, r, c), f"cell {r},{c}: {where}")
            check(table[index] == cell and cell.parent == table, f"cell {r},{c} is the table's child {index}")
    headers = [(grid.getColumnHeader(c).getRoleName(), grid.getColumnHeader(c).name) for c in range(7)]
    check(headers == [("table column header", x) for x in letters], f"the column headers {headers}")
    check([grid.getColumnDescription(c) for c in range(7)] == list(letters), "the columns described by their letters")
    check(sum(int(n[1]) for n in names) == sum_b, f"column B adds up to Sum(B) {sum_b}")
    # The bins may leave the last columns out: at most all the needles.
    check(sum(int(n[2]) for n in names) == sum_c <= needles, f"column C adds up to Sum(C) {sum_c}, of {needles}")
    angles = [float(n[0]) for n in names]
    check(angles == sorted(angles) and 0 < angles[0] < angles[-1] < 180, f"column A's angles rise: {angles}")
    caption = grid.caption
    check(caption is not None and caption.name.split("\n") == [" ".join(x.split()) for x in lines[-3:]],
          f"the caption {caption.name if caption else None!r} is the sums, probability and estimate")
    extents = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    seen = [[showing(cell) for cell in row] for row in cells]
    check(all(seen[0]) and not all(seen[-1]), f"the first row shown, the last scrolled out of view: {seen}")
    for r, row in enumerate(cells):
        box = row[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        inside = extents.y < box.y + box.height and box.y < extents.y + extents.height
        check(seen[r][0] == inside, f"row {r} shown ({seen[r][0]}) as it lies within the table: {box} in {extents}")
    ok(f"the table reads cell by cell under its letters A to G, {len(rows)} rows, its sums its caption")


def read_frame(app, table, ok):
    """The window is a frame named for the program, holding the controls."""
    frames = [w for w in app if w is not None and w.getRoleName() == "frame"]
    check(len(frames) == 1, f"one frame among {[(w.getRoleName(), w.name) for w in app if w is not None]}")
    check(frames[0].name == WINDOW_NAME, f"the frame is named {frames[0].name!r}, not {WINDOW_NAME!r}")
    ancestor = table
    while ancestor is not None and ancestor != frames[0]:
        ancestor = ancestor.parent
    check(ancestor == frames[0], "the frame holds the distribution table")
    ok(f"the window is a frame named {frames[0].name!r}")


RUN_TIME = re.compile(r"Run time: +-?\d+\.\d{3} seconds$")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--home-page", required=True)
    parser.add_argument("--opened", required=True)
    args = parser.parse_args()

    events = Events()
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8", LANG="C.UTF-8")
    # Accessibility comes on as it does for a user, from the accessibility bus.
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    program = subprocess.Popen([args.program], env=env)
    passed = 0

    def ok(step):
        nonlocal passed
        passed += 1
        print(f"ok - {step}", flush=True)

    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for(
            "the program among the desktop's applications",
            lambda: next((a for a in desktop if a is not None and a.get_process_id() == program.pid), None),
        )
        check(app.name == "buffon", f"application name {app.name!r}")
        window = wait_for("the window with its controls", lambda: Window.complete(app))
        result = window.label(RESULT_DESCRIPTION)
        run_time = window.label(TIME_DESCRIPTION)
        stop = window.find("push button", "Stop")
        spacing = window.find("spin button", "Line spacing")
        needle = window.find("spin button", "Needle length")

        # The first drop runs at start: 1,000,000 needles, spacing and length 20.
        wait_for("the first drop's result", lambda: RESULT.match(result.name) and not showing(stop))
        ok("the program is found and shows its first result")

        for role, name in CONTROLS:
            window.find(role, name)
        names = [o.name for o in window.objects]
        check(all(n == n.strip() for n in names), f"names without blanks at the ends: {[n for n in names if n != n.strip()]}")
        check(RUN_TIME.match(run_time.name), f"run time {run_time.name!r}")
        checked = [c for c in COUNTS if window.find("radio button", c).getState().contains(pyatspi.STATE_CHECKED)]
        check(checked == ["1,000,000"], f"checked count {checked}")
        ok("every control has its role and name")

        for field in (spacing, needle):
            v = field.queryValue()
            check((v.currentValue, v.minimumValue, v.maximumValue) == (20, 5, 50), f"{field.name}: 20 in 5..50")
        crossings, estimate = read_result(result, 1000000, int(value_of(spacing)), int(value_of(needle)))
        read_uncertainty(result, crossings, 1000000, estimate, bernoulli=True)
        picture = window.find("image", "Needle picture").description
        check(picture.startswith("Grid of lines 20 pixels apart with the first 1000 of 1000000 needles 20 pixels long"),
              f"picture {picture!r}")
        # The picture shows the first 1,000 needles: their own crossings, then the whole run's.
        drawn = re.search(rf": the 1,000 needles drawn make (\d+|\d,\d{{3}}) crossings; in all, {crossings:,} "
                          rf"crossings of 1,000,000 needles, estimate of pi {estimate:.6f}$", picture)
        check(drawn, f"picture {picture!r}")
        drawn_share = int(drawn.group(1).replace(",", "")) / 1000
        check(abs(drawn_share - crossings / 1000000) < 0.1, f"the drawn needles' own crossings in {picture!r}")
        ok("the result reads as the numbers the window shows")

        events.clear()
        before = result.name
        press(window.find("push button", "Fast drop (assumes needle length=spacing)"), "Press")
        wait_for("the fast drop's result", lambda: result.name != before and not showing(stop))
        crossings, estimate = read_result(result, 1000000, 2, 2)
        read_uncertainty(result, crossings, 1000000, estimate, bernoulli=True)
        check(RUN_TIME.match(run_time.name), f"run time {run_time.name!r}")
        picture = window.find("image", "Needle picture").description
        check(picture.startswith("Blank"), f"after a fast drop the picture is blank: {picture!r}")
        pump(0.5)
        check(events.count(result) == 1, f"the fast drop's result told once, not {events.count(result)} times")
        check(events.count(run_time) == 1, f"the fast drop's run time told once, not {events.count(run_time)} times")
        ok("Fast drop gives a new result, told once")

        events.clear()
        spacing.queryValue().currentValue = 7
        wait_for("spacing 7 and needle length 14", lambda: value_of(spacing) == 7 and value_of(needle) == 14, 10)
        check(text_of(spacing) == "7" and text_of(needle) == "14", f"texts {text_of(spacing)!r}, {text_of(needle)!r}")
        pump(0.5)
        for field in (spacing, needle):
            told = events.count(field, "accessible-value")
            check(told == 1, f"{field.name}'s new value told once, not {told} times")
        ok("spacing 7 set through the Value interface gives needle length 14")

        thousand = window.find("radio button", "1,000")
        press(thousand, "Toggle")
        wait_for("1,000 chosen", lambda: thousand.getState().contains(pyatspi.STATE_CHECKED), 10)
        events.clear()
        press(window.find("push button", "Drop needles (1st 1000 plotted)"), "Press")
        wait_for("the drop of 1,000 needles", lambda: re.match(r"\d+ of 1000 lines", result.name) and not showing(stop))
        crossings, estimate = read_result(result, 1000, 7, 14)
        read_uncertainty(result, crossings, 1000, estimate, bernoulli=False)
        picture = window.find("image", "Needle picture").description
        check(picture == f"Grid of lines 7 pixels apart with 1000 needles 14 pixels long: {crossings} crossings, "
              f"estimate of pi {estimate:.6f}", f"picture {picture!r}")
        pump(0.5)
        # 1000 needles plotted, each rewriting the result on the screen: told once, at the end.
        check(events.count(result) == 1, f"the plotted result told once, not {events.count(result)} times")
        check(events.count(run_time) == 1, f"the plotted run time told once, not {events.count(run_time)} times")
        ok("1,000 needles dropped, the result told once")

        chart = window.find("image", "Distribution chart")
        check(chart.description == "No chart drawn yet", f"chart before the first rebuild: {chart.description!r}")
        press(window.find("page tab", "Show distribution chart"), "Press")
        match = wait_for(
            "the chart",
            lambda: re.fullmatch(r"Adjusted crossings per needle angle in 13 bins of columns, under the sine curve; "
                                 r"Sum\(B\) (\d+), Sum\(C\) (\d+)", chart.description),
            30,
        )
        sum_b, sum_c = int(match.group(1)), int(match.group(2))
        lines = text_of(window.find("table", "Distribution table")).split("\n")
        check(len(lines) == 13 + 3, f"13 rows and 3 closing lines, not {len(lines)} lines")
        check(re.fullmatch(rf"Sums +{sum_b:,} +{sum_c:,} +", lines[-3]), f"sums line {lines[-3]!r}")
        last = re.fullmatch(r"Estimate of Pi: 2\*Sum\(C\)/Sum\(B\)= (\d+\.\d{4}) ", lines[-1])
        check(last, f"last line {lines[-1]!r}")
        check(abs(float(last.group(1)) - 2 * sum_c / sum_b) <= 0.00005 + 1e-12, f"{lines[-1]!r} is 2*{sum_c}/{sum_b}")
        ok("the chart's table ends with its estimate")

        # The distribution table as a table, and the window as a frame.
        read_table(window.find("table", "Distribution table"), lines, sum_b, sum_c, 1000, ok)
        read_frame(app, window.find("table", "Distribution table"), ok)

        link = window.find("link", HOME_LINK)
        actions = link.queryAction()
        key = actions.getKeyBinding(0)
        check(actions.getName(0) == "Press" and key, f"the link's action {actions.getName(0)!r}, key {key!r}")
        check(key in link.description, f"the link's description {link.description!r} names its key {key!r}")
        check(not link.getState().contains(pyatspi.STATE_FOCUSABLE), "the link stays out of the Tab order")
        actions.doAction(0)
        opened = wait_for("the stand-in browser", lambda: os.path.exists(args.opened) and open(args.opened).read(), 20)
        check(opened == args.home_page + "\n", f"the browser got {opened!r}, not {args.home_page!r}")
        ok("the link's action opens the home page")

        # The pages' controls visible as their page is turned to.
        lesson_pages(window, ok)

        check(program.poll() is None, f"the program is still running, exit code {program.poll()}")
    except Failure as failure:
        print(f"atspi: FAILED: {failure}", flush=True)
        return 1
    finally:
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
    print(f"atspi: {passed} passed, 0 failed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
